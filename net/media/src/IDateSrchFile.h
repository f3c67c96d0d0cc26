#pragma once

#include <set>
#include <string>

#include "IDataRecv.h"
#include "ISrchFile.h"

namespace streamora {

// Search by date on a device (search type 1): the 364-byte request record travels in the address request and
// the data-connection request of its CIDataRecv worker; results come as data frames of kind 1. A name already
// reported in the current search is not reported again.
class CIDateSrchFile : public CISrchFile, private CIDataRecv {
public:
    CIDateSrchFile();
    ~CIDateSrchFile() override;

    void SetSearchMsgCB(void* pUser, TransMsgCallback pfnCallback) override;
    int GetSearchMsg(int* pMsg, int* pParam) override;
    // 1 when the worker was started, 0 when it was already running.
    int StartSearch(const int (&values)[8]) override;
    int StartSearchEx(const int (&values)[11]) override;
    int NotStarted() const override { return 0; }
    int StopSearch() override;

    // The request record as it stands (tests).
    const uint8_t* RequestRecord() { return Request(); }
    netcommon::CThreadWrapper* Worker() override { return WorkerThread(); }

private:
    std::string ServerAddress() override { return ServerAddressOf(); }
    unsigned short ServerPort() override { return ServerPortOf(); }
    std::string SessionText() override { return SessionOf(); }
    void OnData(const uint8_t* pPayload, const uint8_t* pData, int nLength) override;
    int Begin();

    const bool m_bKiB;  // "RecSearchMBSize", read at creation
    int m_nYear = 0;    // of the request; set before the start
    int m_nMonth = 0;
    int m_nDay = 0;
    std::set<std::string> m_reported;  // worker thread, and the start before it runs
};

}  // namespace streamora
