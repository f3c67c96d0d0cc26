/*
 * Keeps one copy of the text that serves both the request body and the result. The sub type alone
 * picks the field width and character limit, so BodySize and BuildBody agree through TextField.
 */
#include "IMngCmdText.h"

#include <algorithm>
#include <cstring>

#include "netcommon/Md5.h"
#include "netcommon/Wire.h"

namespace linkara {

using namespace netcommon;

CIMngCmdText::CIMngCmdText(uint16_t subType, const char* devIdno, const char* text) : CIMngCmd(2, 2, subType, devIdno) {
    CopyBounded(m_text, sizeof m_text, TextOf(text));
}

size_t CIMngCmdText::TextField() const {
    return SubType() == 68 ? 1036 : 256;
}

size_t CIMngCmdText::BodySize() const {
    return kCmdDevIdSize + TextField();
}

void CIMngCmdText::BuildBody(uint8_t* out) const {
    WriteText(out, kCmdDevIdSize, m_devIdno, kCmdDevIdSize - 1);
    // With sub type 5, a text of 300 characters goes out as 255, while result word 1 still points
    // to all 300.
    WriteText(out + kCmdDevIdSize, TextField(), m_text, SubType() == 68 ? 1027 : 255);
}

intptr_t CIMngCmdText::ResultWord(int index) const {
    if (index == 0) return reinterpret_cast<intptr_t>(m_devIdno);
    if (index == 1) return reinterpret_cast<intptr_t>(m_text);
    return 0;
}

}  // namespace linkara
