#pragma once

// Critical sections, events and threads in Windows vocabulary.
//
// Critical sections are re-entrant. Events are auto- or manual-reset; WaitForSingleObject and
// WaitForMultipleObjects wait for events and threads (a thread handle is signalled once its function
// returned). There is deliberately no TerminateThread: stopping a thread is always cooperative.

#include <memory>
#include <mutex>

#include "platform/WinTypes.h"

struct CRITICAL_SECTION {
    std::unique_ptr<std::recursive_mutex> mutex;
};

void InitializeCriticalSection(CRITICAL_SECTION* cs);
void DeleteCriticalSection(CRITICAL_SECTION* cs);
void EnterCriticalSection(CRITICAL_SECTION* cs);
void LeaveCriticalSection(CRITICAL_SECTION* cs);
BOOL TryEnterCriticalSection(CRITICAL_SECTION* cs);

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

// The security-attributes and name arguments of the Windows calls are accepted and ignored.
HANDLE CreateEvent(void* security, BOOL manualReset, BOOL initialState, const char* name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

using LPTHREAD_START_ROUTINE = DWORD (*)(void* parameter);
// Starts the thread at once (creation flags are ignored); the handle stays valid until CloseHandle.
HANDLE CreateThread(void* security, size_t stackSize, LPTHREAD_START_ROUTINE start, void* parameter,
                    DWORD creationFlags, DWORD* threadId);
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
constexpr DWORD STILL_ACTIVE = 259;
DWORD GetCurrentThreadId();

// Waits for an event or a thread. An auto-reset event is reset by the wait that it satisfies.
DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs);
// Returns WAIT_OBJECT_0 + index of the first signalled handle (waitAll = FALSE only).
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs);
// Releases an event or a thread handle. Closing a running thread's handle detaches it.
BOOL CloseHandle(HANDLE handle);
