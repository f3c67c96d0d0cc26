#pragma once

// The fuzz targets' check of what a parser gave back: a broken property ends the run as a crash, which libFuzzer
// keeps as a reproducer.

#include <cstdlib>

inline void Check(bool condition) {
    if (!condition) std::abort();
}
