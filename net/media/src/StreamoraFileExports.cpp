// The exports of the record-file search (SF) and the record-file download (DF).

#include <memory>

#include "IDateSrchFile.h"
#include "IDownFile.h"
#include "ISrvSrchFile.h"
#include "MediaHandle.h"
#include "streamora/streamora.h"

using namespace streamora;

// Turns flat C calls into method calls on the search or download object behind a handle. The
// search open picks a concrete class by type, but later SF calls ask only for the shared base
// CISrchFile, so callers need not know which class they hold. Setters answer 0 once the call is
// made, while start, stop and message calls hand back the object's own result. Both search starts
// go through one helper, which first asks the search for the value that means it did not start.
int STREAMORA_SFOpenSrchFile(STREAMORA_HANDLE* phHandle, const char* pszDevIdno, int nSearchType, int nSearchParam) {
    return OpenHandle(phHandle, [&] {
        // Declared as the base type because the lambda's returns must all deduce the same type,
        // whichever class is made below.
        std::unique_ptr<CISrchFile> pSearch;
        if (nSearchType == 1) {
            pSearch = std::make_unique<CIDateSrchFile>();
        } else if (nSearchType == 2 || nSearchType == 4) {
            // Types 2 and 4 share a class, so the constructor gets the type to tell them apart.
            // Type 3 falls through to the failure below.
            pSearch = std::make_unique<CISrvSrchFile>(nSearchType);
        } else {
            return pSearch;  // an unknown type is a failure, not a NULL handle reported as success
        }
        // Target and parameter are set before the handle goes out, so an opened search already has
        // both. SFSetSearchParam can later replace the parameter through the same setter.
        pSearch->SetTarget(pszDevIdno, 2);
        pSearch->SetSearchParam(nSearchParam);
        return pSearch;
    });
}

int STREAMORA_SFSetRealServer(STREAMORA_HANDLE hHandle, const char* pszAddr, int nPort, int) {
    return WithHandle<CISrchFile>(hHandle, [&](CISrchFile& search) {
        search.SetRealServer(pszAddr, nPort);
        return 0;
    });
}

int STREAMORA_SFSetSearchMsgCB(STREAMORA_HANDLE hHandle, void* pUser, TransMsgCallback pfnCallback) {
    return WithHandle<CISrchFile>(hHandle, [&](CISrchFile& search) {
        search.SetSearchMsgCB(pUser, pfnCallback);
        return 0;
    });
}

int STREAMORA_SFGetSearchMsg(STREAMORA_HANDLE hHandle, int* pMsg, int* pParam) {
    return WithHandle<CISrchFile>(hHandle, [&](CISrchFile& search) { return search.GetSearchMsg(pMsg, pParam); });
}

int STREAMORA_SFSetSearchFileCB(STREAMORA_HANDLE hHandle, void* pUser, SearchFileCallback pfnCallback) {
    return WithHandle<CISrchFile>(hHandle, [&](CISrchFile& search) {
        search.SetSearchFileCB(pUser, pfnCallback);
        return 0;
    });
}

namespace {
// A start that runs out of memory gives what the search gives when it did not start.
template <typename Start>
int StartSearch(STREAMORA_HANDLE hHandle, Start&& start) {
    // The search is looked up here, ahead of WithHandle, because the fallback result must come
    // from the object itself. The cast gives null for a null pointer or an object that is not a
    // search, and both end as 1.
    CISrchFile* pSearch = dynamic_cast<CISrchFile*>(HandleFromValue(hHandle));
    if (pSearch == nullptr) return 1;
    // NotStarted is evaluated before WithHandle is entered, so the fallback value is already known
    // if start fails with an exception.
    return WithHandle<CISrchFile>(hHandle, start, pSearch->NotStarted());
}
}  // namespace

int STREAMORA_SFStartSearchFile(STREAMORA_HANDLE hHandle, int n1, int n2, int n3, int n4, int n5, int n6, int n7,
                                int n8) {
    // The values travel by position, n1 at index 0 up to n8 at index 7. The array lives only for
    // this call, so a search that needs the values later must copy them.
    const int values[8] = {n1, n2, n3, n4, n5, n6, n7, n8};
    return StartSearch(hHandle, [&](CISrchFile& search) { return search.StartSearch(values); });
}

int STREAMORA_SFStartSearchFileEx(STREAMORA_HANDLE hHandle, int n1, int n2, int n3, int n4, int n5, int n6, int n7,
                                  int n8, int n9, int n10, int n11) {
    // The array carries no length. StartSearchEx is a separate method that is given eleven values,
    // where StartSearch is given eight.
    const int values[11] = {n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11};
    return StartSearch(hHandle, [&](CISrchFile& search) { return search.StartSearchEx(values); });
}

int STREAMORA_SFSetSearchParam(STREAMORA_HANDLE hHandle, int nParam) {
    return WithHandle<CISrchFile>(hHandle, [&](CISrchFile& search) {
        search.SetSearchParam(nParam);
        return 0;
    });
}

int STREAMORA_SFStopSearchFile(STREAMORA_HANDLE hHandle) {
    return WithHandle<CISrchFile>(hHandle, [&](CISrchFile& search) { return search.StopSearch(); });
}

int STREAMORA_DFOpenDownFile(STREAMORA_HANDLE* phHandle, int nValue) {
    return OpenHandle(phHandle, [&] { return std::make_unique<CIDownFile>(nValue); });
}

int STREAMORA_DFSetRealServer(STREAMORA_HANDLE hHandle, const char* pszAddr, int nPort, int) {
    return WithHandle<CIDownFile>(hHandle, [&](CIDownFile& down) {
        down.SetRealServer(pszAddr, nPort);
        return 0;
    });
}

int STREAMORA_DFSetDFileMsgCB(STREAMORA_HANDLE hHandle, void* pUser, TransMsgCallback pfnCallback) {
    return WithHandle<CIDownFile>(hHandle, [&](CIDownFile& down) {
        down.SetMsgCB(pUser, pfnCallback);
        return 0;
    });
}

int STREAMORA_DFGetDFileMsg(STREAMORA_HANDLE hHandle, int* pMsg, int* pParam) {
    return WithHandle<CIDownFile>(hHandle, [&](CIDownFile& down) { return down.GetMsg(pMsg, pParam); });
}

int STREAMORA_DFGetFlowRate(STREAMORA_HANDLE hHandle, int* pRate) {
    return WithHandle<CIDownFile>(hHandle, [&](CIDownFile& down) {
        // GetFlowRate returns the rate instead of writing it, so the null check and the store
        // belong here. A null address gives 1.
        if (pRate == nullptr) return 1;
        *pRate = down.GetFlowRate();
        return 0;
    });
}

int STREAMORA_DFStartDownFile(STREAMORA_HANDLE hHandle, const SearchFileRecord* pFile, const char* pszLocalPath) {
    return WithHandle<CIDownFile>(hHandle, [&](CIDownFile& down) { return down.StartDownFile(pFile, pszLocalPath); });
}

int STREAMORA_DFStopDownFile(STREAMORA_HANDLE hHandle) {
    return WithHandle<CIDownFile>(hHandle, [&](CIDownFile& down) { return down.StopDownFile(); });
}
