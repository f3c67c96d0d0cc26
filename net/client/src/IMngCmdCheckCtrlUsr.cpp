/*
 * Builds a user check from a name and a password digest, keeping the library's retry count.
 */
#include "IMngCmdCheckCtrlUsr.h"

#include <algorithm>
#include <cstring>

#include "netcommon/Md5.h"
#include "netcommon/Wire.h"

namespace linkara {

using namespace netcommon;

CIMngCmdCheckCtrlUsr::CIMngCmdCheckCtrlUsr(const char* user, const char* password) : CIMngCmd(8, 2, 17, nullptr) {
    CopyBounded(m_user, sizeof m_user, TextOf(user));
    CopyBounded(m_digest, sizeof m_digest, PasswordDigest(TextOf(password)));
}

void CIMngCmdCheckCtrlUsr::BuildBody(uint8_t* out) const {
    // The fields end at 32 + 256 = 288, which must stay equal to BodySize because BuildPacket
    // reserves exactly that much.
    WriteText(out, 32, m_user, 31);
    WriteText(out + 32, 256, m_digest, 255);
}

intptr_t CIMngCmdCheckCtrlUsr::ResultWord(int index) const {
    if (index == 0) return reinterpret_cast<intptr_t>(m_user);
    if (index == 1) return reinterpret_cast<intptr_t>(m_digest);
    return 0;
}

}  // namespace linkara
