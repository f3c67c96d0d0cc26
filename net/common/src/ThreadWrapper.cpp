/*
 * Runs one worker thread with a stop signal held in an eventfd, so a worker can sleep in poll and
 * still wake for a stop. Start clears the signal and launches ThreadMain, which calls the given
 * routine, or Run when there is none; Stop sets the signal and joins.
 */
#include "netcommon/ThreadWrapper.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "netcommon/NetUtil.h"
#include "platform/Time.h"

namespace netcommon {

CThreadWrapper::CThreadWrapper() {
    m_stopFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

CThreadWrapper::~CThreadWrapper() {
    // The worker has to be gone before the descriptor it may be polling is closed.
    Stop(INFINITE);
    if (m_stopFd >= 0) close(m_stopFd);
}

int CThreadWrapper::Start(Routine routine, void* user) {
    // A thread that ended by itself stays joinable, so Stop is needed before the next Start.
    if (m_thread.joinable() || m_stopFd < 0) return 0;
    m_routine = routine;
    m_user = user;
    // Otherwise the signal left by an earlier Stop would reach the new worker at once.
    ResetStop();
    // Set before the launch, so that it cannot overwrite the false a quick worker stores at its
    // end.
    m_running = true;
    try {
        m_thread = std::thread(&CThreadWrapper::ThreadMain, this);
    } catch (...) {
        m_running = false;
        return 0;
    }
    return 1;
}

int CThreadWrapper::Stop(DWORD nTimeoutMs) {
    if (!m_thread.joinable()) return 0;
    SetStop();
    const DWORD start = GetTickCount();
    // Waits as long as the worker takes; nTimeoutMs only decides whether the delay is traced. The
    // worker must not call Stop itself, as a thread cannot join itself.
    m_thread.join();
    if (nTimeoutMs != INFINITE && HasTickElapsed(start, nTimeoutMs)) {
        DebugTrace("CThreadWrapper::Stop thread ended %u ms after the stop", GetTickCount() - start);
    }
    m_routine = nullptr;
    m_user = nullptr;
    return 1;
}

bool CThreadWrapper::IsStopSet() const {
    return WaitStop(0);
}

bool CThreadWrapper::WaitStop(DWORD nTimeoutMs) const {
    // Without a descriptor the answer is "stopped", so a loop waiting on it ends.
    if (m_stopFd < 0) return true;
    pollfd p{m_stopFd, POLLIN, 0};
    const int timeout = nTimeoutMs == INFINITE ? -1 : static_cast<int>(nTimeoutMs);
    for (;;) {
        const int r = poll(&p, 1, timeout);
        if (r < 0 && errno == EINTR) continue;
        return r > 0;
    }
}

void CThreadWrapper::SetStop() {
    if (m_stopFd < 0) return;
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(m_stopFd, &one, sizeof one);
}

void CThreadWrapper::ResetStop() {
    uint64_t value = 0;
    // One read sets the eventfd counter to zero; the next fails because the descriptor is
    // non-blocking, and that ends the loop.
    while (read(m_stopFd, &value, sizeof value) > 0) {
    }
}

int CThreadWrapper::Run() {
    return 0;
}

void CThreadWrapper::ThreadMain() {
    if (m_routine != nullptr) {
        m_routine(m_user);
    } else {
        Run();
    }
    m_running = false;
}

}  // namespace netcommon
