/*
 * Turns both passwords into digests at construction, so the body and the result words are made
 * from the digests alone.
 */
#include "IMngCmdChangePwd.h"

#include <algorithm>
#include <cstring>

#include "netcommon/Md5.h"
#include "netcommon/Wire.h"

namespace linkara {

using namespace netcommon;

CIMngCmdChangePwd::CIMngCmdChangePwd(const char* oldPassword, const char* newPassword) : CIMngCmd(6, 1, 9, nullptr) {
    CopyBounded(m_oldDigest, sizeof m_oldDigest, PasswordDigest(TextOf(oldPassword)));
    CopyBounded(m_newDigest, sizeof m_newDigest, PasswordDigest(TextOf(newPassword)));
    SendOnce();
}

void CIMngCmdChangePwd::BuildBody(uint8_t* out) const {
    // The limit of 255 characters leaves the last byte of each 256-byte field for the terminator.
    WriteText(out, 256, m_oldDigest, 255);
    WriteText(out + 256, 256, m_newDigest, 255);
}

intptr_t CIMngCmdChangePwd::ResultWord(int index) const {
    if (index == 0) return reinterpret_cast<intptr_t>(m_oldDigest);
    if (index == 1) return reinterpret_cast<intptr_t>(m_newDigest);
    return 0;
}

}  // namespace linkara
