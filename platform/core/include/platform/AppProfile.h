#pragma once

// The framework's per-user profile storage ("the registry" of the Windows program): values by section and
// entry under a registry key, kept as an INI file in the user's configuration folder
// ($XDG_CONFIG_HOME/<key>/<application>.ini).

#include <string>

namespace platform {

class AppProfile {
public:
    // key: the registry key ("orvane"); application: the program's name. Both become safe file-name components;
    // the configuration folder is taken at this call. An empty key or application turns the profile off.
    static void SetRegistryKey(const std::string& key, const std::string& application);
    // The file backing the profile; empty before SetRegistryKey. Without a file, reads give the defaults and
    // writes fail.
    static std::string FilePath();

    static std::string GetString(const std::string& section, const std::string& entry,
                                 const std::string& defaultValue = {});
    static int GetInt(const std::string& section, const std::string& entry, int defaultValue);
    static bool WriteString(const std::string& section, const std::string& entry, const std::string& value);
    static bool WriteInt(const std::string& section, const std::string& entry, int value);
    // Removing an entry or a whole section; true also when there was nothing to remove.
    static bool DeleteEntry(const std::string& section, const std::string& entry);
    static bool DeleteSection(const std::string& section);
};

}  // namespace platform
