#pragma once

// The desktop keyring through the Secret Service (libsecret), used only when a Secret Service is running on
// the session bus. Secrets are stored as binary values under the schema "org.orvane.Secret" with the one
// attribute "name".

#include <optional>
#include <string>

namespace platform {

class SecretKeyring {
public:
    // Asks the session bus once whether a Secret Service owns its name (half a second at most). Without a
    // session bus it answers false at once and touches nothing: no bus is started and nothing is printed.
    static bool Available();

    static bool Put(const std::string& name, const std::string& secret);
    static std::optional<std::string> Get(const std::string& name);
    static bool Erase(const std::string& name);
};

}  // namespace platform
