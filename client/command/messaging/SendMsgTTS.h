#pragma once

// Text-to-speech texts: one text command per known target device, with the request the server's text
// settings choose. A result with a non-zero code for a known vehicle gives "<name>:(<text>)<text 39717>".

#include "command/messaging/SendMsg.h"

class CSendMsgTTS : public CSendMsg {
public:
    void Send(const std::vector<int32_t>& deviceIds) override;
    QString FormatResult(WPARAM wParam, CmdResultMsg* msg) override;
};
