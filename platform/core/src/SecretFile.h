#pragma once

// The file form of the secret store: every secret of the user in one file "secrets.dat" in the data folder,
// sealed as a whole with AES-256-GCM (names too), under a random key in "secrets.key" (0600) in a separate
// private key folder (0700), so a copy of the data folder alone unseals nothing.
//
// secrets.dat: "ORVS", version byte 1, 12-byte nonce, ciphertext, 16-byte tag; the first five bytes are
// authenticated too. The plaintext is a little-endian u32 count followed by, per entry, u32 name length, the
// name, u32 secret length, the secret. Every change writes a fresh nonce and replaces the file atomically.
// A file that does not open under the key is moved aside to "secrets.dat.bad" by the next change, so a
// damaged file never blocks storing new secrets and is never silently destroyed.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class SecretFile {
public:
    // Folders with a trailing '/'; created on the first change (the last part of each 0700; an existing key
    // folder is made 0700 too).
    SecretFile(std::string dataFolder, std::string keyFolder);

    bool Put(const std::string& name, const std::string& secret);
    std::optional<std::string> Get(const std::string& name);
    // True when the name is absent afterwards.
    bool Erase(const std::string& name);

    // A sealed file that an earlier version kept beside the key in the key folder moves to the data folder,
    // unless the data folder has one already (then it stays where it is). Call once before the first use.
    void MoveDataBesideKey();

    static constexpr const char* kDataFile = "secrets.dat";
    static constexpr const char* kKeyFile = "secrets.key";

    // The bytes of a sealed file and back under a 32-byte key, for fuzzing and tests (the store's own reads and
    // writes use the same sealing and parsing). Seal takes any plaintext as it stands; Open gives the entries,
    // or nothing for bytes that do not open under the key or do not hold a whole entry list.
    static std::optional<std::string> Seal(std::string_view key, std::string_view plain);
    static std::optional<std::map<std::string, std::string>> Open(std::string_view key, std::string_view sealed);

private:
    std::string m_dataFolder;
    std::string m_keyFolder;
};

}  // namespace platform
