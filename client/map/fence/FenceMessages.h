#pragma once

// Private messages of the fence windows (values as the platform's client has them).

#include "platform/WinTypes.h"

namespace fence {

constexpr UINT WM_FENCE_DOWN_FAILED = 0x401;
constexpr UINT WM_FENCE_DOWN_DONE = 0x402;
constexpr UINT WM_FENCE_REQUEST_RESULT = 0x403;  // wParam: 2 failed, 3 succeeded
constexpr UINT WM_FENCE_SEARCH_MSG = 0x1630;     // wParam kind, lParam code
constexpr UINT WM_FENCE_SEARCH_DATA = 0x1631;    // wParam: a FenceStayRecord the receiver frees

// The request callback of the set and delete requests: posts the result kind to the window in pUser.
void FenceRequestCallback(int nKind, const void* pRecord, void* pUser);

}  // namespace fence
