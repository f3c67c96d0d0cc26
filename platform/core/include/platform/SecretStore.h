#pragma once

// A protected store for secrets (remembered passwords, device passwords). It uses the desktop keyring
// through the Secret Service where one answers on the session bus (asked once, quickly and quietly); otherwise,
// or when the keyring refuses, it keeps them AES-256-GCM sealed in "secrets.dat" of the program's data folder
// ("orvane" in the application-data folder), under a random key in the 0600 file "secrets.key" of the folder
// "orvane" in the user's configuration folder (0700): a copy of the data folder alone unseals nothing. A sealed
// file that an earlier version kept beside the key is moved to the data folder on first use. Secrets never
// appear in clear in any file. Secrets are bytes (any length, NUL bytes allowed). Safe from any thread; calls
// may block on the keyring or the disk.

#include <optional>
#include <string>

namespace platform {

class SecretStore {
public:
    // name: a stable key such as "login/<server>/<user>". Returns false when nothing could store it.
    static bool Put(const std::string& name, const std::string& secret);
    // The secret, or nothing when none is stored (or the store cannot be read).
    static std::optional<std::string> Get(const std::string& name);
    // True when the name is stored nowhere afterwards.
    static bool Erase(const std::string& name);

    // Tests and headless machines: keep the sealed file in dataFolder and its key in keyFolder (either empty:
    // the default folders), and never ask the keyring.
    static void UseFileStore(const std::string& dataFolder, const std::string& keyFolder);
};

}  // namespace platform
