#pragma once

// INI profile functions with Windows semantics: section and key names compare without regard to case;
// a missing file, section or key yields the default; integers parse a leading (optionally signed) decimal
// number after leading blanks ("  42abc" reads 42, no digits reads 0); a write creates the file (and its
// folder) and replaces it atomically (temporary file, then rename), so a crash never leaves half a file.
// Text is stored as given (UTF-8 for the project's own files); a UTF-16 file (after its byte-order mark) reads
// as UTF-8 and is written back in UTF-16, and a write that could not keep it exact is refused. Only regular
// files of at most 32 MiB are read: anything else reads as defaults, refuses writes and is reported once
// (platform/Diagnostics.h). Paths may use "\" separators.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WinTypes.h"

// Copies the value (or the default, less its trailing blanks) into out, truncated to size - 1 bytes and
// NUL-terminated; returns the number of bytes copied without the NUL. A value in matching single or double
// quotes is returned without them. A null key copies the section's key names (each NUL-terminated, a second
// NUL at the end); a null section copies the section names the same way. When a name list does not fit, it is
// cut, still ends in two NULs, and the result is size - 2.
DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* out, DWORD size,
                              const char* file);
// The leading number of the value; the default when the key is missing or its value empty.
UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* file);
// The section names as GetPrivateProfileString with a null section gives them.
DWORD GetPrivateProfileSectionNames(char* out, DWORD size, const char* file);
// A null value deletes the key; a null key deletes the section. Returns FALSE when the file cannot be written
// or when the texts would change the file's structure (a line break anywhere, ']' in a section name, '=' in a
// key, a key starting with ';' or '[', an empty name). Deleting what does not exist succeeds.
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file);

namespace platform {

// The same semantics with std::string in and out.
std::string ProfileGetString(const std::string& file, const std::string& section, const std::string& key,
                             const std::string& defaultValue = {});
int ProfileGetInt(const std::string& file, const std::string& section, const std::string& key, int defaultValue);
bool ProfileWriteString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value);
bool ProfileWriteInt(const std::string& file, const std::string& section, const std::string& key, int value);
bool ProfileDeleteKey(const std::string& file, const std::string& section, const std::string& key);
bool ProfileDeleteSection(const std::string& file, const std::string& section);
std::vector<std::string> ProfileSectionNames(const std::string& file);
std::vector<std::string> ProfileKeyNames(const std::string& file, const std::string& section);

class IniDocument;

// INI text held in memory (a copy built into the program), read by the rules of the file functions.
class CProfileText {
public:
    explicit CProfileText(std::string_view bytes);
    ~CProfileText();
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue = {}) const;
    std::vector<std::string> KeyNames(const std::string& section) const;

private:
    std::shared_ptr<const IniDocument> m_document;
};

}  // namespace platform
