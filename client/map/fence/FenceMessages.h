#pragma once

// Private messages of the fence windows (values as the platform's client has them).

#include <cstdint>

#include "platform/WinTypes.h"

namespace fence {

constexpr UINT WM_FENCE_DOWN_FAILED = 0x401;
constexpr UINT WM_FENCE_DOWN_DONE = 0x402;
constexpr UINT WM_FENCE_REQUEST_RESULT = 0x403;  // wParam: 2 failed, 3 succeeded
constexpr UINT WM_FENCE_SEARCH_MSG = 0x1630;     // wParam kind, lParam code and generation (below)
constexpr UINT WM_FENCE_SEARCH_DATA = 0x1631;    // wParam: a FenceStayRecord the receiver frees; lParam generation

// The fence search's messages carry the generation of the search that sent them in lParam's upper half (the code
// in its lower half), so that what an earlier search left queued is told from the running one's.
static_assert(sizeof(LPARAM) >= 8);
constexpr LPARAM FenceSearchParam(uint32_t generation, int32_t code = 0) {
    return static_cast<LPARAM>((static_cast<uint64_t>(generation) << 32) | static_cast<uint32_t>(code));
}
constexpr uint32_t FenceSearchGeneration(LPARAM lParam) {
    return static_cast<uint32_t>(static_cast<uint64_t>(lParam) >> 32);
}
constexpr int32_t FenceSearchCode(LPARAM lParam) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(lParam) & 0xFFFFFFFFu));
}

// The request callback of the set and delete requests: posts the result kind to the window in pUser.
void FenceRequestCallback(int nKind, const void* pRecord, void* pUser);

}  // namespace fence
