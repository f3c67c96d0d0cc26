#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "IMngCmd.h"

namespace linkara {

// Check of a control user (2/17), kind 8:
//   0 user name (32, 31 characters) | 32 lower-case MD5 digest of the password (256)   = 288
class CIMngCmdCheckCtrlUsr : public CIMngCmd {
public:
    CIMngCmdCheckCtrlUsr(const char* user, const char* password);

    size_t BodySize() const override { return 288; }
    void BuildBody(uint8_t* out) const override;
    intptr_t ResultWord(int index) const override;

private:
    char m_user[32] = {};
    char m_digest[256] = {};
};

}  // namespace linkara
