/*
 * Puts a fuzz input's bytes on disk for code that reads files by path. Folder() creates the
 * directory and the path list on first use, WriteFile() adds each path to the list, and
 * RemoveFiles() works through it. RemoveFiles() therefore needs an earlier Folder() or WriteFile()
 * call.
 */
#include "ScratchFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/Profile.h"

namespace scratch {
namespace {

// Never freed: the exit handler still needs it after static objects are gone.
std::string* g_folder = nullptr;
std::vector<std::string>* g_written = nullptr;

void RemoveFolder() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing, as an exception leaving an exit
    // handler would terminate the process.
    std::filesystem::remove_all(*g_folder, ignored);
}

}  // namespace

const std::string& Folder() {
    if (g_folder == nullptr) {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvane-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        g_folder = new std::string(pattern + "/");
        g_written = new std::vector<std::string>;
        g_written->reserve(16);
        std::atexit(RemoveFolder);
    }
    return *g_folder;
}

std::string WriteFile(const std::string& name, std::string_view bytes) {
    const std::string path = Folder() + name;
    // A name may contain folders: "app/Lang.ini" needs "app" made first.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ::unlink(path.c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) std::abort();
    // write() may take only part of the bytes, so each pass resumes at the first unwritten one.
    for (size_t at = 0; at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n <= 0) std::abort();
        at += static_cast<size_t>(n);
    }
    ::close(fd);
    g_written->push_back(path);
    return path;
}

void RemoveFiles() {
    for (const std::string& path : *g_written) {
        ::unlink(path.c_str());
        platform::ProfileGetString(path, "", "", "");  // a missing file leaves the cache
    }
    g_written->clear();
}

}  // namespace scratch
