#pragma once

// One user alarm-shield command (LINKARA_MCSetUsrAlarmShield) of a window: the types being sent, the pending
// handle and the result message posted to the window. The command's callback (PostShieldResult<message>) runs
// on linkara's command thread and only posts the message (wParam = the CmdResultMsg*) to the window, or
// releases the message when the post fails. A result of a command cancelled in the meantime is recognised and
// dropped. UI thread.

#include <vector>

#include "linkara/linkara.h"
#include "platform/WinTypes.h"
#include "platform/WindowHooks.h"

namespace alarmlink {

template <UINT Message>
void PostShieldResult(CmdResultMsg* msg, void* window) {
    if (!PostMessage(static_cast<HWND>(window), Message, reinterpret_cast<WPARAM>(msg), 0)) LINKARA_MCReleaseMsg(msg);
}

class CShieldCommand {
public:
    CShieldCommand(HWND window, CmdResultCallback callback) : m_window(window), m_callback(callback) {}
    // Releases a pending handle.
    ~CShieldCommand();
    CShieldCommand(const CShieldCommand&) = delete;
    CShieldCommand& operator=(const CShieldCommand&) = delete;

    bool IsPending() const { return m_hCommand != nullptr; }
    // Sends the types; linkara's result (0 queued and now pending; otherwise nothing pending).
    int Send(std::vector<int> types);
    // Gives back the pending handle; its result is no longer expected.
    void Cancel();

    struct Outcome {
        bool bOurs = false;      // false: the result of a cancelled command (ignore it)
        int nResult = 0;         // 0 the server accepted
        std::vector<int> types;  // what was sent
    };
    // Handles the posted message: releases the handle and the message; the outcome.
    Outcome TakeResult(CmdResultMsg* msg);

    const std::vector<int>& Types() const { return m_types; }

private:
    HWND m_window;
    CmdResultCallback m_callback;
    void* m_hCommand = nullptr;
    std::vector<int> m_types;
};

}  // namespace alarmlink
