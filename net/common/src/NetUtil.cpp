/*
 * Collects helpers for tick comparison, optional tracing, folders and text. Module names, folder
 * listing and pruning are delegated to the platform layer, and its file entries are converted to
 * DirEntry here. Tracing goes to stderr and is switched by an environment variable.
 */
#include "netcommon/NetUtil.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/FolderFiles.h"
#include "platform/Paths.h"
#include "platform/Time.h"

namespace netcommon {

bool HasTickElapsed(DWORD nStoredTick, DWORD nMs) {
    const DWORD now = GetTickCount();
    const DWORD elapsed = now >= nStoredTick ? now - nStoredTick : (0xFFFFFFFFu - nStoredTick) + now;
    return elapsed >= nMs;
}

bool IsDebugTraceOn() {
    // The environment is read on the first call only; changing the variable later has no effect.
    static const bool enabled = std::getenv("ORVANE_NET_TRACE") != nullptr;
    return enabled;
}

void DebugTrace(const char* format, ...) {
    if (!IsDebugTraceOn()) return;
    char text[512];
    va_list args;
    // Text beyond 511 characters is cut off by vsnprintf, which still terminates it.
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::fprintf(stderr, "%s\r\n", text);
}

std::string GetModuleBaseName() {
    return platform::ModuleBaseName();
}

std::string GetAppDir() {
    return platform::ModuleFolder();
}

bool CreateDirectories(const std::string& path) {
    std::string p = path;
    ReplaceChar(p, '\\', '/');
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (p.empty()) return false;
    struct stat st {};
    if (stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    const size_t slash = p.rfind('/');
    // mkdir makes a single level, so the parents come first: for a/b/c the recursion handles a,
    // then a/b. The slash > 0 test ends it below the root.
    if (slash != std::string::npos && slash > 0) CreateDirectories(p.substr(0, slash));
    mkdir(p.c_str(), 0755);
    return false;
}

std::vector<DirEntry> ListFiles(const std::string& folder, uint64_t* total) {
    std::vector<DirEntry> files;
    for (const platform::FolderFile& file : platform::ListFolderFiles(folder, total)) {
        DirEntry entry;
        entry.path = file.path;
        // Clamped instead of wrapped: a 5 GiB file is listed as 4294967295 bytes, where a plain
        // cast would show 1 GiB.
        entry.sizeBytes = static_cast<uint32_t>(std::min<uint64_t>(file.nSizeBytes, UINT32_MAX));
        entry.modified = file.nModifiedNs / 1000000000;
        files.push_back(std::move(entry));
    }
    return files;
}

void PruneFiles(const std::string& folder, uint32_t nMiB) {
    platform::PruneFolder(folder, nMiB);
}

void ReplaceChar(std::string& text, char from, char to) {
    std::replace(text.begin(), text.end(), from, to);
}

}  // namespace netcommon
