#include "platform/SecretStore.h"

#include <mutex>

#include "SecretFile.h"
#include "SecretKeyring.h"
#include "platform/Paths.h"

namespace platform {
namespace {

// Lives until the process ends: singletons may store secrets while static objects are torn down at exit.
struct State {
    std::mutex mutex;        // guards the members below; held for each whole operation
    std::string fileFolder;  // empty: the default folder
    bool fileOnly = false;
};

State& Shared() {
    static State* state = new State;
    return *state;
}

SecretFile FileStore() {
    const std::string& folder = Shared().fileFolder;
    return SecretFile(folder.empty() ? ConfigFolder() + "orvane/" : folder);
}

bool UseKeyring() {
    return !Shared().fileOnly && SecretKeyring::Available();
}

}  // namespace

bool SecretStore::Put(const std::string& name, const std::string& secret) {
    std::lock_guard lock(Shared().mutex);
    if (UseKeyring() && SecretKeyring::Put(name, secret)) {
        FileStore().Erase(name);  // a copy kept while the keyring was away must not shadow or outlive it
        return true;
    }
    return FileStore().Put(name, secret);
}

std::optional<std::string> SecretStore::Get(const std::string& name) {
    std::lock_guard lock(Shared().mutex);
    if (UseKeyring()) {
        if (auto secret = SecretKeyring::Get(name)) return secret;
    }
    return FileStore().Get(name);
}

bool SecretStore::Erase(const std::string& name) {
    std::lock_guard lock(Shared().mutex);
    bool erased = true;
    if (UseKeyring()) erased = SecretKeyring::Erase(name);
    return FileStore().Erase(name) && erased;
}

void SecretStore::UseFileStore(const std::string& folder) {
    std::lock_guard lock(Shared().mutex);
    Shared().fileFolder = folder;
    Shared().fileOnly = true;
}

}  // namespace platform
