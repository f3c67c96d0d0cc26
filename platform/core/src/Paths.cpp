#include "platform/Paths.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace platform {
namespace {

// A file-name component longer than this cannot be created on Linux file systems.
constexpr size_t kMaxNameBytes = 255;

std::string FolderOf(const std::string& file) {
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string("./") : file.substr(0, slash + 1);
}

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr &&
        result->pw_dir != nullptr)
        return result->pw_dir;
    return "/tmp";
}

// An XDG base folder: the variable when it holds an absolute path (relative ones are ignored, as the XDG rules
// say), else the fallback under the home folder.
std::string XdgFolder(const char* variable, const char* fallbackUnderHome) {
    if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') return WithSlash(value);
    return WithSlash(HomeFolder() + "/" + fallbackUnderHome);
}

// Components of a normalised path with "." dropped and ".." taking away the component before it (never the
// root); a leading ".." of a relative path stays.
std::vector<std::string_view> LexicalComponents(std::string_view path) {
    std::vector<std::string_view> parts;
    const bool absolute = !path.empty() && path.front() == '/';
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else if (!absolute) {
                parts.push_back(part);
            }
            continue;
        }
        parts.push_back(part);
    }
    return parts;
}

// base + name made safe, as one of the user's own; empty without a base or when it cannot be had.
std::string PrivateSubFolder(const std::string& base, std::string_view name) {
    if (base.empty()) return {};
    const std::string folder = base + SafeNameComponent(name) + "/";
    return PrivateFolder(folder) ? folder : std::string();
}

}  // namespace

std::string ModuleFolder() {
    // Kept until the process ends: log writers of other singletons ask for it during exit.
    static const std::string* folder = [] {
        std::error_code ec;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) return new std::string(FolderOf(exe.string()));
        return new std::string(WithSlash(std::filesystem::current_path(ec).string()));
    }();
    return *folder;
}

std::string ModuleBaseName() {
    static const std::string* name = [] {
        std::error_code ec;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        return new std::string(ec ? std::string("unknown") : exe.stem().string());
    }();
    return *name;
}

std::string LibraryFolder(const void* addressInLibrary) {
    Dl_info info{};
    if (addressInLibrary == nullptr || dladdr(addressInLibrary, &info) == 0 || info.dli_fname == nullptr ||
        info.dli_fname[0] == '\0')
        return ModuleFolder();
    char resolved[PATH_MAX];
    if (realpath(info.dli_fname, resolved) == nullptr) return ModuleFolder();
    return FolderOf(resolved);
}

std::string AppDataFolder() {
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string ConfigFolder() {
    return XdgFolder("XDG_CONFIG_HOME", ".config");
}

bool PrivateFolder(const std::string& folder) {
    std::string path = NormalisePath(folder);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path.empty()) return false;
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    // Opened without following a link, so the checks are of the folder itself and not of what a link names.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool own = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
    // A folder others could write into may hold their files or links under the names about to be used.
    if (own && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) own = false;
    if (own && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) own = ::fchmod(fd, 0700) == 0;
    ::close(fd);
    return own;
}

std::string UserTempFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/') {
        // The runtime folder is the user's alone (as its rules ask) or it is not used.
        struct stat st {};
        if (::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
            (st.st_mode & (S_IRWXG | S_IRWXO)) == 0) {
            const std::string folder = WithSlash(runtime) + "orvane/";
            if (PrivateFolder(folder)) return folder;
        }
    }
    return UserCacheFolder();
}

std::string UserTempSubFolder(std::string_view name) {
    return PrivateSubFolder(UserTempFolder(), name);
}

std::string UserCacheFolder() {
    const std::string cache = XdgFolder("XDG_CACHE_HOME", ".cache");
    const std::string folder = cache + "orvane/";
    if (EnsureFolder(cache) && PrivateFolder(folder)) return folder;
    return {};
}

std::string UserCacheSubFolder(std::string_view name) {
    return PrivateSubFolder(UserCacheFolder(), name);
}

std::string NormalisePath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (c == '\\') c = '/';
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out += c;
    }
    return out;
}

std::string SafeNameComponent(std::string_view text) {
    std::string name;
    name.reserve(text.size());
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        name += (c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7F) ? '_' : c;
    }
    // Leading dots would make "." or "..", or hide the file.
    for (char& c : name) {
        if (c != '.') break;
        c = '_';
    }
    if (name.size() > kMaxNameBytes) {
        size_t cut = kMaxNameBytes;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;  // keep UTF-8 whole
        name.resize(cut);
    }
    if (name.empty()) name = "_";
    return name;
}

bool IsInsideFolder(std::string_view folder, std::string_view path) {
    const std::string normalFolder = NormalisePath(folder);
    const std::string normalPath = NormalisePath(path);
    if (normalFolder.empty() || normalPath.empty()) return false;
    if ((normalFolder.front() == '/') != (normalPath.front() == '/')) return false;
    const auto base = LexicalComponents(normalFolder);
    const auto full = LexicalComponents(normalPath);
    if (full.size() <= base.size()) return false;
    for (size_t i = 0; i < base.size(); ++i) {
        if (base[i] != full[i]) return false;
    }
    // A relative folder that climbs ("../x") cannot be compared lexically.
    for (std::string_view part : full) {
        if (part == "..") return false;
    }
    return true;
}

bool EnsureFolder(const std::string& folder) {
    const std::string normal = NormalisePath(folder);
    if (normal.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(normal, ec);
    return std::filesystem::is_directory(normal, ec);
}

}  // namespace platform
