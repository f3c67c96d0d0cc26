#include "LinkaraHandle.h"

#include <condition_variable>
#include <mutex>
#include <unordered_map>

namespace linkara {

namespace {

struct Entry {
    int holds = 0;          // Refs of exports running on the handle
    bool closing = false;   // being closed: no new hold, no second Close
    bool orphaned = false;  // closed from its own callback, its worker has ended: the last holder deletes it
};

using Entries = std::unordered_map<CLinkaraHandle*, Entry>;

struct Table {
    std::mutex lock;
    std::condition_variable released;  // the last hold on a closing handle ended
    Entries entries;                   // the live handles, and the closing ones until they are deleted
};

Table& Handles() {
    // Never destroyed: a handle may still be closed while the process's static objects go away.
    static Table* const table = new Table;
    return *table;
}

// The entry of a live handle of the kind, else end(). Under the table's lock, which keeps the object alive.
Entries::iterator FindLive(Table& table, void* handle, bool (*isKind)(const CLinkaraHandle*)) {
    if (handle == nullptr) return table.entries.end();
    const auto it = table.entries.find(static_cast<CLinkaraHandle*>(handle));
    if (it == table.entries.end() || it->second.closing || !isKind(it->first)) return table.entries.end();
    return it;
}

// Takes a live handle out of service, waits until no export holds it and removes it from the table.
void WaitAndErase(Table& table, std::unique_lock<std::mutex>& lock, CLinkaraHandle* object) {
    Entry& entry = table.entries.at(object);  // the reference outlives rehashing; an iterator would not
    entry.closing = true;
    table.released.wait(lock, [&entry] { return entry.holds == 0; });
    table.entries.erase(object);
}

}  // namespace

CLinkaraHandle::~CLinkaraHandle() = default;

void* CLinkaraHandle::Publish(CLinkaraHandle* handle) {
    if (handle == nullptr) return nullptr;
    Table& table = Handles();
    std::lock_guard<std::mutex> lock(table.lock);
    table.entries[handle] = Entry{};
    return handle;
}

int CLinkaraHandle::PublishTo(void** out, CLinkaraHandle* handle) {
    if (out != nullptr)
        *out = Publish(handle);
    else
        delete handle;
    return 0;
}

CLinkaraHandle* CLinkaraHandle::AcquireIf(void* handle, KindTest isKind) {
    Table& table = Handles();
    std::lock_guard<std::mutex> lock(table.lock);
    const auto it = FindLive(table, handle, isKind);
    if (it == table.entries.end()) return nullptr;
    ++it->second.holds;
    return it->first;
}

void CLinkaraHandle::Release(CLinkaraHandle* object) {
    Table& table = Handles();
    std::unique_lock<std::mutex> lock(table.lock);
    const auto it = table.entries.find(object);
    Entry& entry = it->second;
    if (--entry.holds > 0 || !entry.closing) return;
    if (!entry.orphaned) {
        table.released.notify_all();
        return;
    }
    table.entries.erase(it);
    lock.unlock();
    delete object;
}

CLinkaraHandle* CLinkaraHandle::WithdrawIf(void* handle, KindTest isKind) {
    Table& table = Handles();
    std::unique_lock<std::mutex> lock(table.lock);
    const auto it = FindLive(table, handle, isKind);
    if (it == table.entries.end()) return nullptr;
    CLinkaraHandle* object = it->first;
    WaitAndErase(table, lock, object);
    return object;
}

int CLinkaraHandle::CloseIf(void* handle, KindTest isKind) {
    Table& table = Handles();
    std::unique_lock<std::mutex> lock(table.lock);
    const auto it = FindLive(table, handle, isKind);
    if (it == table.entries.end()) return 1;
    CLinkaraHandle* object = it->first;
    // A worker cannot wait for itself: closed from its own callback, it deletes the handle on its way out.
    netcommon::CThreadWrapper* worker = object->Worker();
    const bool onWorker = worker != nullptr && worker->IsCurrentThread();
    if (onWorker || object->InOwnCallback()) {
        it->second.closing = true;
        lock.unlock();
        if (onWorker)
            worker->ReleaseOnExit(&CLinkaraHandle::DeleteClosed, object);
        else
            object->CloseAfterCallback();
        return 0;
    }
    WaitAndErase(table, lock, object);
    lock.unlock();
    object->Shutdown();
    delete object;
    return 0;
}

void CLinkaraHandle::DeleteClosed(void* handle) {
    auto* object = static_cast<CLinkaraHandle*>(handle);
    Table& table = Handles();
    {
        std::lock_guard<std::mutex> lock(table.lock);
        Entry& entry = table.entries.at(object);
        // An export on another thread still holds it (a Stop that waited for this worker): it deletes it.
        if (entry.holds > 0) {
            entry.orphaned = true;
            return;
        }
        table.entries.erase(object);
    }
    delete object;
}

}  // namespace linkara
