// Feeds the reverse-geocoding service's answer to the geocoder's reader: a JSON object whose "display_name"
// is the address and whose "address" member names the city.
//
// Input: the answer's body as the service sent it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "ReverseAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    cartola::ReverseAnswer answer{"before", "before"};
    if (!cartola::ParseReverseAnswer(body, answer)) {
        Check(answer.address == "before" && answer.city == "before");
        return 0;
    }
    Check(!answer.address.empty());
    // A member read once reads the same again.
    cartola::ReverseAnswer again;
    Check(cartola::ParseReverseAnswer(body, again) && again.address == answer.address && again.city == answer.city);
    return 0;
}
