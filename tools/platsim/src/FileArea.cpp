/*
 * Turns a web path below the file area's prefix into the bytes stored under that name. The name is
 * percent-decoded and checked first, and the data server is asked only for a plain, non-empty
 * name.
 */
#include "FileArea.h"

#include <cstring>

#include "DataServer.h"

namespace platsim {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> PercentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both hex digits must be present: "%4" at the end of the text fails the whole name.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // "%2F" gives 2 * 16 + 15 = 47, a slash.
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

}  // namespace

std::optional<std::string> FileAreaPage(const CDataServer& data, const std::string& path) {
    const size_t prefix = std::strlen(kFileAreaPrefix);
    if (path.compare(0, prefix, kFileAreaPrefix) != 0) return std::nullopt;
    // Decoding comes before the slash check, so an encoded slash is refused like a plain one.
    const std::optional<std::string> name = PercentDecoded(path.substr(prefix));
    // A name, never a path: the file area has no folders.
    if (!name || name->empty() || name->find('/') != std::string::npos) return std::nullopt;
    const auto bytes = data.FileAreaFile(*name);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace platsim
