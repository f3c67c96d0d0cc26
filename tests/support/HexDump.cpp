/*
 * Renders bytes as text rows and compares two byte strings, putting both dumps into the failure
 * message so that a mismatch can be read from the test's output.
 */
#include "HexDump.h"

#include <algorithm>
#include <cstdio>

namespace testsupport {

std::string HexDump(std::span<const uint8_t> bytes) {
    std::string out;
    char cell[24];
    for (size_t row = 0; row < bytes.size(); row += 16) {
        std::snprintf(cell, sizeof cell, "%06zx ", row);
        out += cell;
        const size_t end = std::min(bytes.size(), row + 16);
        for (size_t i = row; i < row + 16; ++i) {
            if (i < end) {
                std::snprintf(cell, sizeof cell, "%02x ", bytes[i]);
                out += cell;
            } else {
                // A short last row gets three blanks per missing byte, so its printable column
                // lines up with the rows above: 18 bytes leave 14 blank cells in row 000010.
                out += "   ";
            }
        }
        out += ' ';
        for (size_t i = row; i < end; ++i) out += (bytes[i] >= 0x20 && bytes[i] < 0x7f) ? char(bytes[i]) : '.';
        out += '\n';
    }
    return out;
}

::testing::AssertionResult BytesEqual(std::span<const uint8_t> expected, std::span<const uint8_t> actual) {
    const size_t common = std::min(expected.size(), actual.size());
    size_t at = 0;
    while (at < common && expected[at] == actual[at]) ++at;
    // Without a difference in the common part, at is the shorter length, so a mere prefix fails
    // too: 3 bytes against 5 report offset 3.
    if (at == common && expected.size() == actual.size()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "first difference at offset " << at << " (expected " << expected.size()
                                         << " bytes, got " << actual.size() << ")\nexpected:\n"
                                         << HexDump(expected) << "actual:\n"
                                         << HexDump(actual);
}

}  // namespace testsupport
