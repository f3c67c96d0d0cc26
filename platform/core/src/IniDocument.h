#pragma once

// The text of one INI file, kept line by line so that an edit rewrites only the lines it touches and leaves
// comments, blank lines and the order of everything else as they were.
//
// Reading rules (those of the Windows profile functions): a section starts at a line "[name]"; an entry is a
// line "key=value" inside a section; names compare without regard to ASCII case; names and values are trimmed
// of blanks; lines starting with ';' and lines before the first section are ignored. Sections that appear
// more than once read as one (the first entry of a key wins), so a delete removes every occurrence.
//
// Encodings: UTF-8 with or without its byte-order mark, and UTF-16 in either byte order after its mark. Names
// and values are UTF-8 in memory whatever the file holds; a write keeps the file's encoding and mark.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

class IniDocument {
public:
    IniDocument() = default;
    // Parses any bytes; nothing is rejected (a line that is neither a section nor an entry is kept and skipped).
    explicit IniDocument(std::string_view bytes);

    // The file's bytes in its own encoding. Nothing when the text cannot be written in that encoding without
    // loss (a UTF-16 file that did not decode exactly, or UTF-16 with a name or value that is not UTF-8):
    // such a file is never written.
    std::optional<std::string> Serialise() const;

    // The trimmed value of the key, or nullptr when the section or key is missing.
    const std::string* Find(std::string_view section, std::string_view key) const;
    bool HasSection(std::string_view section) const;
    // Names as first spelled in the file, each once, in file order.
    std::vector<std::string> SectionNames() const;
    std::vector<std::string> KeyNames(std::string_view section) const;

    // Edits. Set replaces the first entry of the key or adds one at the end of the section (adding the
    // section at the end of the file when missing). The caller has validated the texts (see IsValid*).
    void Set(std::string_view section, std::string_view key, std::string_view value);
    // Both return true when something was removed.
    bool DeleteKey(std::string_view section, std::string_view key);
    bool DeleteSection(std::string_view section);

    // Texts that can be written without changing the file's structure: no line breaks, a section without
    // ']', a key without '=' that does not start like a comment or a section; names not empty after trimming.
    static bool IsValidSection(std::string_view section);
    static bool IsValidKey(std::string_view key);
    static bool IsValidValue(std::string_view value);

private:
    enum class LineKind { kOther, kSection, kEntry };
    struct Line {
        explicit Line(std::string lineText = {}) : text(std::move(lineText)) {}
        std::string text;
        LineKind kind = LineKind::kOther;
        std::string name;   // section or key name, trimmed, as spelled
        std::string value;  // entry value, trimmed
    };
    struct SectionInfo {
        std::string name;                              // first spelling
        std::vector<size_t> entryLines;                // every entry line of every occurrence, file order
        std::unordered_map<std::string, size_t> keys;  // lower-case key -> line of its first entry
        std::vector<std::string> keyOrder;             // first spellings, file order
        size_t firstHeaderLine = 0;
        size_t firstLastLine = 0;  // last entry line of the first occurrence (or its header)
    };

    enum class Encoding { kUtf8, kUtf8Bom, kUtf16Le, kUtf16Be };

    void ParseLines(std::string_view text);
    void Reindex();
    const SectionInfo* FindSection(std::string_view section) const;

    std::vector<Line> m_lines;
    std::vector<SectionInfo> m_sections;
    std::unordered_map<std::string, size_t> m_sectionIndex;  // lower-case name -> m_sections index
    Encoding m_encoding = Encoding::kUtf8;
    bool m_exact = true;  // the file decoded without loss
    std::string m_eol = "\n";
};

// ASCII lower case, the comparison the profile functions use for names.
std::string LowerAscii(std::string_view text);
std::string_view TrimBlanks(std::string_view text);

}  // namespace platform
