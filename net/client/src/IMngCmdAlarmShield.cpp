/*
 * Packs a list of integers behind its count; three values give a body of 4 + 12 = 16 bytes.
 */
#include "IMngCmdAlarmShield.h"

#include <algorithm>
#include <cstring>

#include "netcommon/Md5.h"
#include "netcommon/Wire.h"

namespace linkara {

using namespace netcommon;

CIMngCmdAlarmShield::CIMngCmdAlarmShield(const int* values, int count) : CIMngCmd(15, 6, 1, nullptr) {
    if (values != nullptr && count > 0) m_values.assign(values, values + count);
    SendOnce();
}

void CIMngCmdAlarmShield::BuildBody(uint8_t* out) const {
    WriteU32(out, static_cast<uint32_t>(m_values.size()));
    for (size_t i = 0; i < m_values.size(); ++i) WriteU32(out + 4 + 4 * i, static_cast<uint32_t>(m_values[i]));
}

intptr_t CIMngCmdAlarmShield::ResultWord(int index) const {
    // Points to the command's own copy, not the caller's array, so it holds only while the command
    // lives; the length is in word 1.
    if (index == 0) return reinterpret_cast<intptr_t>(m_values.data());
    if (index == 1) return static_cast<intptr_t>(m_values.size());
    return 0;
}

}  // namespace linkara
