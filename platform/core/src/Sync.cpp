#include "platform/Sync.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

namespace {

// Every waitable object shares one mutex and condition variable. Waits are rare and short-lived here,
// and one pair makes waiting on several objects at once simple and race-free.
// Both live until the process ends (never destroyed), since detached threads may still signal while static
// objects are torn down at exit, and singletons may create events before main.
std::mutex& WaitMutex() {
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}
std::condition_variable& WaitChanged() {
    static std::condition_variable* changed = new std::condition_variable;
    return *changed;
}

enum class SyncKind { Event, Thread };

struct KernelObject {
    explicit KernelObject(SyncKind k) : kind(k) {}
    virtual ~KernelObject() = default;
    const SyncKind kind;
    bool signalled = false;  // guarded by WaitMutex()
};

struct EventObject : KernelObject {
    EventObject(bool manual, bool initial) : KernelObject(SyncKind::Event), manualReset(manual) { signalled = initial; }
    const bool manualReset;
};

// Owned jointly by its handle and by the running thread, so that closing the handle of a thread that still
// runs (which detaches it) leaves the object alive until the thread has stored its exit code.
struct ThreadObject : KernelObject {
    ThreadObject() : KernelObject(SyncKind::Thread) {}
    std::thread thread;
    DWORD exitCode = STILL_ACTIVE;  // guarded by WaitMutex()
    std::atomic<DWORD> id{0};
    std::atomic<int> owners{2};  // the handle and the thread

    void Release() {
        if (owners.fetch_sub(1) == 1) delete this;
    }
};

KernelObject* AsObject(HANDLE h) {
    return static_cast<KernelObject*>(h);
}

// Called with WaitMutex() held: true when the object is signalled, consuming an auto-reset event.
bool TryAcquire(KernelObject* object) {
    if (!object->signalled) return false;
    if (object->kind == SyncKind::Event && !static_cast<EventObject*>(object)->manualReset) object->signalled = false;
    return true;
}

}  // namespace

void InitializeCriticalSection(CRITICAL_SECTION* cs) {
    cs->mutex = std::make_unique<std::recursive_mutex>();
}
void DeleteCriticalSection(CRITICAL_SECTION* cs) {
    cs->mutex.reset();
}
void EnterCriticalSection(CRITICAL_SECTION* cs) {
    cs->mutex->lock();
}
void LeaveCriticalSection(CRITICAL_SECTION* cs) {
    cs->mutex->unlock();
}
BOOL TryEnterCriticalSection(CRITICAL_SECTION* cs) {
    return cs->mutex->try_lock() ? TRUE : FALSE;
}

HANDLE CreateEvent(void*, BOOL manualReset, BOOL initialState, const char*) {
    return new EventObject(manualReset != FALSE, initialState != FALSE);
}

BOOL SetEvent(HANDLE event) {
    if (event == nullptr || AsObject(event)->kind != SyncKind::Event) return FALSE;
    {
        std::lock_guard<std::mutex> lock(WaitMutex());
        AsObject(event)->signalled = true;
    }
    WaitChanged().notify_all();
    return TRUE;
}

BOOL ResetEvent(HANDLE event) {
    if (event == nullptr || AsObject(event)->kind != SyncKind::Event) return FALSE;
    std::lock_guard<std::mutex> lock(WaitMutex());
    AsObject(event)->signalled = false;
    return TRUE;
}

HANDLE CreateThread(void*, size_t, LPTHREAD_START_ROUTINE start, void* parameter, DWORD, DWORD* threadId) {
    if (start == nullptr) return nullptr;
    auto* object = new ThreadObject();
    object->thread = std::thread([object, start, parameter] {
        object->id = GetCurrentThreadId();
        object->id.notify_one();
        const DWORD code = start(parameter);
        {
            std::lock_guard<std::mutex> lock(WaitMutex());
            object->exitCode = code;
            object->signalled = true;
        }
        WaitChanged().notify_all();
        object->Release();
    });
    object->id.wait(0);
    if (threadId != nullptr) *threadId = object->id;
    return object;
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
    if (thread == nullptr || AsObject(thread)->kind != SyncKind::Thread || exitCode == nullptr) return FALSE;
    std::lock_guard<std::mutex> lock(WaitMutex());
    *exitCode = static_cast<ThreadObject*>(thread)->exitCode;
    return TRUE;
}

DWORD GetCurrentThreadId() {
    return static_cast<DWORD>(::syscall(SYS_gettid));
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs) {
    if (count == 0 || handles == nullptr || waitAll) return WAIT_FAILED;
    for (DWORD i = 0; i < count; ++i)
        if (handles[i] == nullptr) return WAIT_FAILED;
    std::unique_lock<std::mutex> lock(WaitMutex());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        for (DWORD i = 0; i < count; ++i)
            if (TryAcquire(AsObject(handles[i]))) return WAIT_OBJECT_0 + i;
        if (timeoutMs == INFINITE) {
            WaitChanged().wait(lock);
        } else if (WaitChanged().wait_until(lock, deadline) == std::cv_status::timeout) {
            for (DWORD i = 0; i < count; ++i)
                if (TryAcquire(AsObject(handles[i]))) return WAIT_OBJECT_0 + i;
            return WAIT_TIMEOUT;
        }
    }
}

DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs) {
    return WaitForMultipleObjects(1, &handle, FALSE, timeoutMs);
}

BOOL CloseHandle(HANDLE handle) {
    if (handle == nullptr) return FALSE;
    KernelObject* object = AsObject(handle);
    if (object->kind != SyncKind::Thread) {
        delete object;
        return TRUE;
    }
    auto* thread = static_cast<ThreadObject*>(object);
    if (thread->thread.joinable()) {
        bool finished;
        {
            std::lock_guard<std::mutex> lock(WaitMutex());
            finished = thread->signalled;
        }
        // A finished thread is only leaving its function: join it. A running one (or the thread closing its own
        // handle) goes on detached and frees the object itself when it ends.
        if (finished && thread->thread.get_id() != std::this_thread::get_id())
            thread->thread.join();
        else
            thread->thread.detach();
    }
    thread->Release();
    return TRUE;
}
