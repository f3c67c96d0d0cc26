#include "foundation/TimeUtil.h"

#include <array>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unordered_map>

#include "platform/Time.h"

namespace {

// Days from 1970-01-01 to the civil date (proleptic Gregorian), valid for any year.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

// Milliseconds since 1970 of the calendar time, without any time zone (the file-time arithmetic).
int64_t CalendarMs(const SYSTEMTIME& t) {
    const int64_t days = DaysFromCivil(t.wYear, t.wMonth, t.wDay);
    return ((days * 24 + t.wHour) * 60 + t.wMinute) * 60000 + t.wSecond * 1000LL + t.wMilliseconds;
}

constexpr int64_t kNoTime = INT64_MIN;

// local - UTC seconds of the local hour (hours since 1970) as mktime gives it with daylight saving time off;
// kNoTime when the hour cannot be represented.
int64_t HourOffset(int64_t hour) {
    int64_t y;
    unsigned m, d;
    const int64_t start = hour * 3600;
    const int64_t days = start >= 0 ? start / 86400 : (start - 86399) / 86400;
    CivilFromDays(days, y, m, d);
    std::tm tm{};
    tm.tm_year = static_cast<int>(y - 1900);
    tm.tm_mon = static_cast<int>(m) - 1;
    tm.tm_mday = static_cast<int>(d);
    tm.tm_hour = static_cast<int>((start - days * 86400) / 3600);
    tm.tm_isdst = 0;
    const std::time_t t = std::mktime(&tm);
    return t == static_cast<std::time_t>(-1) ? kNoTime : start - t;
}

// What the cache's offsets were asked under: the offsets of a winter and a summer hour.
std::array<int64_t, 2> ProbeOffsets() {
    static const int64_t kWinter = DaysFromCivil(2021, 1, 15) * 24 + 12;
    static const int64_t kSummer = DaysFromCivil(2021, 7, 15) * 24 + 12;
    return {HourOffset(kWinter), HourOffset(kSummer)};
}

// mktime asks the time zone on every call, and a fleet's status count converts thousands of times that mostly
// share an hour. The standard-time offset of each local hour is asked of mktime once and kept while the zone
// stays: TZ names the same zone, and the two probe hours, asked again at most once a second, keep their offsets
// (with TZ unset the C library follows the system's zone file, which may change while the program runs).
int64_t LocalSecondsToTime(int64_t local) {
    struct ZoneCache {
        bool started = false;
        bool hasTz = false;
        std::string tz;
        DWORD probedTick = 0;
        std::array<int64_t, 2> probes{};
        std::unordered_map<int64_t, int64_t> offsets;  // local hour -> local - UTC seconds (kNoTime: none)
    };
    static constexpr size_t kMaxHours = 4096;
    static constexpr DWORD kProbeIntervalMs = 1000;
    thread_local ZoneCache cache;
    const char* tz = std::getenv("TZ");
    const DWORD now = GetTickCount();
    if (!cache.started || cache.hasTz != (tz != nullptr) || (tz != nullptr && cache.tz != tz)) {
        cache.started = true;
        cache.hasTz = tz != nullptr;
        cache.tz = tz != nullptr ? tz : "";
        cache.offsets.clear();
        cache.probes = ProbeOffsets();
        cache.probedTick = now;
    } else if (now - cache.probedTick >= kProbeIntervalMs) {
        cache.probedTick = now;
        if (const auto probes = ProbeOffsets(); probes != cache.probes) {
            cache.probes = probes;
            cache.offsets.clear();
        }
    }
    const int64_t hour = local >= 0 ? local / 3600 : (local - 3599) / 3600;
    auto it = cache.offsets.find(hour);
    if (it == cache.offsets.end()) {
        if (cache.offsets.size() >= kMaxHours) cache.offsets.clear();
        it = cache.offsets.emplace(hour, HourOffset(hour)).first;
    }
    return it->second == kNoTime ? -1 : local - it->second;
}

}  // namespace

CFormatText FormatSystemTime(const SYSTEMTIME& time) {
    CFormatText text;
    text.Format("%4d-%02d-%02d %02d:%02d:%02d", time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute,
                time.wSecond);
    return text;
}

int64_t SystemTimeToTime(const SYSTEMTIME& time) {
    // Normalised as mktime normalises: months past December carry into the year, days, hours, minutes and
    // seconds add up linearly.
    const int64_t months = static_cast<int64_t>(time.wMonth) - 1;
    const int64_t carry = months >= 0 ? months / 12 : (months - 11) / 12;
    const int64_t local =
        (DaysFromCivil(time.wYear + carry, static_cast<unsigned>(months - carry * 12 + 1), 1) + time.wDay - 1) * 86400 +
        time.wHour * 3600LL + time.wMinute * 60LL + time.wSecond;
    return LocalSecondsToTime(local);
}

SYSTEMTIME DecodePackedTime(uint32_t n) {
    SYSTEMTIME t;
    t.wYear = static_cast<WORD>((n & 0x3F) + 2000);
    t.wMonth = static_cast<WORD>((n >> 6) & 0x0F);
    t.wDay = static_cast<WORD>((n >> 10) & 0x1F);
    t.wHour = static_cast<WORD>((n >> 15) & 0x1F);
    t.wMinute = static_cast<WORD>((n >> 20) & 0x3F);
    t.wSecond = static_cast<WORD>((n >> 26) & 0x3F);
    return t;
}

uint32_t EncodePackedTime(const SYSTEMTIME& t) {
    return (static_cast<uint32_t>(t.wYear - 2000) & 0x3F) | ((t.wMonth & 0x0Fu) << 6) | ((t.wDay & 0x1Fu) << 10) |
           ((t.wHour & 0x1Fu) << 15) | ((t.wMinute & 0x3Fu) << 20) | ((t.wSecond & 0x3Fu) << 26);
}

int32_t PackedTimeToTime(const uint32_t* pPacked) {
    if (pPacked == nullptr) return -1;
    return static_cast<int32_t>(static_cast<uint32_t>(SystemTimeToTime(DecodePackedTime(*pPacked))));
}

SYSTEMTIME* AddSecondsToSystemTime(SYSTEMTIME* out, const SYSTEMTIME& in, int64_t nSeconds) {
    if (out == nullptr) return nullptr;
    const int64_t ms = CalendarMs(in) + nSeconds * 1000;
    int64_t days = ms / 86400000;
    int64_t rest = ms % 86400000;
    if (rest < 0) {
        rest += 86400000;
        --days;
    }
    int64_t y;
    unsigned m, d;
    CivilFromDays(days, y, m, d);
    out->wYear = static_cast<WORD>(y);
    out->wMonth = static_cast<WORD>(m);
    out->wDay = static_cast<WORD>(d);
    out->wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday (4)
    out->wHour = static_cast<WORD>(rest / 3600000);
    out->wMinute = static_cast<WORD>(rest / 60000 % 60);
    out->wSecond = static_cast<WORD>(rest / 1000 % 60);
    out->wMilliseconds = static_cast<WORD>(rest % 1000);
    return out;
}

int64_t DiffSystemTimeSeconds(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return (CalendarMs(a) - CalendarMs(b)) / 1000;
}

int CompareSystemTime(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    const int64_t diff = DiffSystemTimeSeconds(a, b);
    return diff < 0 ? -1 : (diff > 0 ? 1 : 0);
}

bool HasTickElapsed(const DWORD* pStartTick, DWORD nMs) {
    if (pStartTick == nullptr) return true;
    const DWORD now = GetTickCount();
    const DWORD start = *pStartTick;
    const DWORD elapsed = now >= start ? now - start : now - start - 1;
    return elapsed >= nMs;
}
