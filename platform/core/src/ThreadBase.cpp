#include "platform/ThreadBase.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>

#include "platform/LogFile.h"
#include "platform/Sync.h"

namespace {
std::atomic<int> g_nRunning{0};
}  // namespace

CThreadBase::CThreadBase() : m_nStopFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

CThreadBase::~CThreadBase() {
    if (m_thread.joinable()) {
        if (IsCurrentThread()) {
            // Deleted by its own worker (ReleaseOnExit): nothing can join it here, and it ends right after.
            m_thread.detach();
        } else {
            Stop(INFINITE);
        }
    }
    if (m_nStopFd >= 0) close(m_nStopFd);
}

DWORD CThreadBase::Start(StartCallback pfnStart, void* pUser) {
    if (m_nStopFd < 0 || IsCurrentThread()) return 0;
    if (m_thread.joinable()) {
        if (!m_bStopAsked.load()) return 0;
        Join();  // asked to stop from inside its own callback: it has ended or is about to
    }
    m_pfnStart = pfnStart;
    m_pUser = pUser;
    m_pfnRelease = nullptr;
    m_pReleaseObject = nullptr;
    ResetStop();
    m_bStopAsked = false;
    m_nThreadId = 0;
    m_bRunning = true;
    g_nRunning.fetch_add(1);
    // The worker waits at this gate until Start is done with the object: a routine that deletes its owner
    // (ReleaseOnExit) may do so at once.
    std::lock_guard<std::mutex> gate(m_startGate);
    try {
        m_thread = std::thread(&CThreadBase::ThreadMain, this);
    } catch (...) {
        m_bRunning = false;
        g_nRunning.fetch_sub(1);
        m_pfnStart = nullptr;
        m_pUser = nullptr;
        return 0;
    }
    m_nThreadId.wait(0);  // the worker publishes its id first, so the owner sees it as the worker does
    return 1;
}

DWORD CThreadBase::Stop(DWORD nWaitMs) {
    if (!m_thread.joinable()) return 0;
    SetStop();
    if (IsCurrentThread()) return m_bStopAsked.exchange(true) ? 0 : 1;
    m_bStopAsked = true;
    if (nWaitMs != INFINITE) {
        std::unique_lock<std::mutex> lock(m_endLock);
        if (!m_ended.wait_for(lock, std::chrono::milliseconds(nWaitMs), [this] { return !m_bRunning.load(); })) {
            // Forced termination would leave locks held and memory half-written; waiting is the only safe end.
            platform::LogToModuleLog(2, "worker thread %u did not stop within %u ms; waiting for it",
                                     m_nThreadId.load(), nWaitMs);
        }
    }
    Join();
    return 1;
}

bool CThreadBase::IsStarted() const {
    return m_thread.joinable() && !(m_bStopAsked.load() && !m_bRunning.load());
}

bool CThreadBase::IsCurrentThread() const {
    const DWORD id = m_nThreadId.load();
    return id != 0 && id == GetCurrentThreadId();
}

bool CThreadBase::WaitStop(DWORD nWaitMs) const {
    if (m_nStopFd < 0) return true;
    pollfd p{m_nStopFd, POLLIN, 0};
    const int nTimeout = nWaitMs == INFINITE ? -1 : static_cast<int>(nWaitMs);
    for (;;) {
        const int r = poll(&p, 1, nTimeout);
        if (r < 0 && errno == EINTR) continue;
        return r > 0;
    }
}

void CThreadBase::SetStop() {
    if (m_nStopFd < 0) return;
    m_bStopSignalled.store(true, std::memory_order_release);
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(m_nStopFd, &one, sizeof one);
}

bool CThreadBase::ReleaseOnExit(void (*pfnRelease)(void*), void* pObject) {
    if (!IsCurrentThread()) return false;
    Stop(0);
    m_pfnRelease = pfnRelease;
    m_pReleaseObject = pObject;
    return true;
}

int CThreadBase::RunningCount() {
    return g_nRunning.load();
}

DWORD CThreadBase::Run() {
    return 0;
}

void CThreadBase::ResetStop() {
    m_bStopSignalled.store(false, std::memory_order_release);
    uint64_t value = 0;
    while (read(m_nStopFd, &value, sizeof value) > 0) {
    }
}

void CThreadBase::Join() {
    m_thread.join();
    m_nThreadId = 0;
    m_pfnStart = nullptr;
    m_pUser = nullptr;
}

void CThreadBase::ThreadMain() {
    m_nThreadId = GetCurrentThreadId();
    m_nThreadId.notify_all();
    { std::lock_guard<std::mutex> gate(m_startGate); }
    if (m_pfnStart != nullptr) {
        m_pfnStart(m_pUser);
    } else {
        Run();
    }
    void (*const pfnRelease)(void*) = m_pfnRelease;
    void* const pObject = m_pReleaseObject;
    {
        std::lock_guard<std::mutex> lock(m_endLock);
        m_bRunning = false;
        m_ended.notify_all();
    }
    if (pfnRelease != nullptr) pfnRelease(pObject);  // deletes the owner and this object: nothing after it
    g_nRunning.fetch_sub(1);
}
