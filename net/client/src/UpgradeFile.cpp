#include "UpgradeFile.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstring>
#include <vector>

#include "netcommon/Wire.h"
#include "platform/Paths.h"

namespace linkara {

namespace {

constexpr char kBaseNamePattern[] = "QRV2608_D2011061301D2012051501D2012071201D2012071371.up";
constexpr size_t kBaseNamePatternLength = sizeof kBaseNamePattern - 1;  // 55
constexpr char kPatternPrefix[] = "QRV2608_";
constexpr char kPatternSuffix[] = ".up";
constexpr size_t kNameChars = 31;

// Reads up to n bytes of the head (missing bytes zero) and the file's size; false when it cannot be opened or
// is no regular file (a pipe or a device would block the caller or never end).
bool ReadHead(const char* path, size_t n, std::vector<uint8_t>* head, size_t* got, int64_t* size) {
    head->assign(n, 0);
    *got = 0;
    *size = 0;
    const int fd = OpenRegularFile(path);
    if (fd < 0) return false;
    struct stat st {};
    ::fstat(fd, &st);
    *size = static_cast<int64_t>(st.st_size);
    ssize_t read;
    do {
        read = ::pread(fd, head->data(), n, 0);
    } while (read < 0 && errno == EINTR);
    *got = read > 0 ? static_cast<size_t>(read) : 0;
    ::close(fd);
    return true;
}

void SetName(UpgradeFileInfo* out, const std::string& name) {
    netcommon::CopyBounded(out->szName, sizeof out->szName, name.substr(0, kNameChars));
}

// The base name (31 characters at most) without its last 4 characters, then "_" and the size.
std::string NameBySize(const std::string& baseName, uint32_t size) {
    std::string name = baseName.substr(0, kNameChars);
    name.resize(name.size() > 4 ? name.size() - 4 : 0);
    name += "_" + std::to_string(size);
    return name.substr(0, kNameChars);
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

int OpenRegularFile(const char* path) {
    if (path == nullptr) return -1;
    // Opened without waiting (a pipe's open waits for a writer), then kept only when it is a regular file.
    const int fd = ::open(platform::NormalisePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::string UpgradeBaseName(std::string_view path) {
    size_t cut = path.rfind('\\');
    if (cut == std::string_view::npos) cut = path.rfind('/');
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

void WriteUpgradeFileInfo(uint8_t* out, const UpgradeFileInfo& info) {
    netcommon::WriteText(out, 32, std::string_view(info.szName, strnlen(info.szName, sizeof info.szName)), 31);
    netcommon::WriteU32(out + 32, static_cast<uint32_t>(info.nType));
    netcommon::WriteU32(out + 36, static_cast<uint32_t>(info.nFileSize));
}

bool FitsUploadSize(int64_t size) {
    return size >= 0 && size <= static_cast<int64_t>(UINT32_MAX);
}

bool RecogniseUpgradeFile(const char* path, UpgradeFileInfo* out) {
    std::memset(out, 0, sizeof *out);
    const std::string text = path != nullptr ? path : "";
    const std::string baseName = UpgradeBaseName(text);
    std::vector<uint8_t> head;
    size_t got = 0;
    int64_t size = 0;

    // 1. A firmware head of 92 bytes with a known first word.
    ReadHead(text.c_str(), 92, &head, &got, &size);
    if (!FitsUploadSize(size)) return false;
    // The size field is 32 bits wide; a size of 2 GiB or more is sent (and named) as its unsigned value.
    const auto size32 = static_cast<uint32_t>(size);
    if (got == 92) {
        const uint32_t word = netcommon::ReadU32(head.data());
        if (word == 0xC9B3BED6u || word == 0x20120905u) {
            out->nType = 1;
            out->nFileSize = static_cast<int32_t>(size32);
            SetName(out, NameBySize(baseName, size32));
            return true;
        }
    }

    // 2. A named firmware head, or the firmware's file-name pattern.
    ReadHead(text.c_str(), 512, &head, &got, &size);
    out->nType = 1;
    out->nFileSize = static_cast<int32_t>(size32);
    if (netcommon::ReadU32(head.data()) == 0xAABBCCDDu) {
        SetName(out, netcommon::ReadText(head.data() + 4, kNameChars));
        return true;
    }
    if (baseName.size() == kBaseNamePatternLength &&
        EqualNoCase(std::string_view(baseName).substr(0, sizeof kPatternPrefix - 1), kPatternPrefix) &&
        EqualNoCase(std::string_view(baseName).substr(baseName.size() - (sizeof kPatternSuffix - 1)), kPatternSuffix)) {
        SetName(out, baseName.substr(42, 10) + "_" + std::to_string(size32));
        return true;
    }

    // 3. A parameter file with a known signature in bytes 4 and 5.
    ReadHead(text.c_str(), 9, &head, &got, &size);
    out->nType = 3;
    out->nFileSize = static_cast<int32_t>(size32);
    if ((head[5] == '3' && head[4] == 0x59) || (head[5] == '5' && head[4] == 0x15)) {
        char hex[17];
        for (int i = 0; i < 8; ++i) std::snprintf(hex + 2 * i, 3, "%02x", head[static_cast<size_t>(i)]);
        SetName(out, hex);
        return true;
    }

    // 4. Anything else keeps type 3 and is named by its base name and size.
    SetName(out, NameBySize(baseName, size32));
    return true;
}

}  // namespace linkara
