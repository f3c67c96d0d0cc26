// The network trace (ORVANE_NET_TRACE) of the alarm subscription's device list: a fleet's list is one line, not a
// line per device (400,000 of them for the fleet bound). A program of its own, so that the trace is on from its
// first line.

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "IVAVehiAlarm.h"
#include "TempDir.h"

namespace {

// What the process writes to its standard error while call runs.
template <typename Call>
std::string StandardErrorOf(const testsupport::TempDir& dir, Call call) {
    const std::string path = (dir / "stderr").string();
    std::fflush(stderr);
    const int saved = dup(2);
    std::FILE* file = std::fopen(path.c_str(), "w");
    dup2(fileno(file), 2);
    call();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(file);
    return testsupport::ReadFile(path);
}

TEST(AlarmListTrace, AFleetsListIsOneLineNamingItsEndsAndCount) {
    setenv("ORVANE_NET_TRACE", "1", 1);
    constexpr int kDevices = 5000;
    std::vector<char> ids(32 * kDevices, 0);
    for (int i = 0; i < kDevices; ++i) std::snprintf(&ids[32 * i], 32, "D%d", i);
    testsupport::TempDir dir;
    linkara::CIVAVehiAlarm alarm;
    const std::string trace =
        StandardErrorOf(dir, [&] { alarm.SetAlarmDevice(reinterpret_cast<const char(*)[32]>(ids.data()), kDevices); });
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 1);
    EXPECT_EQ(trace.substr(0, trace.find('\n') + 1), "订阅车辆报警[D0 .. D4999] 5000\r\n");
}

}  // namespace
