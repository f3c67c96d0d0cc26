#include "WindowRegistry.h"

#include <mutex>
#include <unordered_map>

namespace platform::ui::registry {

namespace {
std::mutex g_lock;
// guarded by g_lock
std::unordered_map<uintptr_t, CMessageTarget*> g_targets;
// Ids are never reused; they start away from 0 and small integers so a window id is never mistaken for
// a count or a Boolean.
uintptr_t g_nextId = 0x10000;
}  // namespace

HWND Register(CMessageTarget* target) {
    std::lock_guard<std::mutex> guard(g_lock);
    const uintptr_t id = g_nextId;
    g_nextId += 4;
    g_targets[id] = target;
    return reinterpret_cast<HWND>(id);
}

void Unregister(HWND window) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_targets.erase(reinterpret_cast<uintptr_t>(window));
}

bool WithTarget(HWND window, const std::function<void(CMessageTarget*)>& fn) {
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_targets.find(reinterpret_cast<uintptr_t>(window));
    if (it == g_targets.end()) return false;
    fn(it->second);
    return true;
}

}  // namespace platform::ui::registry
