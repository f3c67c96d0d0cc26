#pragma once

// A protected store for secrets (remembered passwords, device passwords). It uses the desktop keyring
// through the Secret Service where one answers; otherwise it keeps AES-256-GCM sealed values in
// "secrets.dat" of the user's configuration folder, whose random key lives in a 0600 file beside it.
// Secrets never appear in clear in any file.

#include <optional>
#include <string>

namespace platform {

class SecretStore {
public:
    // name: a stable key such as "login/<server>/<user>". Returns false when nothing could store it.
    static bool Put(const std::string& name, const std::string& secret);
    static std::optional<std::string> Get(const std::string& name);
    static bool Erase(const std::string& name);

    // Tests and headless machines: keep the sealed file in this folder and never ask the keyring.
    static void UseFileStore(const std::string& folder);
};

}  // namespace platform
