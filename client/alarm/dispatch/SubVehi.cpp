/*
 * Keeps the window and message value of a subscription and posts its records there.
 */
#include "alarm/dispatch/SubVehi.h"

#include "platform/WindowHooks.h"

void CSubVehi::SetNotify(HWND window, UINT message) {
    m_hNotify = window;
    m_nNotifyMessage = message;
}

BOOL CSubVehi::Post(WPARAM wParam, LPARAM lParam) {
    return PostMessage(m_hNotify, m_nNotifyMessage, wParam, lParam);
}
