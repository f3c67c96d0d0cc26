/*
 * Keeps one settings-file path for the whole process and passes each read, write or delete on to
 * the Profile functions for that file. SetRegistryKey has to come first: while the path is empty,
 * reads give the caller's default, and writes and deletes return false. Each call copies the path
 * under the mutex and does its file work unlocked, so a change of path does not disturb a call
 * already under way.
 */
#include "platform/AppProfile.h"

#include <mutex>

#include "platform/Paths.h"
#include "platform/Profile.h"

namespace platform {
namespace {

// Lives until the process ends: singletons write the profile while static objects are torn down at exit.
struct State {
    std::mutex mutex;  // guards file
    std::string file;
};
State& Shared() {
    static State* state = new State;
    return *state;
}

}  // namespace

void AppProfile::SetRegistryKey(const std::string& key, const std::string& application) {
    std::string file;
    // If either name is empty, the stored path is cleared too. Nothing separates ConfigFolder()
    // from the key, so the folder must bring its own trailing slash.
    if (!key.empty() && !application.empty())
        file = ConfigFolder() + SafeNameComponent(key) + "/" + SafeNameComponent(application) + ".ini";
    std::lock_guard lock(Shared().mutex);
    Shared().file = std::move(file);
}

std::string AppProfile::FilePath() {
    std::lock_guard lock(Shared().mutex);
    // The copy is made before the lock is released, so callers never hold a reference into the
    // shared string.
    return Shared().file;
}

std::string AppProfile::GetString(const std::string& section, const std::string& entry,
                                  const std::string& defaultValue) {
    const std::string file = FilePath();
    return file.empty() ? defaultValue : ProfileGetString(file, section, entry, defaultValue);
}

int AppProfile::GetInt(const std::string& section, const std::string& entry, int defaultValue) {
    const std::string file = FilePath();
    return file.empty() ? defaultValue : ProfileGetInt(file, section, entry, defaultValue);
}

bool AppProfile::WriteString(const std::string& section, const std::string& entry, const std::string& value) {
    const std::string file = FilePath();
    return !file.empty() && ProfileWriteString(file, section, entry, value);
}

bool AppProfile::WriteInt(const std::string& section, const std::string& entry, int value) {
    const std::string file = FilePath();
    return !file.empty() && ProfileWriteInt(file, section, entry, value);
}

bool AppProfile::DeleteEntry(const std::string& section, const std::string& entry) {
    const std::string file = FilePath();
    return !file.empty() && ProfileDeleteKey(file, section, entry);
}

bool AppProfile::DeleteSection(const std::string& section) {
    const std::string file = FilePath();
    return !file.empty() && ProfileDeleteSection(file, section);
}

}  // namespace platform
