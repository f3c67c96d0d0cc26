/*
 * Provides tick counts, sleeping and calendar time on top of the C++ and POSIX clocks. Both tick
 * functions ask the source set by SetTickSource first and fall back to the steady clock when it is
 * null; Sleep and the calendar functions ignore that source.
 */
#include "platform/Time.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace {

std::atomic<platform::TickSource> g_tickSource{nullptr};

ULONGLONG RealTicks() {
    using namespace std::chrono;
    // The steady clock never goes back when the wall clock is set, so differences between ticks
    // stay valid.
    return static_cast<ULONGLONG>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void Fill(SYSTEMTIME* out, const std::tm& tm, long millis) {
    // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    out->wYear = static_cast<WORD>(tm.tm_year + 1900);
    out->wMonth = static_cast<WORD>(tm.tm_mon + 1);
    out->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    out->wDay = static_cast<WORD>(tm.tm_mday);
    out->wHour = static_cast<WORD>(tm.tm_hour);
    out->wMinute = static_cast<WORD>(tm.tm_min);
    out->wSecond = static_cast<WORD>(tm.tm_sec);
    out->wMilliseconds = static_cast<WORD>(millis);
}

void Now(SYSTEMTIME* out, bool local) {
    if (out == nullptr) return;
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    local ? localtime_r(&ts.tv_sec, &tm) : gmtime_r(&ts.tv_sec, &tm);
    // Seconds and milliseconds come from one clock reading, so they belong together; 987654321 ns
    // gives 987.
    Fill(out, tm, ts.tv_nsec / 1000000);
}

}  // namespace

DWORD GetTickCount() {
    if (platform::TickSource source = g_tickSource.load()) return source();
    return static_cast<DWORD>(RealTicks());
}

ULONGLONG GetTickCount64() {
    if (platform::TickSource source = g_tickSource.load()) return source();
    return RealTicks();
}

void Sleep(DWORD milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
void GetLocalTime(SYSTEMTIME* out) {
    Now(out, true);
}
void GetSystemTime(SYSTEMTIME* out) {
    Now(out, false);
}

namespace platform {
void SetTickSource(TickSource source) {
    g_tickSource = source;
}
}  // namespace platform
