#include "platform/SecretStore.h"

#include <mutex>

#include "SecretFile.h"
#include "SecretKeyring.h"
#include "platform/Paths.h"

namespace platform {
namespace {

// Lives until the process ends: singletons may store secrets while static objects are torn down at exit.
struct SecretState {
    std::mutex mutex;        // guards the members below; held for each whole operation
    std::string dataFolder;  // empty: the default folders
    std::string keyFolder;
    bool fileOnly = false;
    bool legacyMoved = false;  // the sealed file of an earlier layout was looked for
};

SecretState& SecretShared() {
    static SecretState* state = new SecretState;
    return *state;
}

// The sealed file lies in the program's data folder, its key in the user's private configuration folder.
SecretFile FileStore() {
    SecretState& state = SecretShared();
    const bool defaults = state.dataFolder.empty();
    SecretFile file(defaults ? AppDataFolder() + "orvane/" : state.dataFolder,
                    defaults ? ConfigFolder() + "orvane/" : state.keyFolder);
    if (!state.legacyMoved) {
        file.MoveDataBesideKey();
        state.legacyMoved = true;
    }
    return file;
}

bool UseKeyring() {
    return !SecretShared().fileOnly && SecretKeyring::Available();
}

}  // namespace

bool SecretStore::Put(const std::string& name, const std::string& secret) {
    std::lock_guard lock(SecretShared().mutex);
    if (UseKeyring() && SecretKeyring::Put(name, secret)) {
        FileStore().Erase(name);  // a copy kept while the keyring was away must not shadow or outlive it
        return true;
    }
    return FileStore().Put(name, secret);
}

std::optional<std::string> SecretStore::Get(const std::string& name) {
    std::lock_guard lock(SecretShared().mutex);
    if (UseKeyring()) {
        if (auto secret = SecretKeyring::Get(name)) return secret;
    }
    return FileStore().Get(name);
}

bool SecretStore::Erase(const std::string& name) {
    std::lock_guard lock(SecretShared().mutex);
    bool erased = true;
    if (UseKeyring()) erased = SecretKeyring::Erase(name);
    return FileStore().Erase(name) && erased;
}

void SecretStore::UseFileStore(const std::string& dataFolder, const std::string& keyFolder) {
    std::lock_guard lock(SecretShared().mutex);
    const bool defaults = dataFolder.empty() || keyFolder.empty();
    SecretShared().dataFolder = defaults ? std::string() : dataFolder;
    SecretShared().keyFolder = defaults ? std::string() : keyFolder;
    SecretShared().fileOnly = true;
    SecretShared().legacyMoved = false;
}

}  // namespace platform
