/*
 * Converts text between a process-wide ANSI code page, UTF-8 and UTF-16 through iconv, and copies
 * text into fixed-size char fields, choosing the cut by character boundaries. The public
 * conversions go through Convert, which reads the code page name, takes a descriptor from a
 * per-thread cache and loops over iconv, putting a replacement where a character fails.
 * CopyAnsiBounded finds its cut by decoding, CopyUtf8Bounded by looking at bit patterns. The code
 * page name is shared between threads under a mutex; descriptors stay with their thread.
 */
#include "platform/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

namespace platform {
namespace {

// Naming the byte order keeps iconv from writing a byte-order mark, so the output bytes are
// exactly the units ToU16 copies.
constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
constexpr const char* kUtf8 = "UTF-8";
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
constexpr const char* kUtf32 = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";

// The setting lives until the process ends: singletons convert text before main and during exit.
struct CodePageSetting {
    std::mutex mutex;  // guards name
    std::string name = "GBK";
};
CodePageSetting& Setting() {
    static CodePageSetting* setting = new CodePageSetting;
    return *setting;
}

// iconv descriptors are not thread-safe and cost a table lookup to open, so each thread keeps its own. Text
// converted after a thread's own table is gone (static destructors at exit) uses a descriptor of its own.
thread_local bool t_convertersGone = false;

class Converters {
public:
    ~Converters() {
        for (auto& [names, cd] : m_open) iconv_close(cd);
        // Set last, once the cached descriptors are closed; a bool has no destructor, so Converter
        // can still read it afterwards.
        t_convertersGone = true;
    }
    iconv_t Get(const std::string& from, const std::string& to) {
        auto key = std::make_pair(from, to);
        auto found = m_open.find(key);
        if (found == m_open.end()) {
            iconv_t cd = iconv_open(to.c_str(), from.c_str());
            if (cd == kNoConverter) return cd;
            found = m_open.emplace(std::move(key), cd).first;
        }
        iconv(found->second, nullptr, nullptr, nullptr, nullptr);  // back to the initial shift state
        return found->second;
    }

private:
    std::map<std::pair<std::string, std::string>, iconv_t> m_open;
};

class Converter {
public:
    // Borrows the thread's cached descriptor, or owns a new one once the cache is gone; m_owned
    // tells the destructor which. Two live Converters for the same pair on one thread would share
    // a descriptor and its shift state, so keep one at a time.
    Converter(const std::string& from, const std::string& to) {
        if (t_convertersGone) {
            m_cd = iconv_open(to.c_str(), from.c_str());
            m_owned = true;
        } else {
            thread_local Converters converters;
            m_cd = converters.Get(from, to);
        }
    }
    ~Converter() {
        if (m_owned && m_cd != kNoConverter) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    iconv_t Get() const { return m_cd; }

private:
    iconv_t m_cd = kNoConverter;
    bool m_owned = false;
};

enum class Kind { kAnsi, kUtf8, kUtf16, kUtf32 };

const char* IconvName(Kind kind, const std::string& ansi) {
    switch (kind) {
        case Kind::kUtf8:
            return kUtf8;
        case Kind::kUtf16:
            return kUtf16;
        case Kind::kUtf32:
            return kUtf32;
        case Kind::kAnsi:
            break;
    }
    return ansi.c_str();
}

// U+FFFD as raw bytes in the target's encoding, or '?' for a code page, which may lack that
// character. Explicit lengths matter for UTF-32, whose two zero bytes would end a plain C string.
std::string_view Replacement(Kind kind) {
    switch (kind) {
        case Kind::kUtf8:
            return "\xEF\xBF\xBD";
        case Kind::kUtf16:
            return std::endian::native == std::endian::little ? std::string_view("\xFD\xFF", 2)
                                                              : std::string_view("\xFF\xFD", 2);
        case Kind::kUtf32:
            return std::endian::native == std::endian::little ? std::string_view("\xFD\xFF\0\0", 4)
                                                              : std::string_view("\0\0\xFF\xFD", 4);
        case Kind::kAnsi:
            break;
    }
    return "?";
}

// How many input bytes make up the character iconv stopped at, so it is replaced as a whole.
size_t SkipLength(Kind kind, const unsigned char* in, size_t left) {
    if (kind == Kind::kUtf16) {
        if (left < 2) return left;
        const unsigned unit =
            std::endian::native == std::endian::little ? (in[0] | (in[1] << 8)) : ((in[0] << 8) | in[1]);
        // A high surrogate followed by a low one is a single character: D83D DE00 skips 4 bytes
        // and yields one replacement, while a lone D83D skips 2.
        if (unit >= 0xD800 && unit <= 0xDBFF && left >= 4) {
            const unsigned next =
                std::endian::native == std::endian::little ? (in[2] | (in[3] << 8)) : ((in[2] << 8) | in[3]);
            if (next >= 0xDC00 && next <= 0xDFFF) return 4;
        }
        return 2;
    }
    if (kind == Kind::kUtf8) {
        const unsigned char lead = in[0];
        // The lead byte gives the length, and the bytes after it must be present and be
        // continuations: E2 82 AC skips 3, but in E2 82 41 only E2 is skipped, so that the 'A'
        // survives.
        const size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 1;
        if (length > left) return 1;
        for (size_t i = 1; i < length; ++i) {
            if ((in[i] & 0xC0) != 0x80) return 1;
        }
        return length;
    }
    return 1;
}

// Converts the bytes; a character that is invalid or has no equivalent becomes the target's replacement.
std::string Convert(std::string_view input, Kind from, Kind to) {
    if (input.empty()) return {};
    // One copy of the name serves the whole call, so a concurrent SetAnsiCodePage cannot change it
    // midway, and the pointer from IconvName stays valid.
    const std::string ansi = AnsiCodePage();
    const Converter converter(IconvName(from, ansi), IconvName(to, ansi));
    iconv_t cd = converter.Get();
    if (cd == kNoConverter) return std::string(input.size(), '?');

    std::string out(input.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(input.data());  // iconv's signature; the input is not written
    size_t inLeft = input.size();
    size_t used = 0;
    // Ensures need free bytes after used, at least doubling when it grows: size 36, used 30, need
    // 16 gives 72. Resizing may move the buffer, which is why outPtr is computed afresh from used
    // before each iconv call.
    const auto grow = [&](size_t need) {
        if (out.size() - used < need) out.resize(std::max(out.size() * 2, used + need));
    };
    while (true) {
        char* outPtr = out.data() + used;
        size_t outLeft = out.size() - used;
        // iconv advances both pointers and both counts even when it fails, so used covers what was
        // written before the stop and in points at the offending character.
        const size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        used = out.size() - outLeft;
        if (result != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            grow(out.size());
            continue;
        }
        // EILSEQ (invalid or not representable) or EINVAL (cut short at the end).
        const std::string_view replacement = Replacement(to);
        grow(replacement.size());
        std::memcpy(out.data() + used, replacement.data(), replacement.size());
        used += replacement.size();
        // EINVAL means the input ends inside a character; the tail has its one replacement and
        // nothing is left to convert.
        if (errno != EILSEQ) break;
        const size_t skip = SkipLength(from, reinterpret_cast<const unsigned char*>(in), inLeft);
        in += skip;
        inLeft -= skip;
    }
    // A null input makes iconv write whatever returns a stateful code page to its initial state;
    // room is reserved for it first.
    grow(16);
    char* outPtr = out.data() + used;
    size_t outLeft = out.size() - used;
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    used = out.size() - outLeft;
    out.resize(used);
    return out;
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Code pages whose ASCII range means ASCII, so pure ASCII text needs no conversion.
bool AsciiCompatible(const std::string& codePage) {
    std::string upper = codePage;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    return upper != "UTF-16" && upper != "UTF-32" && upper.rfind("UTF-16", 0) != 0 && upper.rfind("UTF-32", 0) != 0 &&
           upper.rfind("UCS", 0) != 0 && upper.rfind("UTF-7", 0) != 0;
}

std::u16string ToU16(const std::string& bytes) {
    // Integer division drops an odd last byte. The bytes are already in native order, and memcpy
    // needs no alignment of the source.
    std::u16string text(bytes.size() / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    return text;
}

std::string_view AsBytes(std::u16string_view text) {
    return {reinterpret_cast<const char*>(text.data()), text.size() * 2};
}

// The longest prefix of text within limit bytes that ends on a character boundary of the ANSI code page.
size_t AnsiBoundary(std::string_view text, size_t limit) {
    if (limit >= text.size()) return text.size();
    const std::string ansi = AnsiCodePage();
    // Decodes from the start, because in a double-byte page a trail byte can look like a lead byte
    // or like ASCII, so looking back from limit cannot settle it. In GBK, two ASCII letters and a
    // two-byte character with limit 3 stop with EINVAL and inLeft 1, giving 2.
    const Converter converter(ansi, kUtf32);
    iconv_t cd = converter.Get();
    if (cd == kNoConverter) return limit;
    std::string out(limit * 4 + 16, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = limit;
    while (inLeft > 0) {
        char* outPtr = out.data();
        size_t outLeft = out.size();
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) break;
        if (errno == EILSEQ) {  // a byte that starts no character stands for itself
            ++in;
            --inLeft;
        } else if (errno != E2BIG) {
            break;  // EINVAL: the last character does not fit whole
        }
    }
    return limit - inLeft;
}

}  // namespace

void SetAnsiCodePage(const std::string& iconvName) {
    // Opening a converter is the test of the name, done before the mutex is taken. Cached
    // descriptors need no reset, as they are keyed by name.
    iconv_t cd = iconv_open(kUtf8, iconvName.c_str());
    if (cd == kNoConverter) return;  // unknown name: keep the current code page
    iconv_close(cd);
    std::lock_guard lock(Setting().mutex);
    Setting().name = iconvName;
}

std::string AnsiCodePage() {
    std::lock_guard lock(Setting().mutex);
    return Setting().name;
}

std::string AnsiToUtf8(std::string_view ansi) {
    if (IsAscii(ansi) && AsciiCompatible(AnsiCodePage())) return std::string(ansi);
    return Convert(ansi, Kind::kAnsi, Kind::kUtf8);
}

std::string Utf8ToAnsi(std::string_view utf8) {
    if (IsAscii(utf8) && AsciiCompatible(AnsiCodePage())) return std::string(utf8);
    return Convert(utf8, Kind::kUtf8, Kind::kAnsi);
}

std::u16string AnsiToUtf16(std::string_view ansi) {
    return ToU16(Convert(ansi, Kind::kAnsi, Kind::kUtf16));
}

std::string Utf16ToAnsi(std::u16string_view utf16) {
    return Convert(AsBytes(utf16), Kind::kUtf16, Kind::kAnsi);
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    return ToU16(Convert(utf8, Kind::kUtf8, Kind::kUtf16));
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    return Convert(AsBytes(utf16), Kind::kUtf16, Kind::kUtf8);
}

// A field filled to its last byte may have no terminator, in which case its full size is the
// length. The result points into field.
std::string_view FieldText(const void* field, size_t fieldSize) {
    if (field == nullptr || fieldSize == 0) return {};
    const char* text = static_cast<const char*>(field);
    const void* nul = std::memchr(text, '\0', fieldSize);
    return {text, nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - text) : fieldSize};
}

size_t CopyAnsiBounded(char* field, size_t capacity, std::string_view ansi) {
    if (field == nullptr || capacity == 0) return 0;
    ansi = ansi.substr(0, std::min(ansi.size(), ansi.find('\0')));
    const size_t length = AnsiBoundary(ansi, capacity - 1);
    std::memcpy(field, ansi.data(), length);
    field[length] = '\0';
    return length;
}

size_t CopyUtf8Bounded(char* field, size_t capacity, std::string_view utf8) {
    if (field == nullptr || capacity == 0) return 0;
    utf8 = utf8.substr(0, std::min(utf8.size(), utf8.find('\0')));
    size_t length = std::min(utf8.size(), capacity - 1);
    if (length < utf8.size()) {
        // Step back over continuation bytes to the start of the character that would be cut (at most three).
        size_t cut = length;
        // utf8[cut] is the first byte left out. With capacity 5 and three letters before a
        // three-byte character, length is 4 and utf8[4] a continuation, so cut steps to 3, the
        // lead byte, and only the letters are copied.
        for (int steps = 0; steps < 3 && cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80; ++steps)
            --cut;
        // Still on a continuation byte after these steps means the text is not valid UTF-8, and
        // the cut stays at the byte limit.
        if ((static_cast<unsigned char>(utf8[cut]) & 0xC0) != 0x80) length = cut;
    }
    std::memcpy(field, utf8.data(), length);
    field[length] = '\0';
    return length;
}

}  // namespace platform
