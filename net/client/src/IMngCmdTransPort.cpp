/*
 * Builds the complete request once, in the constructor, so every later use reads the same 296
 * bytes, both the packet body and the block behind result word 0.
 */
#include "IMngCmdTransPort.h"

#include <algorithm>
#include <cstring>

#include "netcommon/Md5.h"
#include "netcommon/Wire.h"

namespace linkara {

using namespace netcommon;

CIMngCmdTransPort::CIMngCmdTransPort(const char* devIdno, int port, const void* data, int length)
    : CIMngCmd(24, 2, 36, devIdno) {
    // A length of 300 gives 256 and -1 gives 0; the length field at 292 carries this cut value,
    // not the caller's.
    const int cut = data == nullptr || length < 0 ? 0 : std::min(length, 256);
    WriteText(m_request, kCmdDevIdSize, m_devIdno, kCmdDevIdSize - 1);
    WriteU32(m_request + 32, static_cast<uint32_t>(port));
    if (cut > 0) std::memcpy(m_request + 36, data, static_cast<size_t>(cut));
    WriteU32(m_request + 292, static_cast<uint32_t>(cut));
}

void CIMngCmdTransPort::BuildBody(uint8_t* out) const {
    std::memcpy(out, m_request, sizeof m_request);
}

intptr_t CIMngCmdTransPort::ResultWord(int index) const {
    return index == 0 ? reinterpret_cast<intptr_t>(m_request) : 0;
}

}  // namespace linkara
