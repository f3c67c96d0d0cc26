#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "IMngCmd.h"

namespace linkara {

// SMS through the device (2/3, or 2/62 for the extended form), kind 1:
//   0 zero (4) | 4 device id (32) | 36 phone (32, 31 characters) | 68 text (148, 140 characters)   = 216 bytes
class CIMngCmdSMS : public CIMngCmd {
public:
    CIMngCmdSMS(uint16_t subType, const char* devIdno, int tag, const char* phone, const char* text);

    size_t BodySize() const override { return 216; }
    void BuildBody(uint8_t* out) const override;
    intptr_t ResultWord(int index) const override;

private:
    int32_t m_tag;
    char m_phone[32] = {};
    char m_text[148] = {};
};

}  // namespace linkara
