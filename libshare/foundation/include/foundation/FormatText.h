#pragma once

#include <string>

// An 8-bit text built printf-style; the buffer always holds the whole result.
class CFormatText {
public:
    CFormatText() = default;
    explicit CFormatText(std::string text) : m_text(std::move(text)) {}

    // Returns the length of the result, or -1 for a null format (the holder is then unchanged).
    int Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const char* GetText() const { return m_text.c_str(); }
    const std::string& Str() const { return m_text; }

private:
    std::string m_text;
};
