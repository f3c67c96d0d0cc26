#include "platform/SecretStore.h"

#include <mutex>

#include "SecretFile.h"
#include "SecretKeyring.h"
#include "platform/Paths.h"

namespace platform {
namespace {

std::mutex g_mutex;        // guards g_fileFolder and g_fileOnly; held for each whole operation
std::string g_fileFolder;  // empty: the default folder
bool g_fileOnly = false;

SecretFile FileStore() {
    return SecretFile(g_fileFolder.empty() ? ConfigFolder() + "orvane/" : g_fileFolder);
}

bool UseKeyring() {
    return !g_fileOnly && SecretKeyring::Available();
}

}  // namespace

bool SecretStore::Put(const std::string& name, const std::string& secret) {
    std::lock_guard lock(g_mutex);
    if (UseKeyring() && SecretKeyring::Put(name, secret)) {
        FileStore().Erase(name);  // a copy kept while the keyring was away must not shadow or outlive it
        return true;
    }
    return FileStore().Put(name, secret);
}

std::optional<std::string> SecretStore::Get(const std::string& name) {
    std::lock_guard lock(g_mutex);
    if (UseKeyring()) {
        if (auto secret = SecretKeyring::Get(name)) return secret;
    }
    return FileStore().Get(name);
}

bool SecretStore::Erase(const std::string& name) {
    std::lock_guard lock(g_mutex);
    bool erased = true;
    if (UseKeyring()) erased = SecretKeyring::Erase(name);
    return FileStore().Erase(name) && erased;
}

void SecretStore::UseFileStore(const std::string& folder) {
    std::lock_guard lock(g_mutex);
    g_fileFolder = folder;
    g_fileOnly = true;
}

}  // namespace platform
