#pragma once

namespace streamora {

// Writes a line to the library's log writer, named "streamora" before the line. Never throws: when memory runs
// out the line is lost (exports log on their way and must not fail for a log line).
void MediaLog(int nLevel, const char* pszFormat, ...) noexcept __attribute__((format(printf, 2, 3)));

}  // namespace streamora
