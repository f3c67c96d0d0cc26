#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "IMngCmd.h"

namespace linkara {

// Transparent data for a device port (2/36), kind 24:
//   0 device id (32) | 32 port | 36 data (256) | 292 length (at most 256)   = 296
// Result word 0 points to the command's copy of the 296-byte request.
class CIMngCmdTransPort : public CIMngCmd {
public:
    // Data longer than 256 bytes is cut; a negative length or null data counts as none.
    CIMngCmdTransPort(const char* devIdno, int port, const void* data, int length);

    size_t BodySize() const override { return 296; }
    void BuildBody(uint8_t* out) const override;
    intptr_t ResultWord(int index) const override;

private:
    uint8_t m_request[296] = {};
};

}  // namespace linkara
