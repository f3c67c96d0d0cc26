#include "WindowRegistry.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace platform::ui::registry {

namespace {

struct Table {
    HWND (*reg)(CMessageTarget*);
    void (*unreg)(HWND);
    bool (*with)(HWND, const std::function<void(CMessageTarget*)>&);
    QEvent::Type eventType;
};

std::mutex g_lock;
// guarded by g_lock
std::unordered_map<uintptr_t, CMessageTarget*> g_targets;
// Ids are never reused; they start away from 0 and small integers so a window id is never mistaken for
// a count or a Boolean.
uintptr_t g_nextId = 0x10000;

HWND LocalRegister(CMessageTarget* target) {
    std::lock_guard<std::mutex> guard(g_lock);
    const uintptr_t id = g_nextId;
    g_nextId += 4;
    g_targets[id] = target;
    return reinterpret_cast<HWND>(id);
}

void LocalUnregister(HWND window) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_targets.erase(reinterpret_cast<uintptr_t>(window));
}

bool LocalWithTarget(HWND window, const std::function<void(CMessageTarget*)>& fn) {
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_targets.find(reinterpret_cast<uintptr_t>(window));
    if (it == g_targets.end()) return false;
    fn(it->second);
    return true;
}

}  // namespace

}  // namespace platform::ui::registry

// The process-wide registry; exported so every copy of this file binds to one variable (see the header).
extern "C" {
__attribute__((visibility("default"))) std::atomic<const platform::ui::registry::Table*> OrvaneWindowRegistry{nullptr};
}

namespace platform::ui::registry {

namespace {

const Table* TheTable() {
    const Table* table = OrvaneWindowRegistry.load(std::memory_order_acquire);
    if (table != nullptr) return table;
    // This copy's registry, installed unless another copy was first; it stays for the process's life.
    static const Table local{&LocalRegister, &LocalUnregister, &LocalWithTarget,
                             static_cast<QEvent::Type>(QEvent::registerEventType())};
    const Table* expected = nullptr;
    if (OrvaneWindowRegistry.compare_exchange_strong(expected, &local, std::memory_order_acq_rel)) return &local;
    return expected;
}

}  // namespace

HWND Register(CMessageTarget* target) {
    return TheTable()->reg(target);
}

void Unregister(HWND window) {
    TheTable()->unreg(window);
}

bool WithTarget(HWND window, const std::function<void(CMessageTarget*)>& fn) {
    return TheTable()->with(window, fn);
}

QEvent::Type MessageEventType() {
    return TheTable()->eventType;
}

}  // namespace platform::ui::registry
