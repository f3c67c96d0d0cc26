// The control commands that show what the statistics windows wrote: a device's flow record (settings and
// usage) and the stored calibration records.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ControlCommands.h"
#include "PlatSim.h"
#include "netcommon/Wire.h"

using namespace platsim;

TEST(StatisticsControlTest, FlowAndCalibrationShowWhatWasWritten) {
    CPlatSim sim(CFleet::Demo());
    ASSERT_TRUE(sim.Start(CPlatSim::Options{}));

    EXPECT_EQ(RunControlCommand(sim, "flow D10001"),
              "ok monitor=1 dayremind=1 monthremind=1 daylimit=50.00 monthlimit=1024.00 daypercent=80 "
              "monthpercent=80 settlement=15 today=12.50 month=100.25");
    // This month's usage set by a correction (2/29: IDNO + int32 MB).
    std::vector<uint8_t> adjust(36, 0);
    std::memcpy(adjust.data(), "D10001", 6);
    netcommon::WriteU32(&adjust[32], 12);
    ASSERT_TRUE(sim.Flow().Adjust(adjust));
    EXPECT_NE(RunControlCommand(sim, "flow D10001").find(" month=12.00"), std::string::npos);

    const std::string before = RunControlCommand(sim, "oilcal");
    ASSERT_EQ(before.rfind("ok", 0), 0u) << before;
    std::vector<uint8_t> write(4, 0);
    netcommon::WriteU32(write.data(), 1);
    const std::vector<uint8_t> record = COilCalibStore::MakeRecord("ZZ-LAST", 40, 3, "100,150,200", "10,15,20");
    write.insert(write.end(), record.begin(), record.end());
    ASSERT_TRUE(sim.OilCalibStore().Set(write));
    EXPECT_EQ(RunControlCommand(sim, "oilcal"), before + " ZZ-LAST:40:3:100,150,200:10,15,20");

    for (const char* bad : {"flow", "flow NOPE", "flow D10001 2", "oilcal x"})
        EXPECT_EQ(RunControlCommand(sim, bad).rfind("error: ", 0), 0u) << bad;
}
