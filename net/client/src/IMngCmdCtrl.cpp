/*
 * Builds a device control command from the device id, a control type and the user's credentials,
 * with the password turned into its digest in the constructor.
 */
#include "IMngCmdCtrl.h"

#include <algorithm>
#include <cstring>

#include "netcommon/Md5.h"
#include "netcommon/Wire.h"

namespace linkara {

using namespace netcommon;

CIMngCmdCtrl::CIMngCmdCtrl(const char* devIdno, int ctrlType, const char* user, const char* password)
    : CIMngCmd(4, 2, 7, devIdno), m_ctrlType(ctrlType) {
    CopyBounded(m_user, sizeof m_user, TextOf(user));
    std::string digest = PasswordDigest(TextOf(password));
    // Only a to z are changed, whatever the locale, so digits stay as they are: 9f0a becomes 9F0A.
    std::transform(digest.begin(), digest.end(), digest.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    CopyBounded(m_digest, sizeof m_digest, digest);
}

void CIMngCmdCtrl::BuildBody(uint8_t* out) const {
    WriteText(out, kCmdDevIdSize, m_devIdno, kCmdDevIdSize - 1);
    // The offsets add up from the field sizes: 32 + 4 = 36, 36 + 256 = 292, and 292 + 256 = 548,
    // the value BodySize returns.
    WriteU32(out + 32, static_cast<uint32_t>(m_ctrlType));
    WriteText(out + 36, 256, m_user, 255);
    WriteText(out + 292, 256, m_digest, 255);
}

intptr_t CIMngCmdCtrl::ResultWord(int index) const {
    switch (index) {
        case 0:
            return reinterpret_cast<intptr_t>(m_devIdno);
        case 1:
            return m_ctrlType;
        case 2:
            return reinterpret_cast<intptr_t>(m_user);
        case 3:
            return reinterpret_cast<intptr_t>(m_digest);
        default:
            return 0;
    }
}

}  // namespace linkara
