#pragma once

#include "platform/WinTypes.h"

// Milliseconds of a monotonic clock, wrapping at 32 bits like the Windows tick count.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
void Sleep(DWORD milliseconds);
void GetLocalTime(SYSTEMTIME* out);
void GetSystemTime(SYSTEMTIME* out);

namespace platform {

// Tests replace the tick source to run time-outs on a scaled or stepped clock; nullptr restores the real one.
using TickSource = DWORD (*)();
void SetTickSource(TickSource source);

}  // namespace platform
