#pragma once

// A pool of fixed-size records for reuse. The pool owns every record it allocated; borrowers take one with
// Get and give it back with Put (exactly once, to the pool it came from). Records are plain storage: the
// pool neither clears nor constructs them beyond value-initialisation at allocation. The free list is
// trimmed to the kept number at most once every five minutes, on a Put.

#include <cstddef>
#include <atomic>
#include <list>
#include <memory>
#include <set>

#include "foundation/AutoLock.h"
#include "foundation/MutexLock.h"
#include "platform/Time.h"

template <class T>
class CObjPool {
public:
    static constexpr DWORD kTrimIntervalMs = 300000;

    CObjPool(size_t growStep, size_t keepFree) : m_growStep(growStep == 0 ? 1 : growStep), m_keepFree(keepFree) {
        Grow(m_growStep);
        m_lastTrim = GetTickCount();
    }
    virtual ~CObjPool() { FreeAll(); }
    CObjPool(const CObjPool&) = delete;
    CObjPool& operator=(const CObjPool&) = delete;

    // A free record; the pool grows by its step first when none is free.
    T* Get() {
        CAutoLock guard(&m_lock);
        if (m_free.empty()) Grow(m_growStep);
        T* record = m_free.front();
        m_free.pop_front();
        return record;
    }

    // Returns a record; the one returned last is the first handed out again.
    void Put(T* record) {
        if (!record) return;
        {
            CAutoLock guard(&m_lock);
            m_free.push_front(record);
        }
        const DWORD now = GetTickCount();
        const DWORD last = m_lastTrim.load();
        if (TickElapsed(last, now) >= kTrimIntervalMs) {
            Trim(m_keepFree);
            m_lastTrim.store(now);
        }
    }

    void Grow(size_t count) {
        CAutoLock guard(&m_lock);
        for (size_t i = 0; i < count; ++i) {
            auto owned = std::make_unique<T>();
            T* record = owned.get();
            m_all.insert(std::move(owned));
            m_free.push_back(record);
        }
    }

    // Frees free records until at most keep remain.
    void Trim(size_t keep) {
        CAutoLock guard(&m_lock);
        while (m_free.size() > keep) {
            T* record = m_free.front();
            m_free.pop_front();
            auto it = m_all.find(record);
            if (it != m_all.end()) m_all.erase(it);
        }
    }

    // Frees every record, also those lent out.
    void FreeAll() {
        CAutoLock guard(&m_lock);
        m_free.clear();
        m_all.clear();
    }

    size_t FreeCount() const {
        CAutoLock guard(&m_lock);
        return m_free.size();
    }
    size_t TotalCount() const {
        CAutoLock guard(&m_lock);
        return m_all.size();
    }

private:
    // Milliseconds from start to now on the 32-bit wrapping counter.
    static DWORD TickElapsed(DWORD start, DWORD now) {
        return now >= start ? now - start : (0xFFFFFFFFu - start) + now;
    }

    struct AddressLess {
        using is_transparent = void;
        bool operator()(const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) const { return a.get() < b.get(); }
        bool operator()(const std::unique_ptr<T>& a, const T* b) const { return a.get() < b; }
        bool operator()(const T* a, const std::unique_ptr<T>& b) const { return a < b.get(); }
    };

    mutable CMutexLock m_lock;  // guards m_all and m_free
    std::set<std::unique_ptr<T>, AddressLess> m_all;
    std::list<T*> m_free;
    const size_t m_growStep;
    const size_t m_keepFree;
    std::atomic<DWORD> m_lastTrim{0};
};
