#include "command/messaging/SendMsgTranceData.h"

#include <array>
#include <cstring>

#include "command/messaging/MessagingCalls.h"
#include "foundation/StringUtil.h"
#include "model/DevBase.h"
#include "model/GpsText.h"
#include "model/VMgrDevice.h"

void CSendMsgTranceData::Send(const std::vector<int32_t>& deviceIds) {
    // Raw port data: the first 256 bytes, wherever they fall; the length runs to the first zero byte.
    std::array<char, kBlockSize> block{};
    const std::string ansi = QStringToAnsi(m_strText);
    std::memcpy(block.data(), ansi.data(), std::min(ansi.size(), block.size()));
    const int length = static_cast<int>(strnlen(block.data(), block.size()));
    for (const int32_t deviceId : deviceIds) {
        const auto device = g_VMgrDevice.FindDeviceById(deviceId);
        if (!device) continue;
        // The window keeps Send disabled until the result, so no handle is held here; release one anyway
        // rather than lose it.
        ReleaseHandle();
        GetMessagingCalls().transparentPortData(device->GetIdno().c_str(), 0, block.data(), length, this,
                                                &OnSendMsgResult, &m_hCommand);
        return;
    }
}

QString CSendMsgTranceData::FormatResult(WPARAM, CmdResultMsg* msg) {
    QString line;
    if (msg == nullptr) return line;
    if (m_hCommand != nullptr) {
        if (msg->nResult != 0) line = model::GetResultCodeText(msg->nResult);
        ReleaseHandle();
    }
    GetMessagingCalls().releaseMsg(msg);
    return line;
}
