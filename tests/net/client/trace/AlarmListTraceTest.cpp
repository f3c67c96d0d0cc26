// The network trace (ORVANE_NET_TRACE) of the alarm subscription's device list: a line per id, cut to 31
// characters as the subscription cuts it. A program of its own, so that the trace is on from its first line.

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

TEST(AlarmListTrace, EachIdOfTheListIsALineAsTheSubscriptionCutsIt) {
    setenv("ORVANE_NET_TRACE", "1", 1);
    constexpr int kDevices = 5000;
    std::vector<char> ids(32 * kDevices, 0);
    for (int i = 0; i < kDevices; ++i) std::snprintf(&ids[32 * i], 32, "D%d", i);
    // An id filling its 32 bytes with no end.
    std::fill_n(&ids[32 * (kDevices - 1)], 32, 'L');
    testsupport::TempDir dir;
    linkara::CIVAVehiAlarm alarm;
    const std::string trace =
        StandardErrorOf(dir, [&] { alarm.SetAlarmDevice(reinterpret_cast<const char(*)[32]>(ids.data()), kDevices); });
    std::string expected;
    for (int i = 0; i < kDevices - 1; ++i) expected += "订阅车辆报警[D" + std::to_string(i) + "]\r\n";
    expected += "订阅车辆报警[" + std::string(31, 'L') + "]\r\n";
    EXPECT_EQ(trace, expected);
}

}  // namespace
