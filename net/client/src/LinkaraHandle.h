#pragma once

#include "netcommon/ThreadWrapper.h"

namespace linkara {

// The common base of every handle the library hands out: downloads, queries, tracks, subscriptions, transfers,
// HTTP commands and main-control commands.
//
// A handle is handed out through Publish, which enters it into one table of live handles, and leaves the table
// when it is closed (Close, Withdraw). Exports reach a handle only through the table (Ref), so a null handle,
// one of another kind and one already closed all answer as a null handle, and the address of a closed handle,
// freed or about to be, is never read as an object. An export holds the handle for the length of its call; a
// Close waits for the holds that other threads have on the handle before it stops and deletes it. After a Close
// the address may come back as a new handle, live and of its own kind.
//
// A Close from inside the handle's own callback cannot wait for the holds (a Stop on another thread may hold the
// handle while it waits for this very callback): the worker deletes the handle on its way out (a handle fed by
// another library's thread: when the callback has returned), or the last holder after it. The table's lock is taken
// last and held only for the table's own work.
class CLinkaraHandle {
public:
    CLinkaraHandle() = default;
    virtual ~CLinkaraHandle();
    CLinkaraHandle(const CLinkaraHandle&) = delete;
    CLinkaraHandle& operator=(const CLinkaraHandle&) = delete;

    // Enters a new handle into the table of live handles; the handle's exported form (null for null).
    static void* Publish(CLinkaraHandle* handle);
    // The end of an Open export: the new handle (null when it could not be made) published into *out, or
    // deleted when out is null; 0.
    static int PublishTo(void** out, CLinkaraHandle* handle);

    // The shared Close body: 1 when handle is not a live T (null, another kind, closed); else takes it out of the
    // table, stops its work (Shutdown) and deletes it; 0. Called from inside one of the handle's own callbacks on
    // its worker, it returns at once and the worker deletes the handle when the callback has returned (no
    // callback follows).
    template <typename T>
    static int Close(void* handle) {
        return CloseIf(handle, &IsA<T>);
    }

    // Takes a live T out of the table once no other thread holds it, and hands it to the caller, who ends it as
    // its kind requires; null (the table unchanged) when handle is not a live T.
    template <typename T>
    static T* Withdraw(void* handle) {
        return static_cast<T*>(WithdrawIf(handle, &IsA<T>));
    }

    // An export's hold on a live handle of kind T for the length of its call: empty for a null handle, one of
    // another kind or a closed one.
    template <typename T>
    class Ref {
    public:
        explicit Ref(void* handle) : m_object(static_cast<T*>(AcquireIf(handle, &IsA<T>))) {}
        ~Ref() {
            if (m_object != nullptr) Release(m_object);
        }
        Ref(const Ref&) = delete;
        Ref& operator=(const Ref&) = delete;

        explicit operator bool() const { return m_object != nullptr; }
        T* operator->() const { return m_object; }
        T& operator*() const { return *m_object; }

    private:
        T* m_object;
    };

protected:
    // Ends every thread that may still call the handle's virtual functions; runs before the destructors, so
    // that no thread meets a half-destroyed object.
    virtual void Shutdown() {}
    // The handle's own worker thread, from which its callbacks come; null when it has none.
    virtual netcommon::CThreadWrapper* Worker() { return nullptr; }
    // A handle without a worker whose callbacks come from another library's thread: true on that thread while
    // one of its callbacks runs. A Close there returns at once after CloseAfterCallback, which ends the delivery;
    // the handle hands itself to DeleteClosed once the callback has returned.
    virtual bool InOwnCallback() const { return false; }
    virtual void CloseAfterCallback() {}
    // The last act of a handle closed from inside its own callback: deletes it, or leaves that to the last export
    // that still holds it.
    static void DeleteClosed(void* object);

private:
    using KindTest = bool (*)(const CLinkaraHandle* object);

    template <typename T>
    static bool IsA(const CLinkaraHandle* object) {
        return dynamic_cast<const T*>(object) != nullptr;
    }

    // The table's operations; isKind runs on live handles only, under the table's lock.
    static CLinkaraHandle* AcquireIf(void* handle, KindTest isKind);
    static void Release(CLinkaraHandle* object);
    static CLinkaraHandle* WithdrawIf(void* handle, KindTest isKind);
    static int CloseIf(void* handle, KindTest isKind);
};

// The hold of an export on a handle of kind T.
template <typename T>
using HandleRef = CLinkaraHandle::Ref<T>;

}  // namespace linkara
