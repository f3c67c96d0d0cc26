#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "IMngCmd.h"

namespace linkara {

// Transparent configuration of a device (2/46), kind 25:
//   0 device id (32) | 32 type | 36 the ParamBuf request (1028: length, 1024 bytes of text) | 1064 zero (4)
//   = 1068
// The answer (2/47) is kept when its body is exactly 1028 bytes; result word 0 points to the kept block.
class CIMngCmdTransConfig : public CIMngCmd {
public:
    static constexpr size_t kParamBufSize = 1028;

    CIMngCmdTransConfig(const char* devIdno, int type, const ParamBuf* request);

    size_t BodySize() const override { return 32 + 4 + kParamBufSize + 4; }
    void BuildBody(uint8_t* out) const override;
    intptr_t ResultWord(int index) const override;
    void TakeAnswer(std::span<const uint8_t> body) override;

private:
    int32_t m_type;
    uint8_t m_request[kParamBufSize] = {};
    uint8_t m_answer[kParamBufSize] = {};
};

}  // namespace linkara
