#pragma once

#include <cstdint>

#include "IOChannel.h"
#include "netcommon/NetLock.h"

namespace streamora {

// A device snapshot: a one-shot file-kind channel (request type 1, no reconnect) whose server sends the
// picture in pieces (frame 16, kind 3) and ends it with frame 14 (message -12) or 15 (message -11); either
// stops the channel. Pieces shorter than their 8-byte head, or reaching past the largest picture, are dropped.
class CIOSnapshot : public CIOChannel {
public:
    static constexpr int kRecvBufferBytes = 10240;
    static constexpr uint64_t kMaxPictureBytes = 5120000;

    explicit CIOSnapshot(uint8_t nOption = 0);
    ~CIOSnapshot() override;

    void SetSnapDataCallback(void* pUser, SnapDataCallback pfnCallback);

    int BuildAddressRecord(uint8_t* pBuffer, size_t nCapacity) override;
    int BuildConnectRecord(uint8_t* pBuffer, size_t nCapacity) override;
    void OnRecvPack(const uint8_t* pFrame, const uint8_t* pPayload, int nPayloadLength) override;
    void OnTick() override;

private:
    int BuildRecord(uint8_t* pBuffer, size_t nCapacity) const;

    const uint8_t m_nOption;
    // guarded by m_snapLock
    netcommon::CNetLock m_snapLock;
    SnapDataCallback m_pfnSnap = nullptr;
    void* m_pSnapUser = nullptr;
};

}  // namespace streamora
