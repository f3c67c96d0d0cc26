#pragma once

// Transparent serial-port data: the first 256 bytes of the text (ANSI code page) to port 0 of the first known
// target device only; the sender holds that command's handle until its result arrives. A non-zero result
// gives the result code's text.

#include "command/messaging/SendMsg.h"

class CSendMsgTranceData : public CSendMsg {
public:
    static constexpr int kBlockSize = 256;

    void Send(const std::vector<int32_t>& deviceIds) override;
    QString FormatResult(WPARAM wParam, CmdResultMsg* msg) override;
};
