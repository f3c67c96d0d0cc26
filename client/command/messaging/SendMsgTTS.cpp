/*
 * Sends one text to a list of devices and turns failed results into record lines. Send encodes the
 * text once for the current request type and calls the library function that matches it for each
 * known device. The results come back through OnSendMsgResult and the window to FormatResult,
 * which decodes the text again and releases the message. The sender is passed as the callback's
 * user pointer, so it has to outlive the commands it has started.
 */
#include "command/messaging/SendMsgTTS.h"

#include "command/messaging/MessagingCalls.h"
#include "command/messaging/TextRequest.h"
#include "foundation/Language.h"
#include "model/DevBase.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/CodePage.h"

namespace {
constexpr int kTextSpeechFailed = 39717;
}

void CSendMsgTTS::Send(const std::vector<int32_t>& deviceIds) {
    // Read once for the whole list, so the encoding of the text and the function chosen below
    // agree for every device.
    const TextRequest request = CurrentTextRequest();
    const std::string text = EncodeTextRequest(request, m_strText);
    const MessagingCalls& calls = GetMessagingCalls();
    for (const int32_t deviceId : deviceIds) {
        const auto device = g_VMgrDevice.FindDeviceById(deviceId);
        if (!device) continue;
        const std::string idno = device->GetIdno();
        // Return codes are not looked at: an unreachable target shows through its result.
        switch (request) {
            case TextRequest::Plain:
                calls.sendText(idno.c_str(), text.c_str(), this, &OnSendMsgResult);
                break;
            case TextRequest::Ex:
                calls.sendTextEx(idno.c_str(), text.c_str(), this, &OnSendMsgResult);
                break;
            case TextRequest::MoreEx:
                calls.sendTextMoreEx(idno.c_str(), text.c_str(), this, &OnSendMsgResult);
                break;
        }
    }
}

QString CSendMsgTTS::FormatResult(WPARAM, CmdResultMsg* msg) {
    QString line;
    if (msg == nullptr) return line;
    const auto* idno = reinterpret_cast<const char*>(msg->nWord[0]);
    const auto* sent = reinterpret_cast<const char*>(msg->nWord[1]);
    // Success, a missing IDNO or an IDNO without a vehicle leaves the line empty, and the window
    // gets no text to record.
    if (msg->nResult != 0 && idno != nullptr) {
        // The words carry the device's IDNO: the vehicle is found through its device.
        if (const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(idno)) {
            // The sent text may be null, which a string_view cannot be built from, so an empty one
            // stands in.
            const QString text = DecodeTextRequest(CurrentTextRequest(), sent ? std::string_view(sent) : "");
            line = QStringLiteral("%1:(%2)%3").arg(vehicle->GetDisplayName(), text, CLanguage::Text(kTextSpeechFailed));
        }
    }
    // Released last, because the IDNO and the sent text are read through pointers taken from the
    // message; by now the line holds its own copy.
    GetMessagingCalls().releaseMsg(msg);
    return line;
}
