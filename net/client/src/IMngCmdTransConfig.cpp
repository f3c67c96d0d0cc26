/*
 * Flattens the caller's ParamBuf into wire form at construction and keeps the device's answer in a
 * second block of equal size. TakeAnswer runs before the result is delivered, so result word 0
 * then points to the filled block.
 */
#include "IMngCmdTransConfig.h"

#include <algorithm>
#include <cstring>

#include "netcommon/Md5.h"
#include "netcommon/Wire.h"

namespace linkara {

using namespace netcommon;

static_assert(sizeof(ParamBuf) == CIMngCmdTransConfig::kParamBufSize);

CIMngCmdTransConfig::CIMngCmdTransConfig(const char* devIdno, int type, const ParamBuf* request)
    : CIMngCmd(25, 2, 46, devIdno), m_type(type) {
    if (request != nullptr) {
        WriteU32(m_request, static_cast<uint32_t>(request->nLength));
        // The whole text array is copied, whatever nLength says; a null request leaves the block
        // zero.
        std::memcpy(m_request + 4, request->szParam, sizeof request->szParam);
    }
}

void CIMngCmdTransConfig::BuildBody(uint8_t* out) const {
    WriteText(out, kCmdDevIdSize, m_devIdno, kCmdDevIdSize - 1);
    WriteU32(out + 32, static_cast<uint32_t>(m_type));
    std::memcpy(out + 36, m_request, sizeof m_request);
}

intptr_t CIMngCmdTransConfig::ResultWord(int index) const {
    return index == 0 ? reinterpret_cast<intptr_t>(m_answer) : 0;
}

void CIMngCmdTransConfig::TakeAnswer(std::span<const uint8_t> body) {
    // A body of another size leaves the block zero.
    if (body.size() == sizeof m_answer) std::memcpy(m_answer, body.data(), body.size());
}

}  // namespace linkara
