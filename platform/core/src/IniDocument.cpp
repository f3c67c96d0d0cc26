/*
 * Parses INI bytes into lines plus an index of sections and keys, and turns the lines back into
 * bytes in the encoding they came in. The line text is what counts: Reindex derives kinds, names,
 * values and the section tables from it, lookups read those results, and an edit changes m_lines
 * and then runs Reindex again. Line numbers from the index and pointers returned by Find are
 * therefore good only until the next edit.
 */
#include "IniDocument.h"

#include <algorithm>

#include "platform/CodePage.h"

namespace platform {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// UTF-16 bytes (after the mark) as UTF-8; exact is false when something did not decode (an odd byte, a
// lone surrogate) and was replaced.
std::string DecodeUtf16(std::string_view bytes, bool bigEndian, bool& exact) {
    std::u16string units(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        units[i] = static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
    std::string text = Utf16ToUtf8(units);
    // The round trip finds what was replaced: a lone surrogate becomes U+FFFD in text, so encoding
    // it again gives a different unit. A U+FFFD that was really in the file still counts as exact.
    exact = bytes.size() % 2 == 0 && Utf8ToUtf16(text) == units;
    return text;
}

// UTF-8 text as UTF-16 bytes; nothing when the text is not exact UTF-8.
std::optional<std::string> EncodeUtf16(const std::string& text, bool bigEndian) {
    const std::u16string units = Utf8ToUtf16(text);
    // Invalid UTF-8 turns into U+FFFD on the way in and comes back as other bytes, so the
    // comparison catches it.
    if (Utf16ToUtf8(units) != text) return std::nullopt;
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (const char16_t unit : units) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

}  // namespace

// Bytes from 0x80 up pass unchanged, so multi-byte UTF-8 stays whole and names that differ only in
// the case of accented letters stay distinct.
std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// The result points into the argument's storage. A carriage return is not a blank here.
std::string_view TrimBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

IniDocument::IniDocument(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Mark)) {
        m_encoding = Encoding::kUtf8Bom;
        bytes.remove_prefix(kUtf8Mark.size());
    } else if (bytes.starts_with(kUtf16LeMark) || bytes.starts_with(kUtf16BeMark)) {
        const bool bigEndian = bytes.starts_with(kUtf16BeMark);
        m_encoding = bigEndian ? Encoding::kUtf16Be : Encoding::kUtf16Le;
        ParseLines(DecodeUtf16(bytes.substr(2), bigEndian, m_exact));
        return;
    }
    ParseLines(bytes);
}

void IniDocument::ParseLines(std::string_view text) {
    bool eolKnown = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const bool crlf = !line.empty() && line.back() == '\r';
        if (crlf) line.remove_suffix(1);
        // The first line break sets the ending that Serialise puts after every line; a text
        // without one keeps "\n".
        if (!eolKnown && end != std::string_view::npos) {
            m_eol = crlf ? "\r\n" : "\n";
            eolKnown = true;
        }
        m_lines.push_back(Line{std::string(line)});
    }
    Reindex();
}

std::optional<std::string> IniDocument::Serialise() const {
    std::string text;
    for (const Line& line : m_lines) {
        text += line.text;
        text += m_eol;
    }
    switch (m_encoding) {
        case Encoding::kUtf8:
            return text;
        case Encoding::kUtf8Bom:
            return std::string(kUtf8Mark) + text;
        case Encoding::kUtf16Le:
        case Encoding::kUtf16Be: {
            if (!m_exact) return std::nullopt;
            const bool bigEndian = m_encoding == Encoding::kUtf16Be;
            std::optional<std::string> bytes = EncodeUtf16(text, bigEndian);
            if (bytes) bytes->insert(0, bigEndian ? kUtf16BeMark : kUtf16LeMark);
            return bytes;
        }
    }
    return std::nullopt;
}

void IniDocument::Reindex() {
    m_sections.clear();
    m_sectionIndex.clear();
    SectionInfo* current = nullptr;
    bool currentIsFirst = false;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        Line& line = m_lines[i];
        // An edit may have changed what this line is, so the results of the previous pass are
        // cleared first.
        line.kind = LineKind::kOther;
        line.name.clear();
        line.value.clear();
        const std::string_view text = TrimBlanks(line.text);
        if (text.empty() || text.front() == ';') continue;
        if (text.front() == '[') {
            const size_t close = text.find(']');
            // A header with no closing bracket starts no section; entries below it still belong to
            // the section before.
            if (close == std::string_view::npos) continue;
            line.kind = LineKind::kSection;
            line.name = std::string(TrimBlanks(text.substr(1, close - 1)));
            const std::string lower = LowerAscii(line.name);
            auto found = m_sectionIndex.find(lower);
            if (found == m_sectionIndex.end()) {
                found = m_sectionIndex.emplace(lower, m_sections.size()).first;
                m_sections.emplace_back();
                m_sections.back().name = line.name;
                m_sections.back().firstHeaderLine = i;
                m_sections.back().firstLastLine = i;
                currentIsFirst = true;
            } else {
                currentIsFirst = false;
            }
            // emplace_back may have moved the sections, so the pointer is taken again after each
            // header.
            current = &m_sections[found->second];
            continue;
        }
        if (current == nullptr) continue;
        const size_t equals = text.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = TrimBlanks(text.substr(0, equals));
        if (key.empty()) continue;
        line.kind = LineKind::kEntry;
        line.name = std::string(key);
        line.value = std::string(TrimBlanks(text.substr(equals + 1)));
        current->entryLines.push_back(i);
        if (currentIsFirst) current->firstLastLine = i;
        // emplace refuses a key already present, so a duplicate neither replaces the first line
        // nor appears twice in keyOrder.
        if (current->keys.emplace(LowerAscii(key), i).second) current->keyOrder.push_back(line.name);
    }
}

const IniDocument::SectionInfo* IniDocument::FindSection(std::string_view section) const {
    const auto found = m_sectionIndex.find(LowerAscii(TrimBlanks(section)));
    return found == m_sectionIndex.end() ? nullptr : &m_sections[found->second];
}

const std::string* IniDocument::Find(std::string_view section, std::string_view key) const {
    const SectionInfo* info = FindSection(section);
    if (info == nullptr) return nullptr;
    const auto found = info->keys.find(LowerAscii(TrimBlanks(key)));
    return found == info->keys.end() ? nullptr : &m_lines[found->second].value;
}

bool IniDocument::HasSection(std::string_view section) const {
    return FindSection(section) != nullptr;
}

std::vector<std::string> IniDocument::SectionNames() const {
    std::vector<std::string> names;
    names.reserve(m_sections.size());
    for (const SectionInfo& info : m_sections) names.push_back(info.name);
    return names;
}

std::vector<std::string> IniDocument::KeyNames(std::string_view section) const {
    const SectionInfo* info = FindSection(section);
    return info == nullptr ? std::vector<std::string>{} : info->keyOrder;
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    const SectionInfo* info = FindSection(section);
    if (info == nullptr) {
        // A blank line separates the new section from the text above, unless the file is empty or
        // already ends in one.
        if (!m_lines.empty() && !TrimBlanks(m_lines.back().text).empty()) m_lines.push_back(Line{});
        m_lines.push_back(Line{"[" + std::string(section) + "]"});
        m_lines.push_back(Line{std::string(key) + "=" + std::string(value)});
    } else if (const auto found = info->keys.find(LowerAscii(key)); found != info->keys.end()) {
        // The line is rebuilt, so blanks around '=' go: setting Key to 2 on "Key = 1" leaves
        // "Key=2".
        Line& line = m_lines[found->second];
        line.text = line.name + "=" + std::string(value);  // the key keeps its spelling in the file
    } else {
        // Right after the last entry, so comments and blank lines that close the section stay
        // below the new line.
        const size_t at = info->firstLastLine + 1;
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at),
                       Line{std::string(key) + "=" + std::string(value)});
    }
    Reindex();
}

bool IniDocument::DeleteKey(std::string_view section, std::string_view key) {
    const SectionInfo* info = FindSection(section);
    if (info == nullptr) return false;
    const std::string lower = LowerAscii(TrimBlanks(key));
    std::vector<bool> drop(m_lines.size(), false);
    bool any = false;
    // Duplicates must go too: with just the first removed, Reindex would make the next one the
    // key's value.
    for (size_t i : info->entryLines) {
        if (LowerAscii(m_lines[i].name) == lower) drop[i] = any = true;
    }
    if (!any) return false;
    size_t i = 0;
    // The counter matches lines to flags by order of visit and is captured by reference, so a
    // copied predicate shares it.
    std::erase_if(m_lines, [&](const Line&) { return drop[i++]; });
    Reindex();
    return true;
}

bool IniDocument::DeleteSection(std::string_view section) {
    const std::string lower = LowerAscii(TrimBlanks(section));
    if (m_sectionIndex.find(lower) == m_sectionIndex.end()) return false;
    // Every occurrence goes, from its header up to the next header, comments and blank lines with it.
    std::vector<Line> kept;
    kept.reserve(m_lines.size());
    bool inside = false;
    for (Line& line : m_lines) {
        // Lines above the first header are kept, since inside starts false; a header of another
        // name switches it off again.
        if (line.kind == LineKind::kSection) inside = LowerAscii(line.name) == lower;
        if (!inside) kept.push_back(std::move(line));
    }
    m_lines = std::move(kept);
    Reindex();
    return true;
}

// A ']' would close the header early: "a]b" would be read back as "a".
bool IniDocument::IsValidSection(std::string_view section) {
    section = TrimBlanks(section);
    return !section.empty() && section.find_first_of("]\r\n") == std::string_view::npos;
}

// An '=' would end the key early: "a=b" set to 1 would read back as key "a" with value "b=1".
bool IniDocument::IsValidKey(std::string_view key) {
    key = TrimBlanks(key);
    return !key.empty() && key.front() != ';' && key.front() != '[' &&
           key.find_first_of("=\r\n") == std::string_view::npos;
}

// '=' and ';' are allowed, because Reindex splits at the first '=' and looks for ';' only at the
// start of a line. An empty value passes as well.
bool IniDocument::IsValidValue(std::string_view value) {
    return value.find_first_of("\r\n") == std::string_view::npos;
}

}  // namespace platform
