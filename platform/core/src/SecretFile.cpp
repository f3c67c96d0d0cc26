/*
 * Keeps named secrets in one sealed file and changes it as a whole: lock the key file, unseal and
 * parse the data into a SecretMap, alter the map, serialise it, seal it and replace the file.
 * KeyLock supplies both the key and the exclusion between processes, so it has to live until the
 * new file is in place. LoadData tells a missing file from a damaged one, because a change starts
 * afresh on the first and moves the second aside.
 */
#include "SecretFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <span>

#include "AtomicFile.h"
#include "platform/Paths.h"

namespace platform {
namespace {

constexpr size_t kKeyBytes = 32;
constexpr size_t kNonceBytes = 12;
constexpr size_t kTagBytes = 16;
constexpr char kMagic[4] = {'O', 'R', 'V', 'S'};
constexpr uint8_t kVersion = 1;
// 4 + 1 + 12 bytes. GCM does not pad, so a plaintext of 100 bytes gives a file of 17 + 100 + 16 =
// 133 bytes.
constexpr size_t kHeaderBytes = sizeof kMagic + 1 + kNonceBytes;
static_assert(kHeaderBytes == 17);
// Magic and version only: the nonce need not be listed, since a changed nonce makes the tag check
// fail anyway.
constexpr size_t kAadBytes = sizeof kMagic + 1;
// A store of remembered passwords is small; anything larger is not ours.
constexpr off_t kMaxDataBytes = 16 * 1024 * 1024;

using Key = std::array<unsigned char, kKeyBytes>;

// Strings that held secrets are overwritten before their memory goes back.
struct Wiped {
    std::string text;
    ~Wiped() { OPENSSL_cleanse(text.data(), text.size()); }
};

// The map keeps its entries sorted by name, so equal content serialises to equal bytes whatever
// the order of the changes.
class SecretMap {
public:
    ~SecretMap() {
        for (auto& [name, secret] : m_entries) OPENSSL_cleanse(secret.data(), secret.size());
    }
    std::map<std::string, std::string>& Entries() { return m_entries; }

private:
    std::map<std::string, std::string> m_entries;
};

// Lowest byte first on any machine: 300 is written as 2C 01 00 00.
void PutU32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Reads from the front of the span and moves it past the number; when fewer than four bytes are
// left the span stays as it was.
bool GetU32(std::span<const unsigned char>& in, uint32_t* value) {
    if (in.size() < 4) return false;
    *value = static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) | (static_cast<uint32_t>(in[2]) << 16) |
             (static_cast<uint32_t>(in[3]) << 24);
    in = in.subspan(4);
    return true;
}

bool GetBytes(std::span<const unsigned char>& in, std::string* out) {
    uint32_t length = 0;
    // The length is compared with what is left after its own four bytes, so a corrupt length
    // cannot reach beyond the buffer. On that failure the four bytes are already consumed, so the
    // caller has to give up on the whole input.
    if (!GetU32(in, &length) || length > in.size()) return false;
    out->assign(reinterpret_cast<const char*>(in.data()), length);
    in = in.subspan(length);
    return true;
}

// Appends to out, which the callers pass in empty. One entry "ab" with the secret "xyz" takes 4 +
// 4 + 2 + 4 + 3 = 17 bytes.
void Serialise(SecretMap& map, std::string& out) {
    PutU32(out, static_cast<uint32_t>(map.Entries().size()));
    for (const auto& [name, secret] : map.Entries()) {
        PutU32(out, static_cast<uint32_t>(name.size()));
        out += name;
        PutU32(out, static_cast<uint32_t>(secret.size()));
        out += secret;
    }
}

// The count is not used to reserve memory, so an absurd one merely fails at the first entry that
// is not there. On false the map may already hold the entries read so far; OpenSealed clears them.
bool Parse(std::span<const unsigned char> in, SecretMap& map) {
    uint32_t count = 0;
    if (!GetU32(in, &count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        std::string name;
        Wiped secret;
        if (!GetBytes(in, &name) || !GetBytes(in, &secret.text)) return false;
        // If a name occurs twice, the later entry wins.
        map.Entries()[name] = secret.text;
    }
    // Bytes left over after the last entry make the whole list invalid.
    return in.empty();
}

bool SealBytes(const Key& key, std::string_view plain, std::string* out) {
    unsigned char nonce[kNonceBytes];
    // GCM loses its protection when a nonce repeats under the same key, hence a new random one for
    // each sealing.
    if (RAND_bytes(nonce, sizeof nonce) != 1) return false;
    out->assign(kMagic, sizeof kMagic);
    *out += static_cast<char>(kVersion);
    out->append(reinterpret_cast<const char*>(nonce), sizeof nonce);
    const size_t bodyAt = out->size();
    // The string gets its final size before the pointer into it is taken, since resizing may move
    // the buffer. OpenSSL then writes the ciphertext and the tag straight into it.
    out->resize(bodyAt + plain.size() + kTagBytes);
    unsigned char* body = reinterpret_cast<unsigned char*>(out->data()) + bodyAt;

    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int length = 0;
    int finalLength = 0;
    // The order matters: cipher, nonce length, key and nonce, then the authenticated header (null
    // output), then the plaintext, and the tag only after the final step. The ciphertext is as
    // long as the plaintext, so the tag goes to body + plain.size(). The chain stops at the first
    // failure, and the context is freed either way.
    const bool ok =
        ctx != nullptr && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1 &&
        EVP_EncryptInit_ex(ctx, nullptr, nullptr, key.data(), nonce) == 1 &&
        EVP_EncryptUpdate(ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(out->data()), kAadBytes) == 1 &&
        EVP_EncryptUpdate(ctx, body, &length, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(ctx, body + length, &finalLength) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagBytes, body + plain.size()) == 1;
    EVP_CIPHER_CTX_free(ctx);
    return ok;
}

bool UnsealBytes(const Key& key, std::span<const unsigned char> sealed, Wiped* plain) {
    // At least 17 + 16 = 33 bytes; with fewer, the subtraction for the body length below would
    // wrap around.
    if (sealed.size() < kHeaderBytes + kTagBytes) return false;
    if (std::memcmp(sealed.data(), kMagic, sizeof kMagic) != 0 || sealed[sizeof kMagic] != kVersion) return false;
    const unsigned char* nonce = sealed.data() + kAadBytes;
    // What lies between header and tag: 133 bytes in all leave 133 - 17 - 16 = 100.
    const std::span<const unsigned char> body = sealed.subspan(kHeaderBytes, sealed.size() - kHeaderBytes - kTagBytes);
    unsigned char tag[kTagBytes];
    std::memcpy(tag, sealed.data() + sealed.size() - kTagBytes, kTagBytes);
    plain->text.assign(body.size(), '\0');

    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int length = 0;
    int finalLength = 0;
    // The update step writes plaintext before anything is authenticated; only the final step
    // compares the tag, which must be set by then. When the result is false, the content of plain
    // must not be used.
    const bool ok =
        ctx != nullptr && EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1 &&
        EVP_DecryptInit_ex(ctx, nullptr, nullptr, key.data(), nonce) == 1 &&
        EVP_DecryptUpdate(ctx, nullptr, &length, sealed.data(), kAadBytes) == 1 &&
        EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain->text.data()), &length, body.data(),
                          static_cast<int>(body.size())) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagBytes, tag) == 1 &&
        EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain->text.data()) + length, &finalLength) == 1;
    EVP_CIPHER_CTX_free(ctx);
    return ok;
}

// The entries of a sealed file's bytes; false (and no entries) when they do not open or do not parse.
bool OpenSealed(const Key& key, std::string_view sealed, SecretMap& map) {
    Wiped plain;
    const auto bytes = std::span(reinterpret_cast<const unsigned char*>(sealed.data()), sealed.size());
    if (!UnsealBytes(key, bytes, &plain)) return false;
    const auto plainBytes = std::span(reinterpret_cast<const unsigned char*>(plain.text.data()), plain.text.size());
    if (!Parse(plainBytes, map)) {
        map.Entries().clear();
        return false;
    }
    return true;
}

// Needs exactly the number of bytes that fstat reported: a file that ends earlier is a failure,
// and out may then be partly filled. The descriptor stays open for the caller to close.
bool ReadWhole(int fd, off_t limit, std::string* out) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > limit) return false;
    out->resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < out->size()) {
        const ssize_t n = ::read(fd, out->data() + done, out->size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The key file, open and locked for as long as the object lives (shared for reading, exclusive for a
// change), so two processes never interleave their changes.
class KeyLock {
public:
    KeyLock(const std::string& folder, bool create, bool exclusive) {
        const std::string path = folder + SecretFile::kKeyFile;
        // O_NOFOLLOW makes the open fail when the key's name is a symbolic link.
        m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (m_fd < 0 && errno == ENOENT && create) {
            CreateKeyFile(folder, path);
            // CreateKeyFile reports nothing; whether there is a key now is decided by this second
            // open.
            m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        }
        if (m_fd < 0) return;
        // Waits without a time limit for other holders. The lock is on the key file because the
        // data file is replaced on each change, and a lock on it would stay with the replaced
        // file.
        while (::flock(m_fd, exclusive ? LOCK_EX : LOCK_SH) != 0) {
            if (errno != EINTR) return;
        }
        struct stat st {};
        // Takes away the rights of group and others: 0644 & 077 is 044, so such a file becomes
        // 0600.
        if (::fstat(m_fd, &st) == 0 && (st.st_mode & 077) != 0) ::fchmod(m_fd, 0600);
        Wiped bytes;
        // Any other length leaves the object invalid while it still holds the lock: a key file of
        // 40 bytes fails the limit, one of 20 bytes the size comparison.
        if (ReadWhole(m_fd, kKeyBytes, &bytes.text) && bytes.text.size() == kKeyBytes) {
            std::memcpy(m_key.data(), bytes.text.data(), kKeyBytes);
            m_valid = true;
        }
    }
    ~KeyLock() {
        OPENSSL_cleanse(m_key.data(), m_key.size());
        if (m_fd >= 0) ::close(m_fd);  // releases the lock
    }
    KeyLock(const KeyLock&) = delete;
    KeyLock& operator=(const KeyLock&) = delete;

    bool Valid() const { return m_valid; }
    const Key& Get() const { return m_key; }

private:
    // The key appears whole or not at all: it is written to a private temporary file and linked to its name,
    // which fails when another process got there first (then that key is used).
    static void CreateKeyFile(const std::string& folder, const std::string& path) {
        if (!EnsureFolder(folder)) return;
        Key key{};
        if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) return;
        const std::string temp = path + ".new-" + std::to_string(::getpid());
        ::unlink(temp.c_str());
        // The process id in the name keeps processes apart, and a leftover of that name has just
        // been removed, so O_EXCL creates a new file that has mode 0600 from the start.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            // The key is synced to disk before it gets its name, so that a crash does not leave an
            // empty or partial key under that name.
            const bool ok = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
            ::close(fd);
            // link() refuses a name that exists; rename() would replace another process's key and
            // make whatever was sealed under it unreadable.
            if (ok) ::link(temp.c_str(), path.c_str());
            ::unlink(temp.c_str());
        }
        OPENSSL_cleanse(key.data(), key.size());
    }

    int m_fd = -1;
    Key m_key{};
    bool m_valid = false;
};

// kDamaged also covers a data file that exists but cannot be opened or read, not just bytes that
// fail to unseal or parse.
enum class DataState { kMissing, kLoaded, kDamaged };

DataState LoadData(const std::string& path, const Key& key, SecretMap& map) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errno == ENOENT ? DataState::kMissing : DataState::kDamaged;
    std::string sealed;
    const bool read = ReadWhole(fd, kMaxDataBytes, &sealed);
    ::close(fd);
    if (!read) return DataState::kDamaged;
    return OpenSealed(key, sealed, map) ? DataState::kLoaded : DataState::kDamaged;
}

// An empty folder stays empty, which Put and MoveDataBesideKey take as not set. The slash added
// otherwise lets file names be appended directly, and MakePrivateFolder relies on it.
std::string FolderPrefix(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// Creates the folder's parents as usual and the folder itself private.
bool MakePrivateFolder(const std::string& folder) {
    // With the trailing slash this names the folder itself: "/a/b/" gives "/a/b", whereas "/a/b"
    // would give "/a".
    const std::filesystem::path path = std::filesystem::path(folder).parent_path();
    if (::access(path.c_str(), F_OK) != 0) {
        EnsureFolder(path.parent_path().string());
        ::mkdir(path.c_str(), 0700);
    }
    // The result of mkdir is not looked at; this check decides, so a folder that another process
    // made in the meantime counts as well.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Moves a file to another folder, across file systems too; never replaces a file that is there.
bool MoveFile(const std::string& from, const std::string& to) {
    if (::access(to.c_str(), F_OK) == 0) return false;
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    if (errno != EXDEV) return false;
    const int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    std::string bytes;
    const bool read = ReadWhole(fd, kMaxDataBytes, &bytes);
    ::close(fd);
    // The source is removed last, so it is still there when reading it or writing the copy fails.
    return read && ReplaceFileAtomically(to, bytes, 0600) && ::unlink(from.c_str()) == 0;
}

}  // namespace

std::optional<std::string> SecretFile::Seal(std::string_view key, std::string_view plain) {
    if (key.size() != kKeyBytes) return std::nullopt;
    Key bytes{};
    std::memcpy(bytes.data(), key.data(), kKeyBytes);
    std::string sealed;
    const bool ok = SealBytes(bytes, plain, &sealed);
    OPENSSL_cleanse(bytes.data(), bytes.size());
    if (!ok) return std::nullopt;
    return sealed;
}

std::optional<std::map<std::string, std::string>> SecretFile::Open(std::string_view key, std::string_view sealed) {
    if (key.size() != kKeyBytes) return std::nullopt;
    Key bytes{};
    std::memcpy(bytes.data(), key.data(), kKeyBytes);
    SecretMap map;
    const bool ok = OpenSealed(bytes, sealed, map);
    OPENSSL_cleanse(bytes.data(), bytes.size());
    if (!ok) return std::nullopt;
    // Entries() returns a reference, so the result is a copy, made before map overwrites its own
    // secrets.
    return map.Entries();
}

SecretFile::SecretFile(std::string dataFolder, std::string keyFolder)
    : m_dataFolder(FolderPrefix(std::move(dataFolder))), m_keyFolder(FolderPrefix(std::move(keyFolder))) {}

void SecretFile::MoveDataBesideKey() {
    if (m_dataFolder.empty() || m_keyFolder.empty() || m_dataFolder == m_keyFolder) return;
    const std::string old = m_keyFolder + kDataFile;
    // Checked before locking, so that without an old file no lock is taken and no folder is
    // created.
    if (::access(old.c_str(), F_OK) != 0) return;
    KeyLock key(m_keyFolder, false, true);  // no change of the store runs meanwhile
    if (!MakePrivateFolder(m_dataFolder)) return;
    for (const std::string suffix : {"", ".bad"}) MoveFile(old + suffix, m_dataFolder + kDataFile + suffix);
}

// Changes nothing in the store: no key is created, and a damaged file stays where it is. An empty
// result can mean no key, no readable data or no such name. The shared lock lets several readers
// run at once.
std::optional<std::string> SecretFile::Get(const std::string& name) {
    KeyLock key(m_keyFolder, false, false);
    if (!key.Valid()) return std::nullopt;
    SecretMap map;
    if (LoadData(m_dataFolder + kDataFile, key.Get(), map) != DataState::kLoaded) return std::nullopt;
    const auto found = map.Entries().find(name);
    if (found == map.Entries().end()) return std::nullopt;
    return found->second;
}

bool SecretFile::Put(const std::string& name, const std::string& secret) {
    if (m_dataFolder.empty() || m_keyFolder.empty()) return false;
    if (!MakePrivateFolder(m_dataFolder) || !MakePrivateFolder(m_keyFolder)) return false;
    // Whoever can read the key folder can unseal the secrets: it is the user's alone.
    ::chmod(std::filesystem::path(m_keyFolder).parent_path().c_str(), 0700);
    // Creates a key if there is none. Data sealed under a lost key does not open under the new
    // one, so it counts as damaged below and is moved aside.
    KeyLock key(m_keyFolder, true, true);
    if (!key.Valid()) return false;
    const std::string path = m_dataFolder + kDataFile;
    SecretMap map;
    // The map is empty after both kMissing and kDamaged, so the new file then holds just this
    // secret. The rename replaces an earlier ".bad" file.
    if (LoadData(path, key.Get(), map) == DataState::kDamaged) ::rename(path.c_str(), (path + ".bad").c_str());
    map.Entries()[name] = secret;
    Wiped plain;
    Serialise(map, plain.text);
    std::string sealed;
    return SealBytes(key.Get(), plain.text, &sealed) && ReplaceFileAtomically(path, sealed, 0600);
}

bool SecretFile::Erase(const std::string& name) {
    KeyLock key(m_keyFolder, false, true);
    const std::string path = m_dataFolder + kDataFile;
    // Success is reported here only if no data file is found.
    if (!key.Valid()) return ::access(path.c_str(), F_OK) != 0;  // without a key nothing can be read back
    SecretMap map;
    const DataState state = LoadData(path, key.Get(), map);
    if (state == DataState::kMissing) return true;
    // The name cannot be looked up in a damaged file; moving the file aside takes every entry out
    // of the store, this one included.
    if (state == DataState::kDamaged) return ::rename(path.c_str(), (path + ".bad").c_str()) == 0;
    // When the name is not there, the file is left as it is instead of being sealed again.
    if (map.Entries().erase(name) == 0) return true;
    Wiped plain;
    // Erasing the last entry does not delete the file: it then holds a sealed count of 0, which
    // makes 17 + 4 + 16 = 37 bytes.
    Serialise(map, plain.text);
    std::string sealed;
    return SealBytes(key.Get(), plain.text, &sealed) && ReplaceFileAtomically(path, sealed, 0600);
}

}  // namespace platform
