// Text from servers and devices in the ANSI code page (GBK) and in UTF-8: conversions must give valid UTF-8 and
// UTF-16 whatever the bytes, and bounded copies must stay inside the field and end on a character boundary.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "platform/CodePage.h"

namespace {

bool ValidUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = s[i];
        const size_t length = lead < 0x80                    ? 1
                              : lead >= 0xC2 && lead < 0xE0  ? 2
                              : lead >= 0xE0 && lead < 0xF0  ? 3
                              : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                             : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t capacity = data[0] % 40;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::string utf8 = platform::AnsiToUtf8(text);
    Check(ValidUtf8(utf8));
    Check(platform::Utf16ToUtf8(platform::AnsiToUtf16(text)) == utf8);
    const std::string back = platform::Utf8ToAnsi(utf8);
    Check(ValidUtf8(platform::Utf16ToUtf8(platform::Utf8ToUtf16(text))));
    (void)back;

    std::vector<char> field(capacity + 1, '#');
    const size_t copied = platform::CopyAnsiBounded(field.data(), capacity, text);
    Check(capacity == 0 ? copied == 0 : copied < capacity && field[copied] == '\0');
    Check(field[capacity] == '#');
    Check(std::memcmp(field.data(), text.data(), copied) == 0);
    // The copy ends on a character boundary: its conversion is a prefix of the whole text's.
    if (capacity > 0)
        Check(utf8.compare(0, platform::AnsiToUtf8({field.data(), copied}).size(),
                           platform::AnsiToUtf8({field.data(), copied})) == 0);

    std::fill(field.begin(), field.end(), '#');
    const size_t copiedUtf8 = platform::CopyUtf8Bounded(field.data(), capacity, utf8);
    Check(capacity == 0 ? copiedUtf8 == 0 : copiedUtf8 < capacity && field[copiedUtf8] == '\0');
    Check(ValidUtf8({field.data(), copiedUtf8}));
    Check(field[capacity] == '#');
    return 0;
}
