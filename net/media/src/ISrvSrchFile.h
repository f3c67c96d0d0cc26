#pragma once

#include <string>

#include "IDirRecv.h"
#include "ISrchFile.h"

namespace streamora {

// Search through the user server (search types 2 and 4): one TCP request of main type 4 (136 bytes), a reply
// header with the expected sub type, then found-file records as data frames of kinds 2 and 8 until the end
// frame. A reply whose result is neither 0 nor busy (107) ends the search with that result; a busy reply is
// tried once more.
class CISrvSrchFile : public CISrchFile, private CIDirRecv {
public:
    explicit CISrvSrchFile(int nSearchType);
    ~CISrvSrchFile() override;

    void SetSearchMsgCB(void* pUser, TransMsgCallback pfnCallback) override;
    int GetSearchMsg(int* pMsg, int* pParam) override;
    // Begin and end on the same day.
    int StartSearch(const int (&values)[8]) override;
    // 1 when the worker is running or cannot be started; else 0 after starting it.
    int StartSearchEx(const int (&values)[11]) override;
    int NotStarted() const override { return 1; }
    int StopSearch() override;

    // Request and expected reply sub types for a search type and parameter; -1 when there is none.
    static int RequestSubType(int nSearchType, int nParam);
    // The 88-byte request body (header excluded) of the stored values.
    void BuildBody(uint8_t* pBody) const;
    netcommon::CThreadWrapper* Worker() override { return WorkerThread(); }

private:
    std::string ServerAddress() override { return ServerAddressOf(); }
    unsigned short ServerPort() override { return ServerPortOf(); }
    std::string SessionText() override { return SessionOf(); }
    int RequestStep(int* pSocket, bool* pRetry) override;
    void OnData(const uint8_t* pPayload, const uint8_t* pData, int nLength) override;

    const int m_nSearchType;
    int m_values[11] = {};  // set before the start
};

}  // namespace streamora
