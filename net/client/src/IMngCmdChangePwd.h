#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "IMngCmd.h"

namespace linkara {

// The logged-in user's password change (1/9), kind 6, sent once:
//   0 digest of the old password (256) | 256 digest of the new password (256)   = 512
// Digests are lower-case MD5; an empty password leaves its field empty. The passwords are not kept in clear:
// result words 0 and 1 point to the two digests.
class CIMngCmdChangePwd : public CIMngCmd {
public:
    CIMngCmdChangePwd(const char* oldPassword, const char* newPassword);

    size_t BodySize() const override { return 512; }
    void BuildBody(uint8_t* out) const override;
    intptr_t ResultWord(int index) const override;

private:
    char m_oldDigest[256] = {};
    char m_newDigest[256] = {};
};

}  // namespace linkara
