#pragma once

#include <cstdint>
#include <string>

#include "IDataRecv.h"
#include "MediaHandle.h"
#include "netcommon/NetLock.h"
#include "streamora/streamora.h"

namespace streamora {

// Record-file download (DF exports): copies one recording file from the media server into a local file,
// resuming at the local file's size. Each piece is written at its own offset (the file is opened read/write
// without append); a piece beyond the end is preceded by zeros. A piece beyond a sane bound (ending past the
// record's file size when known, else starting past the current end plus kMaxGapBytes) is refused and ends
// the download with (1, 102), so a server can never make the client write gigabytes of zeros.
//
// The file descriptor is used by the worker thread while it runs and by Start/Stop on the caller's thread
// only when it does not.
class CIDownFile : public CMediaHandle, private CIDataRecv {
public:
    static constexpr uint64_t kMaxGapBytes = 16u * 1024u * 1024u;

    explicit CIDownFile(int nValue);
    ~CIDownFile() override;

    void SetRealServer(const char* pszAddr, int nPort);
    void SetMsgCB(void* pUser, TransMsgCallback pfnCallback) { SetMsgCallback(pUser, pfnCallback); }
    int GetMsg(int* pMsg, int* pParam) { return GetLastMessage(pMsg, pParam); }
    int GetFlowRate() { return FlowRate(); }
    // 1 when running, when the file cannot be opened or the worker thread cannot be made; else 0.
    int StartDownFile(const SearchFileRecord* pFile, const char* pszLocalPath);
    // Stops the worker, closes the file and deletes it when it is empty.
    int StopDownFile();

    const uint8_t* RequestRecord() { return Request(); }
    netcommon::CThreadWrapper* Worker() override { return WorkerThread(); }

private:
    std::string ServerAddress() override;
    unsigned short ServerPort() override;
    std::string SessionText() override;
    void OnReconnect() override;
    void OnData(const uint8_t* pPayload, const uint8_t* pData, int nLength) override;
    uint64_t FileSize() const;
    // Writes n bytes at offset; false on a short write.
    bool WriteAt(uint64_t nOffset, const uint8_t* pData, size_t n);

    netcommon::CNetLock m_fixedLock;  // guards the fixed server (a leaf)
    std::string m_fixedAddr;
    unsigned short m_nFixedPort = 0;

    int m_nFd = -1;
    std::string m_path;
    bool m_bToFile = false;
    bool m_bWriteError = false;
    uint64_t m_nBoundBytes = 0;  // the largest file the record's size allows; 0 unknown
    uint64_t m_nFileEnd = 0;     // the file's size, kept without asking the file system per piece
};

}  // namespace streamora
