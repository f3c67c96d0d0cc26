#include "netcommon/NetUtil.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/Time.h"

namespace netcommon {

bool HasTickElapsed(DWORD nStoredTick, DWORD nMs) {
    const DWORD now = GetTickCount();
    const DWORD elapsed = now >= nStoredTick ? now - nStoredTick : (0xFFFFFFFFu - nStoredTick) + now;
    return elapsed >= nMs;
}

void DebugTrace(const char* format, ...) {
    static const bool enabled = std::getenv("ORVANE_NET_TRACE") != nullptr;
    if (!enabled) return;
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::fprintf(stderr, "%s\r\n", text);
}

std::string GetModuleBaseName() {
    static const std::string name = [] {
        std::error_code ec;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        return ec ? std::string("unknown") : exe.stem().string();
    }();
    return name;
}

std::string GetAppDir() {
    static const std::string folder = [] {
        Dl_info info{};
        if (dladdr(reinterpret_cast<const void*>(&GetAppDir), &info) != 0 && info.dli_fname != nullptr) {
            std::error_code ec;
            std::filesystem::path file = std::filesystem::canonical(info.dli_fname, ec);
            if (ec) file = info.dli_fname;
            return file.parent_path().string() + "/";
        }
        return std::string("./");
    }();
    return folder;
}

bool CreateDirectories(const std::string& path) {
    std::string p = path;
    ReplaceChar(p, '\\', '/');
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (p.empty()) return false;
    struct stat st {};
    if (stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    const size_t slash = p.rfind('/');
    if (slash != std::string::npos && slash > 0) CreateDirectories(p.substr(0, slash));
    mkdir(p.c_str(), 0755);
    return false;
}

std::vector<DirEntry> ListFiles(const std::string& folder, uint64_t* total) {
    std::vector<DirEntry> files;
    uint64_t sum = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code fe;
        if (!entry.is_regular_file(fe)) continue;
        struct stat st {};
        if (stat(entry.path().c_str(), &st) != 0) continue;
        DirEntry e;
        e.path = entry.path().string();
        e.sizeBytes = static_cast<uint32_t>(st.st_size);
        e.modified = st.st_mtime;
        // Insert after every file with the same or an older stamp.
        auto at = std::upper_bound(files.begin(), files.end(), e,
                                   [](const DirEntry& a, const DirEntry& b) { return a.modified < b.modified; });
        files.insert(at, e);
        sum += e.sizeBytes;
    }
    if (total != nullptr) *total = sum;
    return files;
}

void PruneFiles(const std::string& folder, uint32_t nMiB) {
    const uint64_t limit = static_cast<uint64_t>(nMiB) * 1048576u;
    uint64_t total = 0;
    const std::vector<DirEntry> files = ListFiles(folder, &total);
    for (const DirEntry& e : files) {
        if (total < limit) break;
        if (unlink(e.path.c_str()) == 0) total -= e.sizeBytes;
    }
}

void ReplaceChar(std::string& text, char from, char to) {
    std::replace(text.begin(), text.end(), from, to);
}

}  // namespace netcommon
