// Datagrams from the user server as the login thread takes them: heartbeat answers, and pushes (logged out
// elsewhere, disabled, device list changed, ...) that must carry the current session; each known push is
// reported and acknowledged (into the void here, no socket). Also the answer bodies that the command classes
// keep (the command manager hands them over after matching the answer to its command).
//
// Input: a byte (bit 0: the datagram comes from the user server's port or another), then the datagram.

#include <arpa/inet.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "DevChangeNotifier.h"
#include "IDirLogin.h"
#include "IMngCmdFixed.h"
#include "IMngCmdTransConfig.h"
#include "ReplySink.h"

using namespace linkara;

namespace {

int g_reports = 0;

void OnLogin(int /*code*/, void* /*user*/) {
    ++g_reports;
}

void OnDeviceChange(int /*code*/, void* /*user*/) {
    ++g_reports;
}

constexpr const FixedCmdLayout* kLayouts[] = {
    &kCmdPtz,
    &kCmdReadDevStatus,
    &kCmdGpsInterval,
    &kCmdReadMotion,
    &kCmdSetMotion,
    &kCmdAdjustFlow,
    &kCmdDispatch,
    &kCmdFreePreset,
    &kCmdSetVideoColor,
    &kCmdGetVideoColor,
    &kCmdLatestSnapshot,
    &kCmdSetFixGps,
    &kCmdAddMapMarker,
    &kCmdDelMapMarker,
    &kCmdClearFlow,
    &kCmdAddMapMarkerInfo,
    &kCmdSetUsrMapConfig,
    &kCmdReadFlow,
    &kCmdSetFlowParam,
    &kCmdHandleAlarm,
    &kCmdAck809,
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    CIDirLogin::GetInstance()->RegLoginMsg(nullptr, OnLogin);
    CDevChangeNotifier::GetInstance()->Register(nullptr, OnDeviceChange);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::vector<uint8_t> bytes(data + 1, data + size);
    const std::span<const uint8_t> datagram(bytes);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_port = htons((data[0] & 1) ? 6605 : 6606);
    from.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    CIDirLogin::GetInstance()->TakeUserServerDatagram(datagram, from);

    // The body behind the header, as the command manager hands it to the command it answers.
    const std::span<const uint8_t> body = datagram.size() > 48 ? datagram.subspan(48) : std::span<const uint8_t>();
    CmdResultMsg msg{};
    for (const FixedCmdLayout* layout : kLayouts) {
        CIMngCmdFixed command(*layout, "D1", {1, 2, 3, 4}, nullptr);
        command.TakeAnswer(body);
        command.FillMessage(&msg, 0);
    }
    CIMngCmdTransConfig config("D1", 1, nullptr);
    config.TakeAnswer(body);
    config.FillMessage(&msg, 0);
    return g_reports == -1 ? 1 : 0;
}
