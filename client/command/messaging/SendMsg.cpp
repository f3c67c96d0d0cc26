/*
 * Holds what the senders have in common: where results go, who releases them and how a command
 * handle is given back. A result arrives in OnSendMsgResult, is posted to the window and ends in
 * FormatResult, which releases it. CreateSendMsg picks the sender class from the kind number.
 */
#include "command/messaging/SendMsg.h"

#include "command/messaging/MessagingCalls.h"
#include "command/messaging/SendMsgTTS.h"
#include "command/messaging/SendMsgTranceData.h"
#include "platform/WindowHooks.h"

CSendMsg::~CSendMsg() {
    ReleaseHandle();
}

void CSendMsg::SetNotify(HWND window, UINT message) {
    m_hWnd = window;
    m_nMessage = message;
}

void CSendMsg::Send(const std::vector<int32_t>&) {}

QString CSendMsg::FormatResult(WPARAM, CmdResultMsg* msg) {
    if (msg != nullptr) GetMessagingCalls().releaseMsg(msg);
    return {};
}

void CSendMsg::OnSendMsgResult(CmdResultMsg* msg, void* user) {
    if (msg == nullptr) return;
    const auto* sender = static_cast<const CSendMsg*>(user);
    // A successful post hands the message to the window; in the other cases it is released here,
    // or it would leak. This runs on a library thread, so it goes no further than posting and
    // leaves the formatting to the window.
    if (sender == nullptr || sender->m_hWnd == nullptr ||
        !PostMessage(sender->m_hWnd, sender->m_nMessage, 0, reinterpret_cast<LPARAM>(msg)))
        GetMessagingCalls().releaseMsg(msg);
}

void CSendMsg::ReleaseHandle() {
    if (m_hCommand == nullptr) return;
    GetMessagingCalls().releaseHandle(m_hCommand);
    // Clearing the handle makes a second call harmless, such as the destructor's after a result
    // has already released it.
    m_hCommand = nullptr;
}

std::unique_ptr<CSendMsg> CreateSendMsg(int kind) {
    switch (kind) {
        case SEND_KIND_TTS:
            return std::make_unique<CSendMsgTTS>();
        case SEND_KIND_CMD:
            return std::make_unique<CSendMsgCMD>();
        case SEND_KIND_SMS:
            return std::make_unique<CSendMsgSMS>();
        case SEND_KIND_TRANCEDATA:
            return std::make_unique<CSendMsgTranceData>();
        default:
            return nullptr;
    }
}
