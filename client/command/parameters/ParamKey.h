#pragma once

// Which configuration plug-in a device asks for, from its kind and sub-type bytes (both read as signed 8-bit
// values) and whether the window was opened for the encoding parameters.

#include <cstdint>

// Kind 1: the sub-type, with 6 read as 0 unless opened for encoding and 19 read as 6; kind 2: the sub-type,
// with 8 to 10 read as 10; any other kind: the kind plus 100.
int ParamPluginKey(int8_t kind, int8_t subType, int encodingFlag);
