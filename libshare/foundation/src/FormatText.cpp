/*
 * Formats printf-style text in two passes, one to measure and one to write.
 */
#include "foundation/FormatText.h"

#include <cstdarg>
#include <cstdio>

int CFormatText::Format(const char* format, ...) {
    if (format == nullptr) return -1;
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) {
        va_end(args);
        return -1;
    }
    // Built aside, so an argument may point into the current m_text, and a failed measuring pass
    // leaves that text unchanged.
    std::string text(static_cast<size_t>(n), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    m_text = std::move(text);
    return n;
}
