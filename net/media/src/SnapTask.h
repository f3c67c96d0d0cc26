#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "netcommon/NetLock.h"
#include "platform/WinTypes.h"

namespace streamora {

class CIOSnapshot;
class CSnapTimer;

// One device channel of the timed-snapshot scheduler: pictures every timed interval, optionally in bursts of
// several pictures a burst interval apart, each assembled in the task's own picture buffer and handed to the
// scheduler's callback when the end frame comes. Run is called by the scheduler under its run lock; the
// snapshot channel's callbacks arrive on connection-pool threads.
class CSnapTask {
public:
    static constexpr uint64_t kPictureBytes = 5120000;

    CSnapTask(CSnapTimer* pTimer, const std::string& devIdno, int nChannel, int nTimedSec, int nBurstSec,
              int nBurstCount);
    // Stops a shot still running first.
    ~CSnapTask();

    void SetTimes(int nTimedSec, int nBurstSec, int nBurstCount);
    void Run();
    void StopShot();
    // Copies a piece into the picture; a piece reaching past the buffer (checked in 64 bits) is dropped.
    void StorePiece(const void* pData, int nLength, int nOffset);

    const std::string& DevIdno() const { return m_devIdno; }
    int Channel() const { return m_nChannel; }
    int PicturesTaken() const { return m_nTaken.load(); }

    // Seconds of the task's intervals in milliseconds: 1000 normally; tests make it smaller.
    static void SetMsPerSecond(DWORD nMs);

private:
    static void OnMessage(int nCode, void* pUser);
    static void OnPiece(const void* pPiece, int nLength, int nOffset, void* pUser);
    void EndShot(bool bDeliver);

    CSnapTimer* const m_pTimer;
    const std::string m_devIdno;
    const int m_nChannel;

    // Run's own (the scheduler's run lock)
    std::unique_ptr<CIOSnapshot> m_pShot;
    DWORD m_nTimedTick;
    DWORD m_nBurstTick = 0;
    bool m_bFirstBurst = true;
    std::atomic<int> m_nTimedSec;
    std::atomic<int> m_nBurstSec;
    std::atomic<int> m_nBurstCount;

    std::atomic<bool> m_bTaking{false};
    std::atomic<int> m_nTaken{0};

    // guarded by m_pictureLock
    netcommon::CNetLock m_pictureLock;
    std::vector<uint8_t> m_picture;
    uint64_t m_nPictureEnd = 0;
};

}  // namespace streamora
