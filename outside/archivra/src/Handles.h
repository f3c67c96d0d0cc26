#pragma once

// The live handles of one kind, so that a stale or foreign handle is refused instead of followed.

#include <memory>
#include <mutex>
#include <set>

namespace archivra {

template <typename T>
class Handles {
public:
    void* Add(std::unique_ptr<T> object) {
        std::lock_guard<std::mutex> guard(m_lock);
        T* raw = object.release();
        m_live.insert(raw);
        return raw;
    }
    // The object of a live handle, else null. The caller serialises the use of one handle with its close.
    T* Find(void* handle) {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_live.find(static_cast<T*>(handle));
        return it == m_live.end() ? nullptr : *it;
    }
    // Takes the object out; null for an unknown handle.
    std::unique_ptr<T> Remove(void* handle) {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_live.find(static_cast<T*>(handle));
        if (it == m_live.end()) return nullptr;
        std::unique_ptr<T> object(*it);
        m_live.erase(it);
        return object;
    }

private:
    std::mutex m_lock;  // guards m_live
    std::set<T*> m_live;
};

}  // namespace archivra
