#pragma once

#include <cstdint>
#include <string>

#include "MediaHandle.h"
#include "netcommon/NetLock.h"
#include "streamora/streamora.h"

namespace streamora {

// Base of the two searches behind the SF exports: the fixed server, the result callback and the search
// parameter. The result callback pair is guarded by m_searchLock, held while the callback runs on the
// worker thread.
class CISrchFile : public CMediaHandle {
public:
    CISrchFile() = default;
    ~CISrchFile() override = default;

    virtual void SetSearchMsgCB(void* pUser, TransMsgCallback pfnCallback) = 0;
    virtual int GetSearchMsg(int* pMsg, int* pParam) = 0;
    virtual int StartSearch(const int (&values)[8]) = 0;
    virtual int StartSearchEx(const int (&values)[11]) = 0;
    virtual int StopSearch() { return 1; }
    // What the starts give when they did not start (by date 0, through the server 1).
    virtual int NotStarted() const = 0;
    virtual void SetTarget(const char* pszDevIdno, int nRequestType);

    void SetRealServer(const char* pszAddr, int nPort);
    void SetSearchFileCB(void* pUser, SearchFileCallback pfnCallback);
    void SetSearchParam(int nParam) { m_nSearchParam = nParam; }

protected:
    // Calls the result callback under the search lock (worker thread).
    void ReportFile(const SearchFileRecord& record);
    // The fixed server when set, else the media manager's user server and session.
    std::string ServerAddressOf();
    unsigned short ServerPortOf();
    std::string SessionOf();
    bool HasFixedServer();

    std::string m_devIdno;   // set before the start
    int m_nRequestType = 2;  // set before the start
    int m_nSearchParam = 0;  // set before the start

private:
    netcommon::CNetLock m_fixedLock;  // guards the fixed server (a leaf)
    std::string m_fixedAddr;
    unsigned short m_nFixedPort = 0;

    netcommon::CNetLock m_searchLock;  // guards the result callback pair
    SearchFileCallback m_pfnFile = nullptr;
    void* m_pFileUser = nullptr;
};

}  // namespace streamora
