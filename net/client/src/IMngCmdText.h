#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "IMngCmd.h"

namespace linkara {

// Text for the device's screen, kind 2: 2/5 and 2/64 send 255 characters (body 288: device id 32, text 256),
// 2/68 sends 1027 (body 1068: device id 32, text 1036). Up to 2047 characters are kept for the result.
class CIMngCmdText : public CIMngCmd {
public:
    CIMngCmdText(uint16_t subType, const char* devIdno, const char* text);

    size_t BodySize() const override;
    void BuildBody(uint8_t* out) const override;
    intptr_t ResultWord(int index) const override;

private:
    size_t TextField() const;
    char m_text[2048] = {};
};

}  // namespace linkara
