/*
 * Reads values out of the attribute text a device replies with, of the form name="value".
 * ReplyText first cuts the record down to its real text; the getters then find an attribute by
 * name and convert its quoted value. It is a plain text search, not an XML parser: elements are
 * not told apart and the first usable match counts.
 */
#include "config/ParamReply.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "foundation/StringUtil.h"

namespace config {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Offset of the opening quote's successor of attribute name's value, or npos.
size_t ValueStart(std::string_view text, std::string_view name) {
    // Callers may write the key with its equals sign; dropping it here lets blanks stand around
    // the sign in the text.
    if (!name.empty() && name.back() == '=') name.remove_suffix(1);
    if (name.empty()) return std::string_view::npos;
    for (size_t at = text.find(name); at != std::string_view::npos; at = text.find(name, at + 1)) {
        // Keeps a name from matching the tail of a longer one: looking for Count in
        // ChannelCount="4" Count="2" skips the first and finds 2.
        const bool wholeStart = at == 0 || IsBlank(text[at - 1]) || text[at - 1] == '<';
        if (!wholeStart) continue;
        size_t i = at + name.size();
        while (i < text.size() && IsBlank(text[i])) ++i;
        if (i >= text.size() || text[i] != '=') continue;
        ++i;
        while (i < text.size() && IsBlank(text[i])) ++i;
        // A name with an equals sign but no quote ends the search; later matches are not tried.
        if (i >= text.size() || text[i] != '"') return std::string_view::npos;
        return i + 1;
    }
    return std::string_view::npos;
}

// The quoted value of name, or nothing.
std::optional<std::string_view> AttrValue(const QByteArray& text, std::string_view name) {
    const std::string_view view(text.constData(), static_cast<size_t>(text.size()));
    const size_t start = ValueStart(view, name);
    if (start == std::string_view::npos) return std::nullopt;
    const size_t end = view.find('"', start);
    if (end == std::string_view::npos) return std::nullopt;
    return view.substr(start, end - start);
}

}  // namespace

QByteArray ReplyText(const ParamBuf& reply) {
    // Clamped to the buffer first, so the search for a zero byte and the copy stay inside the
    // record.
    const int length = reply.nLength < 0 ? 0 : (reply.nLength > kParamTextBytes ? kParamTextBytes : reply.nLength);
    const void* zero = std::memchr(reply.szParam, 0, static_cast<size_t>(length));
    const int end = zero != nullptr ? static_cast<int>(static_cast<const char*>(zero) - reply.szParam) : length;
    return QByteArray(reply.szParam, end);
}

// Works from the last character, and a non-digit adds nothing but still takes up a decimal place:
// "12a4" gives 1204. Unsigned arithmetic makes long values wrap instead of overflowing. An empty
// text gives 0.
int DigitsToInt(std::string_view chars) {
    uint32_t value = 0;
    uint32_t weight = 1;
    for (auto it = chars.rbegin(); it != chars.rend(); ++it) {
        if (*it >= '0' && *it <= '9') value += static_cast<uint32_t>(*it - '0') * weight;
        weight *= 10;
    }
    return static_cast<int>(value);
}

bool GetIntAttr(const QByteArray& text, std::string_view key, int* value) {
    const auto found = AttrValue(text, key);
    if (!found) return false;
    *value = DigitsToInt(*found);
    return true;
}

bool GetStrAttr(const QByteArray& text, std::string_view key, QString* value) {
    const auto found = AttrValue(text, key);
    // Unlike GetIntAttr, which reads an empty value as 0, an empty string counts as not found and
    // leaves *value untouched.
    if (!found || found->empty()) return false;
    *value = AnsiToQString(*found);
    return true;
}

}  // namespace config
