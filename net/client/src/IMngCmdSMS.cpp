/*
 * Copies the caller's strings at construction, so the body and the result words both come from the
 * command's own members. The tag is not written to the body; it only returns as result word 1.
 */
#include "IMngCmdSMS.h"

#include <algorithm>
#include <cstring>

#include "netcommon/Md5.h"
#include "netcommon/Wire.h"

namespace linkara {

using namespace netcommon;

CIMngCmdSMS::CIMngCmdSMS(uint16_t subType, const char* devIdno, int tag, const char* phone, const char* text)
    : CIMngCmd(1, 2, subType, devIdno), m_tag(tag) {
    CopyBounded(m_phone, sizeof m_phone, TextOf(phone));
    // 141 leaves room for the 140 characters BuildBody sends plus a terminator.
    CopyBounded(m_text, 141, TextOf(text));
}

void CIMngCmdSMS::BuildBody(uint8_t* out) const {
    WriteText(out + 4, 32, m_devIdno, 31);
    WriteText(out + 36, 32, m_phone, 31);
    WriteText(out + 68, 148, m_text, 140);
}

intptr_t CIMngCmdSMS::ResultWord(int index) const {
    switch (index) {
        case 0:
            return reinterpret_cast<intptr_t>(m_devIdno);
        case 1:
            return m_tag;
        case 2:
            return reinterpret_cast<intptr_t>(m_phone);
        case 3:
            return reinterpret_cast<intptr_t>(m_text);
        default:
            return 0;
    }
}

}  // namespace linkara
