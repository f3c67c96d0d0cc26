#include "foundation/ThreadBase.h"

#include "foundation/LogWriter.h"

CThreadBase::CThreadBase() : m_hStopEvent(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}

CThreadBase::~CThreadBase() {
    if (m_hThread != nullptr && GetCurrentThreadId() == m_nThreadId) {
        // Destroyed by its own worker: nothing can join it here, so the ending thread is let go.
        SetEvent(m_hStopEvent);
        CloseHandle(m_hThread);
        m_hThread = nullptr;
    }
    Stop(INFINITE);
    CloseHandle(m_hStopEvent);
}

DWORD CThreadBase::Start(StartCallback pfnStart, void* pUser) {
    if (m_hThread != nullptr) return 0;
    m_pfnStart = pfnStart;
    m_pUser = pUser;
    ResetEvent(m_hStopEvent);
    // The worker waits at this gate until its handle and id are stored, so it sees them as the owner does.
    std::lock_guard<std::mutex> gate(m_startGate);
    DWORD nId = 0;
    HANDLE hThread = CreateThread(nullptr, 0, &CThreadBase::ThreadProc, this, 0, &nId);
    if (hThread == nullptr) {
        m_pfnStart = nullptr;
        m_pUser = nullptr;
        return 0;
    }
    m_hThread = hThread;
    m_nThreadId = nId;
    return 1;
}

DWORD CThreadBase::Stop(DWORD nWaitMs) {
    if (m_hThread == nullptr) return 0;
    SetEvent(m_hStopEvent);
    // A worker cannot wait for itself: it is asked to end, and the owner's Stop joins it later.
    if (GetCurrentThreadId() == m_nThreadId) return 0;
    if (WaitForSingleObject(m_hThread, nWaitMs) != WAIT_OBJECT_0) {
        // Forced termination would leave locks held and memory half-written; waiting is the only safe end.
        if (CLogWriter* pLog = CLogWriter::GetInstance())
            pLog->Print(2, "worker thread %u did not stop within %u ms; waiting for it", m_nThreadId, nWaitMs);
        WaitForSingleObject(m_hThread, INFINITE);
    }
    CloseHandle(m_hThread);
    m_hThread = nullptr;
    m_nThreadId = 0;
    m_pfnStart = nullptr;
    m_pUser = nullptr;
    return 1;
}

bool CThreadBase::IsStopSignalled() const {
    return WaitForSingleObject(m_hStopEvent, 0) == WAIT_OBJECT_0;
}

bool CThreadBase::WaitStop(DWORD nWaitMs) const {
    return WaitForSingleObject(m_hStopEvent, nWaitMs) == WAIT_OBJECT_0;
}

DWORD CThreadBase::Run() {
    return 0;
}

DWORD CThreadBase::ThreadProc(void* pSelf) {
    auto* self = static_cast<CThreadBase*>(pSelf);
    { std::lock_guard<std::mutex> gate(self->m_startGate); }
    if (self->m_pfnStart != nullptr) return self->m_pfnStart(self->m_pUser);
    return self->Run();
}
