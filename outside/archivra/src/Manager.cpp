/*
 * Keeps one settings object for the process, handed out as copies and changed in place under one
 * lock.
 */
#include "Manager.h"

#include <mutex>

namespace archivra {
namespace {

struct Shared {
    std::mutex lock;  // guards settings
    Settings settings;
};

Shared& State() {
    static Shared shared;
    return shared;
}

}  // namespace

Settings CurrentSettings() {
    Shared& shared = State();
    std::lock_guard<std::mutex> guard(shared.lock);
    return shared.settings;
}

// The change runs with the non-recursive lock held, so it must not call CurrentSettings or
// UpdateSettings.
void UpdateSettings(const std::function<void(Settings&)>& change) {
    Shared& shared = State();
    std::lock_guard<std::mutex> guard(shared.lock);
    change(shared.settings);
}

}  // namespace archivra
