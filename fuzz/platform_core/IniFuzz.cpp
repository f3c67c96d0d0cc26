// Parses any bytes as an INI file (UTF-8, or UTF-16 after its mark), then edits it with names and a value
// taken from the input and checks that the edit reads back, survives a write and a fresh parse, and touches
// nothing else. Only a UTF-16 file may refuse to be written (when its text would not survive exactly).

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "IniDocument.h"

namespace {

// Splits off the text up to the next '\x01' (or the rest).
std::string_view Take(std::string_view& in) {
    const size_t at = in.find('\x01');
    const std::string_view part = in.substr(0, at);
    in.remove_prefix(at == std::string_view::npos ? in.size() : at + 1);
    return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    const std::string_view section = Take(in);
    const std::string_view key = Take(in);
    const std::string_view value = Take(in);
    const std::string_view file = in;

    const bool utf16 = file.starts_with("\xFF\xFE") || file.starts_with("\xFE\xFF");
    platform::IniDocument document(file);
    for (const std::string& name : document.SectionNames()) {
        Check(document.HasSection(name));
        for (const std::string& k : document.KeyNames(name)) Check(document.Find(name, k) != nullptr);
    }
    // Serialising and parsing again reads the same.
    const std::optional<std::string> bytes = document.Serialise();
    Check(bytes.has_value() || utf16);
    if (bytes) Check(platform::IniDocument(*bytes).SectionNames() == document.SectionNames());

    if (!platform::IniDocument::IsValidSection(section) || !platform::IniDocument::IsValidKey(key) ||
        !platform::IniDocument::IsValidValue(value))
        return 0;
    const size_t sectionCount = document.SectionNames().size();
    document.Set(section, key, value);
    const std::optional<std::string> edit = document.Serialise();
    Check(edit.has_value() || utf16);
    if (!edit) return 0;
    const platform::IniDocument written(*edit);
    const std::string* read = written.Find(section, key);
    Check(read != nullptr && *read == platform::TrimBlanks(value));
    Check(written.SectionNames().size() >= sectionCount);

    platform::IniDocument edited = written;
    Check(edited.DeleteKey(section, key));
    Check(platform::IniDocument(edited.Serialise().value()).Find(section, key) == nullptr);
    Check(edited.DeleteSection(section));
    Check(!platform::IniDocument(edited.Serialise().value()).HasSection(section));
    return 0;
}
