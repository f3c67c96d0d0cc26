// Reads the input as a reply datagram the way the login and the one-shot requests do.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "netcommon/CtrlHeader.h"
#include "netcommon/ServerAddrRecord.h"
#include "netcommon/Wire.h"

// Runs the header parser and the push test on input of any length, even empty, but reaches the
// text field and address record only through the reply test.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> in(data, size);
    volatile size_t sink = 0;
    if (auto header = netcommon::CCtrlHeader::Parse(in)) sink = sink + header->m_session.size();
    sink = sink + netcommon::CCtrlHeader::IsPush(in);
    // ReadText gets a bare pointer, so the size test must come first: it reads bytes 52 to 95, and
    // subspan(96) then leaves at least 198.
    if (netcommon::CCtrlHeader::IsReplyDatagram(in, 1, 2) && size >= 294) {
        sink = sink + netcommon::ReadText(data + 52, 44).size();
        if (auto record = netcommon::ServerAddrRecord::Parse(in.subspan(96))) {
            std::vector<std::string> list;
            netcommon::BuildServerAddrList(list, *record, "127.0.0.1");
            sink = sink + list.size();
        }
    }
    return 0;
}
