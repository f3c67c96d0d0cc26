// The exports of the record-file search (SF) and the record-file download (DF).

#include "IDateSrchFile.h"
#include "IDownFile.h"
#include "ISrvSrchFile.h"
#include "MediaHandle.h"
#include "streamora/streamora.h"

namespace streamora {
namespace {

CISrchFile* SearchFromHandle(STREAMORA_HANDLE hHandle) {
    return dynamic_cast<CISrchFile*>(HandleFromValue(hHandle));
}

CIDownFile* DownFromHandle(STREAMORA_HANDLE hHandle) {
    return dynamic_cast<CIDownFile*>(HandleFromValue(hHandle));
}

}  // namespace
}  // namespace streamora

using namespace streamora;

int STREAMORA_SFOpenSrchFile(STREAMORA_HANDLE* phHandle, const char* pszDevIdno, int nSearchType, int nSearchParam) {
    if (phHandle == nullptr) return 1;
    CISrchFile* pSearch = nullptr;
    if (nSearchType == 1) {
        pSearch = new CIDateSrchFile();
    } else if (nSearchType == 2 || nSearchType == 4) {
        pSearch = new CISrvSrchFile(nSearchType);
    } else {
        *phHandle = nullptr;
        return 1;  // an unknown type is a failure, not a NULL handle reported as success
    }
    pSearch->SetTarget(pszDevIdno, 2);
    pSearch->SetSearchParam(nSearchParam);
    *phHandle = static_cast<CMediaHandle*>(pSearch);
    return 0;
}

int STREAMORA_SFSetRealServer(STREAMORA_HANDLE hHandle, const char* pszAddr, int nPort, int) {
    CISrchFile* pSearch = SearchFromHandle(hHandle);
    if (pSearch == nullptr) return 1;
    pSearch->SetRealServer(pszAddr, nPort);
    return 0;
}

int STREAMORA_SFSetSearchMsgCB(STREAMORA_HANDLE hHandle, void* pUser, TransMsgCallback pfnCallback) {
    CISrchFile* pSearch = SearchFromHandle(hHandle);
    if (pSearch == nullptr) return 1;
    pSearch->SetSearchMsgCB(pUser, pfnCallback);
    return 0;
}

int STREAMORA_SFGetSearchMsg(STREAMORA_HANDLE hHandle, int* pMsg, int* pParam) {
    CISrchFile* pSearch = SearchFromHandle(hHandle);
    if (pSearch == nullptr) return 1;
    return pSearch->GetSearchMsg(pMsg, pParam);
}

int STREAMORA_SFSetSearchFileCB(STREAMORA_HANDLE hHandle, void* pUser, SearchFileCallback pfnCallback) {
    CISrchFile* pSearch = SearchFromHandle(hHandle);
    if (pSearch == nullptr) return 1;
    pSearch->SetSearchFileCB(pUser, pfnCallback);
    return 0;
}

int STREAMORA_SFStartSearchFile(STREAMORA_HANDLE hHandle, int n1, int n2, int n3, int n4, int n5, int n6, int n7,
                                int n8) {
    CISrchFile* pSearch = SearchFromHandle(hHandle);
    if (pSearch == nullptr) return 1;
    const int values[8] = {n1, n2, n3, n4, n5, n6, n7, n8};
    return pSearch->StartSearch(values);
}

int STREAMORA_SFStartSearchFileEx(STREAMORA_HANDLE hHandle, int n1, int n2, int n3, int n4, int n5, int n6, int n7,
                                  int n8, int n9, int n10, int n11) {
    CISrchFile* pSearch = SearchFromHandle(hHandle);
    if (pSearch == nullptr) return 1;
    const int values[11] = {n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11};
    return pSearch->StartSearchEx(values);
}

int STREAMORA_SFSetSearchParam(STREAMORA_HANDLE hHandle, int nParam) {
    CISrchFile* pSearch = SearchFromHandle(hHandle);
    if (pSearch == nullptr) return 1;
    pSearch->SetSearchParam(nParam);
    return 0;
}

int STREAMORA_SFStopSearchFile(STREAMORA_HANDLE hHandle) {
    CISrchFile* pSearch = SearchFromHandle(hHandle);
    if (pSearch == nullptr) return 1;
    return pSearch->StopSearch();
}

int STREAMORA_DFOpenDownFile(STREAMORA_HANDLE* phHandle, int nValue) {
    if (phHandle == nullptr) return 1;
    *phHandle = static_cast<CMediaHandle*>(new CIDownFile(nValue));
    return 0;
}

int STREAMORA_DFSetRealServer(STREAMORA_HANDLE hHandle, const char* pszAddr, int nPort, int) {
    CIDownFile* pDown = DownFromHandle(hHandle);
    if (pDown == nullptr) return 1;
    pDown->SetRealServer(pszAddr, nPort);
    return 0;
}

int STREAMORA_DFSetDFileMsgCB(STREAMORA_HANDLE hHandle, void* pUser, TransMsgCallback pfnCallback) {
    CIDownFile* pDown = DownFromHandle(hHandle);
    if (pDown == nullptr) return 1;
    pDown->SetMsgCB(pUser, pfnCallback);
    return 0;
}

int STREAMORA_DFGetDFileMsg(STREAMORA_HANDLE hHandle, int* pMsg, int* pParam) {
    CIDownFile* pDown = DownFromHandle(hHandle);
    if (pDown == nullptr) return 1;
    return pDown->GetMsg(pMsg, pParam);
}

int STREAMORA_DFGetFlowRate(STREAMORA_HANDLE hHandle, int* pRate) {
    CIDownFile* pDown = DownFromHandle(hHandle);
    if (pDown == nullptr || pRate == nullptr) return 1;
    *pRate = pDown->GetFlowRate();
    return 0;
}

int STREAMORA_DFStartDownFile(STREAMORA_HANDLE hHandle, const SearchFileRecord* pFile, const char* pszLocalPath) {
    CIDownFile* pDown = DownFromHandle(hHandle);
    if (pDown == nullptr) return 1;
    return pDown->StartDownFile(pFile, pszLocalPath);
}

int STREAMORA_DFStopDownFile(STREAMORA_HANDLE hHandle) {
    CIDownFile* pDown = DownFromHandle(hHandle);
    if (pDown == nullptr) return 1;
    return pDown->StopDownFile();
}
