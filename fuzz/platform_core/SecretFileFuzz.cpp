// The sealed secret file: any bytes as the file ("secrets.dat") under a fixed key, and any bytes as the
// plaintext of a file sealed under it, so the entry list is reached past the authentication. Whatever opens
// must hold entries that the plaintext could carry, and sealing the same plaintext again opens to the same.
//
// Input: a control byte (bit 0: the rest is a plaintext to seal; otherwise the file's bytes), then the bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzCheck.h"
#include "SecretFile.h"

namespace {

// The key of the seed files (fuzz/seeds writes them under it).
constexpr std::string_view kKey = "orvane-fuzz-key-0123456789abcdef";
static_assert(kKey.size() == 32);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((data[0] & 1) == 0) {
        if (auto entries = platform::SecretFile::Open(kKey, bytes)) Check(entries->size() <= bytes.size() / 8);
        return 0;
    }
    const auto sealed = platform::SecretFile::Seal(kKey, bytes);
    Check(sealed.has_value() && sealed->size() == bytes.size() + 33);
    const auto entries = platform::SecretFile::Open(kKey, *sealed);
    if (!entries) return 0;
    size_t carried = 4;
    for (const auto& [name, secret] : *entries) carried += 8 + name.size() + secret.size();
    Check(carried <= bytes.size());
    const auto again = platform::SecretFile::Open(kKey, *platform::SecretFile::Seal(kKey, bytes));
    Check(again == entries);
    // Under another key nothing opens.
    Check(!platform::SecretFile::Open("another-key-0123456789abcdefghij", *sealed));
    return 0;
}
