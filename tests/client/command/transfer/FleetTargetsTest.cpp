// The transfer windows' runs given the whole fleet (the device tree's root, kind 1), as the tree's commands and
// a dropped root hand it over: every vehicle listed once, in the order the window lists it, with one change told
// to the window for the fleet, not one a row; the fleet given again adds nothing and tells nothing.

#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <string>
#include <vector>

#include "FleetTestSupport.h"
#include "command/transfer/DevUpgradeRun.h"
#include "command/transfer/EquipmentPromoteRun.h"
#include "command/transfer/SendFileRun.h"

namespace {

constexpr int kTargetVehicles = 400;

// The generated fleet: vehicles V100000 ... of two devices each, every device online.
platsim::CFleet TargetFleet() {
    platsim::CFleet fleet = platsim::CFleet::Generated(kTargetVehicles, 2);
    for (platsim::Vehicle& vehicle : fleet.vehicles)
        for (platsim::Device& device : vehicle.devices) device.online = true;
    return fleet;
}

// What a run listed after the fleet was given twice, and how often it told the window of a change.
struct Listed {
    std::vector<QString> names;
    int changes = 0;
};

template <class Run, class Names>
Listed GiveTheFleetTwice(Run& run, Names names) {
    Listed listed;
    run.OnChanged = [&listed] { ++listed.changes; };
    run.AddTargets(1, 0);
    const int changes = listed.changes;
    run.AddTargets(1, 0);
    EXPECT_EQ(listed.changes, changes) << "the fleet given again tells the window of a change";
    listed.names = names(run);
    run.OnChanged = nullptr;
    return listed;
}

class FleetTargetsTest : public fleettest::FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        fleettest::LoadFleet(TargetFleet());
    }
};

TEST_F(FleetTargetsTest, TheFleetIsListedOnceWithOneChange) {
    struct Case {
        const char* window;
        std::function<Listed()> give;
    };
    const Case cases[] = {
        {"firmware",
         [] {
             CEquipmentPromoteRun run({});
             return GiveTheFleetTwice(run, [](const CEquipmentPromoteRun& r) {
                 std::vector<QString> names;
                 for (const auto& row : r.Rows()) names.push_back(row.vehicleName);
                 return names;
             });
         }},
        {"picture",
         [] {
             CSendFileRun run({});
             return GiveTheFleetTwice(run, [](const CSendFileRun& r) {
                 std::vector<QString> names;
                 for (const auto& row : r.Rows()) names.push_back(row.vehicleName);
                 return names;
             });
         }},
        {"upgrade by message",
         [] {
             CDevUpgradeRun run({});
             return GiveTheFleetTwice(run, [](const CDevUpgradeRun& r) {
                 std::vector<QString> names;
                 for (const auto& target : r.Targets()) names.push_back(target.name);
                 return names;
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        const Listed listed = c.give();
        ASSERT_EQ(listed.names.size(), static_cast<size_t>(kTargetVehicles));
        EXPECT_EQ(listed.names.front(), QStringLiteral("V100000"));
        EXPECT_EQ(listed.names.back(), QStringLiteral("V%1").arg(100000 + kTargetVehicles - 1));
        EXPECT_EQ(listed.changes, 1);
    }
}

}  // namespace
