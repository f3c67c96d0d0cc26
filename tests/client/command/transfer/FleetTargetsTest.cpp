// The transfer windows' runs given the whole fleet (the device tree's root, kind 1), as the tree's commands and
// a dropped root hand it over: every vehicle listed once, in the order the window lists it, with one change told
// to the window a slice of the listing, not one a row; the fleet given again adds nothing and tells nothing; a
// start waits until the fleet is listed.

#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <memory>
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

// However long the listing takes, it is one slice.
template <class Run, class Names>
Listed GiveTheFleetTwice(Run& run, Names names) {
    const fleettest::LongSlices slices;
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

// The fleet listed in slices (each ends at its first look at the clock), a vehicle given while it is being listed:
// the start (Upgrade, Start, Send) is refused until the listing is through, the window is told once a slice, and the
// rows end with every vehicle once, the vehicle given last where the fleet has it.
TEST_F(FleetTargetsTest, TheFleetIsListedInSlicesAndAStartWaitsForIt) {
    struct Case {
        const char* window;
        std::function<void(std::function<void()> changed)> open;
        std::function<void(int kind, int value)> give;
        std::function<bool()> filling;
        std::function<bool()> startEnabled;
        std::function<void()> start;  // as the operator presses it
        std::function<std::vector<QString>()> names;
        std::function<void()> close;
    };
    std::unique_ptr<CEquipmentPromoteRun> firmware;
    std::unique_ptr<CSendFileRun> picture;
    std::unique_ptr<CDevUpgradeRun> message;
    int tips = 0;
    const auto rowNames = [](const auto& rows) {
        std::vector<QString> names;
        for (const auto& row : rows) names.push_back(row.vehicleName);
        return names;
    };
    const Case cases[] = {
        {"firmware",
         [&](std::function<void()> changed) {
             CEquipmentPromoteRun::View view;
             view.tip = [&tips](const QString&) { ++tips; };
             firmware = std::make_unique<CEquipmentPromoteRun>(view);
             firmware->OnChanged = std::move(changed);
         },
         [&](int kind, int value) { firmware->AddTargets(kind, value); }, [&] { return firmware->IsFilling(); },
         [&] { return firmware->IsUpgradeEnabled(); }, [&] { firmware->PressUpgrade(); },
         [&] { return rowNames(firmware->Rows()); }, [&] { firmware.reset(); }},
        {"picture",
         [&](std::function<void()> changed) {
             CSendFileRun::View view;
             view.tip = [&tips](const QString&) { ++tips; };
             picture = std::make_unique<CSendFileRun>(view);
             picture->OnChanged = std::move(changed);
         },
         [&](int kind, int value) { picture->AddTargets(kind, value); }, [&] { return picture->IsFilling(); },
         [&] { return picture->IsStartEnabled(); }, [&] { picture->PressStart(CSendFileRun::kFileKindPicture); },
         [&] { return rowNames(picture->Rows()); }, [&] { picture.reset(); }},
        {"upgrade by message",
         [&](std::function<void()> changed) {
             CDevUpgradeRun::View view;
             view.tip = [&tips](const QString&) { ++tips; };
             message = std::make_unique<CDevUpgradeRun>(view);
             message->OnChanged = std::move(changed);
         },
         [&](int kind, int value) { message->AddTargets(kind, value); }, [&] { return message->IsFilling(); },
         [&] { return !message->IsFilling(); }, [&] { message->PressSend(); },
         [&] {
             std::vector<QString> names;
             for (const auto& target : message->Targets()) names.push_back(target.name);
             return names;
         },
         [&] { message.reset(); }},
    };
    const fleettest::ShortSlices slices;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        int changes = 0;
        c.open([&changes] { ++changes; });
        tips = 0;
        c.give(1, 0);
        ASSERT_TRUE(c.filling()) << "the fleet was listed in one go";
        EXPECT_LT(c.names().size(), static_cast<size_t>(kTargetVehicles));
        EXPECT_FALSE(c.startEnabled());
        c.start();
        EXPECT_EQ(tips, 0) << "a start was taken while the fleet was being listed";
        c.give(3, fleettest::VehicleId("V100399"));
        ASSERT_TRUE(fleettest::WaitFor([&] { return !c.filling(); }));
        EXPECT_TRUE(c.startEnabled());
        const std::vector<QString> names = c.names();
        ASSERT_EQ(names.size(), static_cast<size_t>(kTargetVehicles));
        for (int v = 0; v < kTargetVehicles; ++v)
            EXPECT_EQ(names[static_cast<size_t>(v)], QStringLiteral("V%1").arg(100000 + v)) << v;
        EXPECT_GT(changes, 1);
        EXPECT_LT(changes, kTargetVehicles / 10);
        c.close();
    }
}

}  // namespace
