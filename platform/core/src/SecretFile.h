#pragma once

// The file form of the secret store: every secret of the user in one file "secrets.dat", sealed as a whole
// with AES-256-GCM (names too), under a random key in "secrets.key" (0600) beside it.
//
// secrets.dat: "ORVS", version byte 1, 12-byte nonce, ciphertext, 16-byte tag; the first five bytes are
// authenticated too. The plaintext is a little-endian u32 count followed by, per entry, u32 name length, the
// name, u32 secret length, the secret. Every change writes a fresh nonce and replaces the file atomically.
// A file that does not open under the key is moved aside to "secrets.dat.bad" by the next change, so a
// damaged file never blocks storing new secrets and is never silently destroyed.

#include <optional>
#include <string>

namespace platform {

class SecretFile {
public:
    // folder: with a trailing '/'; created (0700) on the first change.
    explicit SecretFile(std::string folder);

    bool Put(const std::string& name, const std::string& secret);
    std::optional<std::string> Get(const std::string& name);
    // True when the name is absent afterwards.
    bool Erase(const std::string& name);

    static constexpr const char* kDataFile = "secrets.dat";
    static constexpr const char* kKeyFile = "secrets.key";

private:
    std::string m_folder;
};

}  // namespace platform
