#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "IMngCmd.h"

namespace linkara {

// The user's alarm shield (6/1), kind 15, sent once: count, then count 32-bit values (4 + 4 x count bytes).
class CIMngCmdAlarmShield : public CIMngCmd {
public:
    // A negative count or null values count as an empty list.
    CIMngCmdAlarmShield(const int* values, int count);

    size_t BodySize() const override { return 4 + 4 * m_values.size(); }
    void BuildBody(uint8_t* out) const override;
    intptr_t ResultWord(int index) const override;

private:
    std::vector<int32_t> m_values;
};

}  // namespace linkara
