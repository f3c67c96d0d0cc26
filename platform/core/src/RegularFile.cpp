/*
 * Opens and reads files under a size limit and refuses whatever is not a regular file.
 * OpenRegularFile checks the open descriptor rather than the path, so the file that was checked is
 * the file that is read. ReadRegularFile builds on it, loads the content into a string and closes
 * the descriptor.
 */
#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

FileRead OpenRegularFile(const std::string& path, uint64_t nLimitBytes, int* fd, uint64_t* size) {
    // O_NONBLOCK: opening a FIFO without a writer would wait for one.
    *fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (*fd < 0) return errno == ENOENT || errno == ENOTDIR ? FileRead::kMissing : FileRead::kUnreadable;
    struct stat st {};
    FileRead result = FileRead::kRead;
    if (::fstat(*fd, &st) != 0)
        result = FileRead::kUnreadable;
    else if (!S_ISREG(st.st_mode))
        result = FileRead::kNotRegular;
    else if (static_cast<uint64_t>(st.st_size) > nLimitBytes)
        result = FileRead::kTooLarge;
    // After a refusal the caller has nothing to close and size is left untouched; after kRead the
    // descriptor is the caller's to close.
    if (result != FileRead::kRead) {
        ::close(*fd);
        *fd = -1;
    } else if (size != nullptr) {
        *size = static_cast<uint64_t>(st.st_size);
    }
    return result;
}

FileRead ReadRegularFile(const std::string& path, uint64_t nLimitBytes, std::string* out) {
    out->clear();
    int fd = -1;
    uint64_t size = 0;
    FileRead result = OpenRegularFile(path, nLimitBytes, &fd, &size);
    if (result != FileRead::kRead) return result;
    // The size checked at opening bounds the read, so a file that grows meanwhile cannot exceed
    // the limit.
    out->resize(static_cast<size_t>(size));
    size_t done = 0;
    while (done < out->size()) {
        const ssize_t n = ::read(fd, out->data() + done, out->size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result = FileRead::kUnreadable;
            break;
        }
        if (n == 0) break;  // the file shrank while being read: what is there
        done += static_cast<size_t>(n);
    }
    out->resize(result == FileRead::kRead ? done : 0);
    ::close(fd);
    return result;
}

}  // namespace platform
