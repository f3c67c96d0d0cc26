#pragma once

// The sender of a text command window: holds the typed text, sends it to the window's target rows (device
// ids) and turns each command result into one record line. Results travel as the window's result message
// (wParam 0, lParam the CmdResultMsg*), posted by the library-thread callback; FormatResult releases them.
//
// The command and SMS kinds keep the base behaviour: they send nothing and format nothing (their windows send
// by themselves), so they are declared here without files of their own.

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "linkara/linkara.h"
#include "platform/WinTypes.h"

constexpr int SEND_KIND_TTS = 0x1;
constexpr int SEND_KIND_CMD = 0x10;
constexpr int SEND_KIND_SMS = 0x100;
constexpr int SEND_KIND_TRANCEDATA = 0x1000;

class CSendMsg {
public:
    CSendMsg() = default;
    virtual ~CSendMsg();
    CSendMsg(const CSendMsg&) = delete;
    CSendMsg& operator=(const CSendMsg&) = delete;

    // Where results go; call before the first Send.
    void SetNotify(HWND window, UINT message);
    void SetText(const QString& text) { m_strText = text; }
    QString GetText() const { return m_strText; }
    // Sends the text to the rows' devices (item data = device id), in row order.
    virtual void Send(const std::vector<int32_t>& deviceIds);
    // The record line of one posted result (possibly empty); releases msg.
    virtual QString FormatResult(WPARAM wParam, CmdResultMsg* msg);
    bool HoldsCommand() const { return m_hCommand != nullptr; }

    // The library-thread callback: posts the result to the window or releases it when that cannot be done.
    static void OnSendMsgResult(CmdResultMsg* msg, void* user);

protected:
    void ReleaseHandle();

    HWND m_hWnd = nullptr;
    UINT m_nMessage = 0;
    QString m_strText;
    void* m_hCommand = nullptr;
};

class CSendMsgCMD : public CSendMsg {};
class CSendMsgSMS : public CSendMsg {};

// A new sender of the kind, or null for a number that names none.
std::unique_ptr<CSendMsg> CreateSendMsg(int kind);
