#pragma once

// SYSTEMTIME arithmetic, the packed device time and tick-count tests.

#include <cstdint>

#include "foundation/FormatText.h"
#include "platform/WinTypes.h"

// "YYYY-MM-DD hh:mm:ss".
CFormatText FormatSystemTime(const SYSTEMTIME& time);
// Seconds since 1970 of the local time (daylight saving time off; weekday and milliseconds ignored);
// -1 when the date cannot be represented.
int64_t SystemTimeToTime(const SYSTEMTIME& time);

// The 32-bit packed date-time of device records: bits 0-5 year - 2000, 6-9 month, 10-14 day, 15-19 hour,
// 20-25 minute, 26-31 second. The fields are not range-checked (the conversion normalises them).
SYSTEMTIME DecodePackedTime(uint32_t nPacked);
uint32_t EncodePackedTime(const SYSTEMTIME& time);
// Seconds since 1970 of the packed local time, cut to 32 bits.
int32_t PackedTimeToTime(const uint32_t* pPacked);

// in moved by nSeconds (calendar arithmetic, no time zone); returns out.
SYSTEMTIME* AddSecondsToSystemTime(SYSTEMTIME* out, const SYSTEMTIME& in, int64_t nSeconds);
// (a - b) in whole seconds, truncated toward zero (milliseconds count).
int64_t DiffSystemTimeSeconds(const SYSTEMTIME& a, const SYSTEMTIME& b);
// -1, 0 or 1; times less than one second apart are equal.
int CompareSystemTime(const SYSTEMTIME& a, const SYSTEMTIME& b);

// True when at least nMs milliseconds have passed since *pStartTick by GetTickCount. Across a wrap of the
// counter the elapsed time is counted one less (now - start - 1), as the program always has.
bool HasTickElapsed(const DWORD* pStartTick, DWORD nMs);
