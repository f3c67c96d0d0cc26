#pragma once

// Time, trace, folder and file helpers of the network libraries.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace netcommon {

// True when at least nMs have passed since nStoredTick on GetTickCount's clock; a wrap of the 32-bit
// counter counts as (2^32 - 1) - stored + now.
bool HasTickElapsed(DWORD nStoredTick, DWORD nMs);

// The debugger-output trace: at most 511 characters per entry, written to stderr only when the environment
// variable ORVANE_NET_TRACE is set (the stand-in for a debugger's output window).
void DebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Whether DebugTrace writes: a caller tracing thousands of entries asks once, before making their texts.
bool IsDebugTraceOn();

// The running program's file name without folder and extension.
std::string GetModuleBaseName();
// The running program's folder (beside which "Log" and "LOG.INI" lie, for the libraries too), with a trailing
// '/'.
std::string GetAppDir();

// True when the folder exists; otherwise creates its missing parents, then the folder itself, and returns
// false ("\" separators are accepted).
bool CreateDirectories(const std::string& path);

struct DirEntry {
    std::string path;
    uint32_t sizeBytes = 0;
    int64_t modified = 0;  // seconds since the epoch of the last write
};
// Every regular file of the folder, oldest first (a file with the same stamp as listed ones goes after
// them); the sizes are summed into total.
std::vector<DirEntry> ListFiles(const std::string& folder, uint64_t* total);
// Deletes files oldest first while the folder holds at least nMiB x 1048576 bytes; a file that cannot be
// deleted is skipped.
void PruneFiles(const std::string& folder, uint32_t nMiB);

void ReplaceChar(std::string& text, char from, char to);

}  // namespace netcommon
