/*
 * Runs one server request at a time and reports its end as a posted message. Start closes what is
 * open, then registers the callback and sets the body before it starts the request. OnResult uses
 * the window and message from SetNotify, so these have to be set before Start.
 */
#include "command/statistics/DevServiceStateReq.h"

#include <algorithm>
#include <string>

#include "linkara/linkara.h"
#include "platform/WindowHooks.h"

namespace {
constexpr int kFinished = 3;
constexpr int kFailed = 2;
}  // namespace

CDevServiceStateReq::~CDevServiceStateReq() {
    StopRequest();
}

void CDevServiceStateReq::SetNotify(HWND window, UINT message) {
    m_hNotify = window;
    m_nMessage = message;
}

std::array<uint8_t, CDevServiceStateReq::kBodyBytes> CDevServiceStateReq::Body(int state, int deviceId) {
    std::array<uint8_t, kBodyBytes> body{};
    const std::string text = "@#,1," + std::to_string(state) + ',' + std::to_string(deviceId);
    // At most 99 bytes are copied, so the last one stays zero; state 1 and device 25 give
    // "@#,1,1,25".
    std::copy_n(text.begin(), std::min(text.size(), kBodyBytes - 1), body.begin());
    return body;
}

void CDevServiceStateReq::Start(int state, int deviceId) {
    StopRequest();
    if (LINKARA_OpenUserTransparent(&m_hRequest) != 0 || !m_hRequest) {
        // A null handle makes the next StopRequest return 0 without calling the library.
        m_hRequest = nullptr;
        return;
    }
    const auto body = Body(state, deviceId);
    LINKARA_RegUserTransparentCB(m_hRequest, this, &CDevServiceStateReq::OnResult);
    LINKARA_SetUserTransData(m_hRequest, body.data(), static_cast<int>(body.size()));
    LINKARA_StartUserTransparent(m_hRequest);
}

int CDevServiceStateReq::StopRequest() {
    if (!m_hRequest) return 0;
    LINKARA_StopUserTransparent(m_hRequest);
    const int closed = LINKARA_CloseUserTransparent(m_hRequest);
    m_hRequest = nullptr;
    return closed;
}

void CDevServiceStateReq::OnResult(int kind, const void*, int, void* user) {
    const auto* self = static_cast<CDevServiceStateReq*>(user);
    // Other kinds post nothing.
    if (kind == kFinished) PostMessage(self->m_hNotify, self->m_nMessage, 0, 0);
    if (kind == kFailed) PostMessage(self->m_hNotify, self->m_nMessage, 1, 0);
}
