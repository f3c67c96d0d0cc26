#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "IMngCmd.h"

namespace linkara {

// Device control (2/7), kind 4:
//   0 device id (32) | 32 control type | 36 user name (256, 255 characters) | 292 password digest (256)  = 548
// The digest is MD5 in upper-case hexadecimal digits; an empty password leaves the field empty. The password
// itself is not kept.
class CIMngCmdCtrl : public CIMngCmd {
public:
    CIMngCmdCtrl(const char* devIdno, int ctrlType, const char* user, const char* password);

    size_t BodySize() const override { return 548; }
    void BuildBody(uint8_t* out) const override;
    intptr_t ResultWord(int index) const override;

private:
    int32_t m_ctrlType;
    char m_user[256] = {};
    char m_digest[256] = {};
};

}  // namespace linkara
