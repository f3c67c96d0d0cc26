#pragma once

// 8-bit text. The process has one "ANSI code page" (default GBK, as servers send it); records that cross
// libraries carry text in it. Conversion to and from UTF-8 and UTF-16 goes through iconv; bytes that do not
// convert are replaced, never dropped silently into a crash.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// iconv name: "GBK", "CP1252", "UTF-8" ... A name iconv does not know leaves the setting unchanged.
void SetAnsiCodePage(const std::string& iconvName);
std::string AnsiCodePage();

std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);
std::u16string AnsiToUtf16(std::string_view ansi);
std::string Utf16ToAnsi(std::u16string_view utf16);
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// Text of a fixed field: the bytes up to the first NUL or the field's end.
std::string_view FieldText(const void* field, size_t fieldSize);

// Copies text in the ANSI code page into a fixed field of capacity bytes, always NUL-terminated, cutting
// at a character boundary so no multi-byte character is split. Returns the number of bytes copied.
size_t CopyAnsiBounded(char* field, size_t capacity, std::string_view ansi);
// The same for UTF-8 text into a UTF-8 field.
size_t CopyUtf8Bounded(char* field, size_t capacity, std::string_view utf8);

}  // namespace platform
