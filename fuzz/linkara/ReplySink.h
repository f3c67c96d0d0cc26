#pragma once

// What the linkara targets' callbacks share: every record handed out must lie inside the reply (or be a padded
// copy the library made), and is read to its end so an over-read shows.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzCheck.h"

namespace replysink {

struct Sink {
    const uint8_t* begin = nullptr;
    const uint8_t* end = nullptr;
    uint64_t sum = 0;
    int records = 0;

    // A record inside the reply: read from it to the reply's end (the cutters know the record sizes; the reply
    // is an exact-size copy, so AddressSanitizer catches a read past it).
    void InReply(const void* record) {
        const auto* p = static_cast<const uint8_t*>(record);
        Check(p >= begin && p <= end);
        Read(p, static_cast<size_t>(end - p));
    }
    void Read(const void* record, size_t size) {
        const auto* p = static_cast<const uint8_t*>(record);
        for (size_t i = 0; i < size; i += 61) sum += p[i];
        if (size > 0) sum += p[size - 1];
        ++records;
    }
};

}  // namespace replysink
