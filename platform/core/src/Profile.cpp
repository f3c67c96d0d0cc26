#include "platform/Profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "AtomicFile.h"
#include "IniDocument.h"
#include "platform/Diagnostics.h"

namespace platform {
namespace {

// Larger files are not settings files; reads give the defaults and writes refuse rather than cut them.
constexpr off_t kMaxProfileBytes = 32 * 1024 * 1024;
constexpr size_t kMaxCachedFiles = 64;

std::string FilePath(const char* file) {
    std::string path = file != nullptr ? file : "";
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// What identifies one version of a file: a write through this module replaces the inode, so even two writes
// within one clock tick with the same size are told apart.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static FileStamp Of(const struct stat& st) {
        return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    bool operator==(const FileStamp& o) const {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec;
    }
};

enum class LoadStatus { kLoaded, kMissing, kUnreadable };

struct Loaded {
    LoadStatus status = LoadStatus::kMissing;
    std::shared_ptr<const IniDocument> document;
};

// Parsed files by path, checked against the file's stamp at every read, so a read costs one stat(). A file
// that is refused (not a regular file, too large) is remembered as refused until it changes, so it is
// reported once, not at every read.
class ProfileCache {
public:
    Loaded Load(const std::string& path) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            const bool missing = errno == ENOENT || errno == ENOTDIR;
            Forget(path);
            return {missing ? LoadStatus::kMissing : LoadStatus::kUnreadable, nullptr};
        }
        {
            std::lock_guard lock(m_mutex);
            auto found = m_entries.find(path);
            if (found != m_entries.end() && found->second.stamp == FileStamp::Of(st)) {
                found->second.lastUse = ++m_useCounter;
                if (!found->second.document) return {LoadStatus::kUnreadable, nullptr};
                return {LoadStatus::kLoaded, found->second.document};
            }
        }
        return ReadFile(path);
    }

    void Store(const std::string& path, const FileStamp& stamp, std::shared_ptr<const IniDocument> document) {
        std::lock_guard lock(m_mutex);
        if (m_entries.size() >= kMaxCachedFiles && m_entries.find(path) == m_entries.end()) {
            auto oldest = std::min_element(m_entries.begin(), m_entries.end(), [](const auto& a, const auto& b) {
                return a.second.lastUse < b.second.lastUse;
            });
            m_entries.erase(oldest);
        }
        m_entries[path] = Entry{stamp, std::move(document), ++m_useCounter};
    }

    void Forget(const std::string& path) {
        std::lock_guard lock(m_mutex);
        m_entries.erase(path);
    }

private:
    Loaded ReadFile(const std::string& path) {
        // Without O_NONBLOCK, opening a FIFO would wait for a writer; only regular files are read.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return {errno == ENOENT ? LoadStatus::kMissing : LoadStatus::kUnreadable, nullptr};
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            ::close(fd);
            return {LoadStatus::kUnreadable, nullptr};
        }
        if (!S_ISREG(st.st_mode) || st.st_size > kMaxProfileBytes) {
            ::close(fd);
            Refuse(path, st);
            return {LoadStatus::kUnreadable, nullptr};
        }
        std::string bytes(static_cast<size_t>(st.st_size), '\0');
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;  // the file shrank while being read: take what is there
            done += static_cast<size_t>(n);
        }
        bytes.resize(done);
        ::close(fd);
        auto document = std::make_shared<const IniDocument>(bytes);
        Store(path, FileStamp::Of(st), document);
        return {LoadStatus::kLoaded, document};
    }

    void Refuse(const std::string& path, const struct stat& st) {
        Store(path, FileStamp::Of(st), nullptr);
        ReportDiagnostic(S_ISREG(st.st_mode) ? "settings file " + path + " ignored: " + std::to_string(st.st_size) +
                                                   " bytes, more than the " + std::to_string(kMaxProfileBytes) +
                                                   " a settings file may have"
                                             : "settings file " + path + " ignored: not a regular file");
    }

    struct Entry {
        FileStamp stamp;
        std::shared_ptr<const IniDocument> document;  // nullptr: refused
        uint64_t lastUse = 0;
    };
    std::mutex m_mutex;  // guards m_entries and m_useCounter
    std::unordered_map<std::string, Entry> m_entries;
    uint64_t m_useCounter = 0;
};

ProfileCache& Cache() {
    static ProfileCache* cache = new ProfileCache;  // never destroyed: readers may run during exit
    return *cache;
}

std::mutex& WriteMutex() {
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

// Replaces the file atomically and keeps the new text in the cache (under the path readers use; their stat()
// follows a symbolic link to the file written). A text that cannot be written in the file's encoding leaves
// the file as it is.
bool ReplaceFile(const std::string& path, const IniDocument& document) {
    const std::optional<std::string> bytes = document.Serialise();
    if (!bytes) return false;
    struct stat written {};
    if (!ReplaceFileAtomically(path, *bytes, kKeepMode, &written)) {
        Cache().Forget(path);
        return false;
    }
    Cache().Store(path, FileStamp::Of(written), std::make_shared<const IniDocument>(document));
    return true;
}

// Writers in other processes, and the copies of this file linked into other shared objects of this process,
// do not share WriteMutex: an exclusive lock on the file's folder keeps their read-modify-write cycles apart.
// (The file itself cannot carry the lock, since every write replaces it.)
class FolderLock {
public:
    explicit FolderLock(const std::string& path) {
        // A folder that does not exist yet is created by the write itself; until then there is nothing to lock.
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        m_fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0) return;
        while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int m_fd = -1;
};

enum class Edit { kSet, kDeleteKey, kDeleteSection };

bool EditProfile(const std::string& path, Edit edit, std::string_view section, std::string_view key,
                 std::string_view value) {
    if (path.empty() || !IniDocument::IsValidSection(section)) return false;
    if (edit != Edit::kDeleteSection && !IniDocument::IsValidKey(key)) return false;
    if (edit == Edit::kSet && !IniDocument::IsValidValue(value)) return false;

    std::lock_guard lock(WriteMutex());
    const FolderLock folderLock(path);
    const Loaded loaded = Cache().Load(path);
    if (loaded.status == LoadStatus::kUnreadable) return false;  // never replace a file we could not read
    IniDocument document = loaded.document ? *loaded.document : IniDocument();
    switch (edit) {
        case Edit::kSet:
            if (const std::string* current = document.Find(section, key); current != nullptr && *current == value)
                return true;
            document.Set(section, key, value);
            break;
        case Edit::kDeleteKey:
            if (!document.DeleteKey(section, key)) return true;
            break;
        case Edit::kDeleteSection:
            if (!document.DeleteSection(section)) return true;
            break;
    }
    return ReplaceFile(path, document);
}

std::optional<std::string> FindValue(const IniDocument& document, std::string_view section, std::string_view key) {
    const std::string* value = document.Find(section, key);
    if (value == nullptr) return std::nullopt;
    // A value in matching quotes reads without them.
    if (value->size() >= 2 && (value->front() == '"' || value->front() == '\'') && value->back() == value->front())
        return value->substr(1, value->size() - 2);
    return *value;
}

std::optional<std::string> ReadValue(const std::string& path, std::string_view section, std::string_view key) {
    const Loaded loaded = Cache().Load(path);
    if (!loaded.document) return std::nullopt;
    return FindValue(*loaded.document, section, key);
}

// Leading blanks, an optional sign, then decimal digits; the value wraps like a 32-bit integer.
UINT ParseLeadingInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    UINT value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10u + UINT(text[i] - '0');
    return negative ? 0u - value : value;
}

std::optional<UINT> ReadInt(const std::string& path, std::string_view section, std::string_view key) {
    const std::optional<std::string> value = ReadValue(path, section, key);
    if (!value || value->empty()) return std::nullopt;
    return ParseLeadingInt(*value);
}

// Copies names as a list of NUL-terminated texts closed by a second NUL. When they do not fit, the list is cut,
// still ends in two NULs, and the result is size - 2 (the caller's sign to grow the buffer).
DWORD CopyNameList(const std::vector<std::string>& names, char* out, DWORD size) {
    if (size == 0) return 0;
    if (size == 1) {
        out[0] = '\0';
        return 0;
    }
    size_t used = 0;
    for (const std::string& name : names) {
        const size_t len = std::strlen(name.c_str());  // a name cut at an embedded NUL stays one entry
        if (used + len + 2 > size) {
            const size_t room = size - 2 - used;
            std::memcpy(out + used, name.data(), room);
            out[size - 2] = '\0';
            out[size - 1] = '\0';
            return size - 2;
        }
        std::memcpy(out + used, name.data(), len);
        used += len;
        out[used++] = '\0';
    }
    out[used] = '\0';
    return static_cast<DWORD>(used);
}

DWORD CopyText(std::string_view text, char* out, DWORD size) {
    if (size == 0) return 0;
    const size_t len = std::min<size_t>(std::min(text.size(), text.find('\0')), size - 1);
    std::memcpy(out, text.data(), len);
    out[len] = '\0';
    return static_cast<DWORD>(len);
}

}  // namespace

CProfileText::CProfileText(std::string_view bytes) : m_document(std::make_shared<const IniDocument>(bytes)) {}

CProfileText::~CProfileText() = default;

std::string CProfileText::GetString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue) const {
    return FindValue(*m_document, section, key).value_or(defaultValue);
}

std::vector<std::string> CProfileText::KeyNames(const std::string& section) const {
    return m_document->KeyNames(section);
}

std::string ProfileGetString(const std::string& file, const std::string& section, const std::string& key,
                             const std::string& defaultValue) {
    return ReadValue(FilePath(file.c_str()), section, key).value_or(defaultValue);
}

int ProfileGetInt(const std::string& file, const std::string& section, const std::string& key, int defaultValue) {
    const std::optional<UINT> value = ReadInt(FilePath(file.c_str()), section, key);
    return value ? static_cast<int>(*value) : defaultValue;
}

bool ProfileWriteString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value) {
    return EditProfile(FilePath(file.c_str()), Edit::kSet, section, key, value);
}

bool ProfileWriteInt(const std::string& file, const std::string& section, const std::string& key, int value) {
    return ProfileWriteString(file, section, key, std::to_string(value));
}

bool ProfileDeleteKey(const std::string& file, const std::string& section, const std::string& key) {
    return EditProfile(FilePath(file.c_str()), Edit::kDeleteKey, section, key, {});
}

bool ProfileDeleteSection(const std::string& file, const std::string& section) {
    return EditProfile(FilePath(file.c_str()), Edit::kDeleteSection, section, {}, {});
}

std::vector<std::string> ProfileSectionNames(const std::string& file) {
    const Loaded loaded = Cache().Load(FilePath(file.c_str()));
    return loaded.document ? loaded.document->SectionNames() : std::vector<std::string>{};
}

std::vector<std::string> ProfileKeyNames(const std::string& file, const std::string& section) {
    const Loaded loaded = Cache().Load(FilePath(file.c_str()));
    return loaded.document ? loaded.document->KeyNames(section) : std::vector<std::string>{};
}

}  // namespace platform

DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* out, DWORD size,
                              const char* file) {
    if (out == nullptr || size == 0) return 0;
    const std::string path = platform::FilePath(file);
    if (section == nullptr) return platform::CopyNameList(platform::ProfileSectionNames(path), out, size);
    if (key == nullptr) return platform::CopyNameList(platform::ProfileKeyNames(path, section), out, size);
    if (const std::optional<std::string> value = platform::ReadValue(path, section, key))
        return platform::CopyText(*value, out, size);
    // The default loses its trailing blanks, as the Windows call does.
    std::string_view fallback = defaultValue != nullptr ? defaultValue : "";
    while (!fallback.empty() && (fallback.back() == ' ' || fallback.back() == '\t')) fallback.remove_suffix(1);
    return platform::CopyText(fallback, out, size);
}

DWORD GetPrivateProfileSectionNames(char* out, DWORD size, const char* file) {
    return GetPrivateProfileString(nullptr, nullptr, nullptr, out, size, file);
}

UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* file) {
    if (section == nullptr || key == nullptr) return static_cast<UINT>(defaultValue);
    return platform::ReadInt(platform::FilePath(file), section, key).value_or(static_cast<UINT>(defaultValue));
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file) {
    if (section == nullptr || file == nullptr) return FALSE;
    const std::string path = platform::FilePath(file);
    if (key == nullptr)
        return platform::EditProfile(path, platform::Edit::kDeleteSection, section, {}, {}) ? TRUE : FALSE;
    if (value == nullptr)
        return platform::EditProfile(path, platform::Edit::kDeleteKey, section, key, {}) ? TRUE : FALSE;
    return platform::EditProfile(path, platform::Edit::kSet, section, key, value) ? TRUE : FALSE;
}
