#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

namespace reelvora {

// The live handles of one kind. A handle that is null, closed, or of another kind is not found, so the
// entries answer 1 instead of touching foreign memory. Lookups do not keep the handle alive: the caller
// serialises calls on one handle with its Close, as the interface requires.
template <class T>
class CHandleTable {
public:
    void* Add(std::unique_ptr<T> object) {
        T* raw = object.get();
        std::lock_guard<std::mutex> guard(m_lock);
        m_live.emplace(raw, std::move(object));
        return raw;
    }
    T* Find(void* handle) {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_live.find(handle);
        return it == m_live.end() ? nullptr : it->second.get();
    }
    // Takes the handle out of the table; the caller destroys it outside the table's lock.
    std::unique_ptr<T> Remove(void* handle) {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_live.find(handle);
        if (it == m_live.end()) return nullptr;
        auto object = std::move(it->second);
        m_live.erase(it);
        return object;
    }
    // Destroys every handle left open (library unload).
    void Clear() {
        std::unordered_map<void*, std::unique_ptr<T>> live;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            live.swap(m_live);
        }
    }

private:
    std::mutex m_lock;  // guards m_live
    std::unordered_map<void*, std::unique_ptr<T>> m_live;
};

}  // namespace reelvora
