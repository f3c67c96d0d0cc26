#pragma once

// The network library's requests that the after-login loader opens, bound once at start-up: the program
// installs the library's functions (LoadThreadLinkara.h), tests may install their own. A request whose
// calls are not installed fails at once (step 2). Install before any loader starts: read without a lock.

#include <cstdint>

namespace model {

using NetDownCallback = void (*)(int nKind, const void* pRecord, void* pUser);
using NetUserInfoCallback = void (*)(int nKind, int nPart, const void* pData, void* pUser);
using NetQueryMsgCallback = void (*)(int nMsg, int nParam, void* pUser);
using NetCustomDataCallback = void (*)(const void* pRecord, int nFrameLength, void* pUser);
using NetCountCallback = void (*)(intptr_t nCount, void* pUser);

// One one-shot request kind: open, register, start, stop, close.
struct NetDownCalls {
    int (*open)(void** ppHandle) = nullptr;
    int (*reg)(void* h, void* pUser, NetDownCallback pfn) = nullptr;
    int (*start)(void* h) = nullptr;
    int (*stop)(void* h) = nullptr;
    int (*close)(void* h) = nullptr;
};

struct LoadThreadNetCalls {
    NetDownCalls appInfo;
    NetDownCalls mapTable;
    NetDownCalls status;
    int (*setStatusDevice)(void* h, const char (*pIds)[32], int nCount) = nullptr;
    // Device list: start takes two ignored numbers.
    int (*devListOpen)(void** ppHandle) = nullptr;
    int (*devListReg)(void* h, void* pUser, NetDownCallback pfn) = nullptr;
    int (*devListSetChar)(void* h, int nFlag) = nullptr;
    int (*devListStart)(void* h, int n1, int n2) = nullptr;
    int (*devListStop)(void* h) = nullptr;
    int (*devListClose)(void* h) = nullptr;
    // User information.
    int (*userInfoOpen)(void** ppHandle) = nullptr;
    int (*userInfoReg)(void* h, void* pUser, NetUserInfoCallback pfn) = nullptr;
    int (*userInfoSetParts)(void* h, int nParts) = nullptr;
    int (*userInfoStart)(void* h) = nullptr;
    int (*userInfoStop)(void* h) = nullptr;
    int (*userInfoClose)(void* h) = nullptr;
    // Custom queries.
    int (*queryOpen)(void** ppHandle) = nullptr;
    int (*queryMsgCB)(void* h, void* pUser, NetQueryMsgCallback pfn) = nullptr;
    int (*queryCountCB)(void* h, void* pUser, NetCountCallback pfn) = nullptr;
    int (*queryDataCB)(void* h, void* pUser, NetCustomDataCallback pfn) = nullptr;
    int (*queryStart)(void* h, const int* pIds, int nCount, int nQueryType, const char* pszText,
                      const char* pszText2) = nullptr;
    int (*queryStop)(void* h) = nullptr;
    int (*queryClose)(void* h) = nullptr;
};

void SetLoadThreadNetCalls(const LoadThreadNetCalls& calls);
const LoadThreadNetCalls& GetLoadThreadNetCalls();

}  // namespace model
