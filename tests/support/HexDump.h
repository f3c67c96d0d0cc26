#pragma once

#include <cstdint>
#include <span>
#include <string>

#include <gtest/gtest.h>

namespace testsupport {

// Offset, hex and printable columns, 16 bytes a row.
std::string HexDump(std::span<const uint8_t> bytes);

// Passes when both byte strings are equal; otherwise names the first differing offset and dumps both.
::testing::AssertionResult BytesEqual(std::span<const uint8_t> expected, std::span<const uint8_t> actual);

}  // namespace testsupport
