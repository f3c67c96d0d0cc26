/*
 * Checks how the vehicle and device registries take over a downloaded fleet, and what stays valid
 * for callers that hold objects from before. A test fills a download, merges it and queries the
 * registry; a second merge plays the later download, which removes what it lacks and must not lose
 * a newer status. The two registries differ: the vehicle registry gives a known vehicle new device
 * objects, while the device registry keeps the object of a known device and refreshes it. Filters,
 * counts, group walks, searches and the IDNO array are then checked on fleets merged this way.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "model/DevBase.h"
#include "model/DevGroup.h"
#include "model/DevMDVR.h"
#include "model/FleetDownload.h"
#include "model/ModelEnv.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

using namespace model;
using namespace modeltest;

namespace {

// A download of vehicles V<i> (type by index) each with one device D<i>, and the given groups.
CFleetDownload Download(std::initializer_list<int> ids, std::initializer_list<std::pair<int, int>> groups = {},
                        int32_t devType = 1, int32_t online = 1) {
    CFleetDownload d;
    for (int id : ids) {
        const std::string n = std::to_string(id);
        // id % 3 puts V1 into group 1, V2 into group 2 and V3 into group 0; the searches for G1
        // and G2 further down rely on it.
        d.AddVehicleRecord(MakeVehicle({.id = id, .idno = "V" + n, .devType = devType, .groupId = id % 3}).Span());
        d.AddDeviceRecord(MakeDevice({.id = id,
                                      .vehicleIdno = "V" + n,
                                      .idno = "D" + n,
                                      .devType = devType,
                                      .channels = "1,2",
                                      .online = online})
                              .Span());
    }
    // A pair is group id and parent id, so {2, 1} makes G2 a child of G1.
    for (auto [id, parent] : groups) d.AddGroupRecord(MakeGroup(id, parent, "G" + std::to_string(id)).Span());
    return d;
}

}  // namespace

class RegistryTest : public ModelTest {};

TEST_F(RegistryTest, LaterMergeDropsMissingVehiclesWhileHoldersKeepThem) {
    CVehicleBaseMgr mgr;
    const auto first = Download({1, 2, 3}, {{1, 0}, {2, 1}});
    mgr.Merge(first.Vehicles(), first.Groups());
    ASSERT_EQ(mgr.GetVehicleCount(), 3);
    EXPECT_NE(mgr.FindVehicleByIdno("V2").get(), first.Vehicles().at("V2").get());  // the registry clones

    std::shared_ptr<CVehicleBase> held = mgr.FindVehicleByIdno("V2");
    std::shared_ptr<CDevBase> heldDevice = held->GetMainDevice();
    // Holding the old device also keeps its address in use, so the pointer comparison below can't
    // be fooled by a new device allocated in the same place.
    const auto v1Device = mgr.FindVehicleByIdno("V1")->GetMainDevice();

    // Lacks V2 and adds V4, so the count stays at 3 although the set of vehicles changes; the
    // lookups below tell the two apart.
    const auto second = Download({1, 3, 4}, {});
    mgr.Merge(second.Vehicles(), second.Groups());
    EXPECT_EQ(mgr.GetVehicleCount(), 3);
    EXPECT_FALSE(mgr.FindVehicleByIdno("V2"));
    EXPECT_TRUE(mgr.FindVehicleByIdno("V4"));
    // The dropped vehicle and its device are still whole for their holder.
    EXPECT_EQ(held->GetIdno(), "V2");
    EXPECT_EQ(heldDevice->GetIdno(), "D2");
    // Language text 10004, which the fixture renders as T10004, followed by channel number 1 for
    // index 0.
    EXPECT_EQ(held->GetChannelName(0), "T100041");
    // A known vehicle gets new device objects; an empty group map empties the groups.
    EXPECT_NE(mgr.FindVehicleByIdno("V1")->GetMainDevice().get(), v1Device.get());
    GroupMap groups;
    EXPECT_EQ(mgr.GetGroups(groups), 0u);
}

TEST_F(RegistryTest, FirstMergeOfNothingStillCountsAsTheFirst) {
    CVehicleBaseMgr mgr;
    // Uses up the first merge with empty maps. The next call is already a later merge and still
    // has to add V1, which the registry doesn't know yet.
    mgr.Merge({}, {});
    const auto d = Download({1});
    mgr.Merge(d.Vehicles(), d.Groups());
    ASSERT_TRUE(mgr.FindVehicleByIdno("V1"));
    mgr.Merge({}, {});  // a later merge deletes what is missing
    EXPECT_EQ(mgr.GetVehicleCount(), 0);
}

TEST_F(RegistryTest, LaterMergeKeepsTheNewerStatus) {
    CVehicleBaseMgr mgr;
    auto first = Download({1});
    first.ApplyStatusRecord(MakeStatus("D1", Packed(2026, 3, 14, 10)).Span());
    mgr.Merge(first.Vehicles(), first.Groups());
    // Carries a status one hour older than the first download, 09:00 against 10:00. The merge has
    // to compare the times, since taking the last one to arrive would turn the vehicle's status
    // back.
    auto second = Download({1});
    second.ApplyStatusRecord(MakeStatus("D1", Packed(2026, 3, 14, 9)).Span());
    mgr.Merge(second.Vehicles(), second.Groups());
    EXPECT_EQ(mgr.FindVehicleByIdno("V1")->GetStatus().Time(), Packed(2026, 3, 14, 10));
}

TEST_F(RegistryTest, FiltersByOnlineAndTypeMasks) {
    CVehicleBaseMgr mgr;
    CFleetDownload d = Download({1}, {}, 1, 1);
    d.AddVehicleRecord(MakeVehicle({.id = 2, .idno = "DVS", .devType = 3}).Span());
    d.AddDeviceRecord(MakeDevice({.id = 2, .vehicleIdno = "DVS", .idno = "DD", .devType = 3, .online = 0}).Span());
    // The record leaves online at its default of 0, so V1 is the one online vehicle among the
    // three.
    d.AddVehicleRecord(MakeVehicle({.id = 3, .idno = "ODD", .devType = 7}).Span());
    d.AddDeviceRecord(MakeDevice({.id = 3, .vehicleIdno = "ODD", .idno = "DO", .devType = 7}).Span());
    mgr.Merge(d.Vehicles(), d.Groups());

    std::set<std::string> out;
    // In the first mask 0x1 admits online vehicles and 0x10 offline ones, so 0x11 takes both. The
    // second mask selects device types, with 0x10 standing for type 3.
    EXPECT_EQ(mgr.CollectVehicles(out, 0x11, 0x1101), 1u);  // no 0x10: the DVS is rejected
    EXPECT_EQ(out, std::set<std::string>{"V1"});
    // Emptied so that the next comparison sees the second call's result alone.
    out.clear();
    EXPECT_EQ(mgr.CollectVehicles(out, 0x10, 0xFFFF), 1u);  // offline only: the DVS; type 7 never
    EXPECT_EQ(out, std::set<std::string>{"DVS"});
    // Every device reports disk state 0 (a fault) until its status says otherwise; only online vehicles count.
    int total = 0, online = 0, lost = 0, disk = 0;
    mgr.CountVehicles(total, online, lost, disk);
    EXPECT_EQ(total, 3);
    EXPECT_EQ(online, 1);
    EXPECT_EQ(disk, 1);
    QString faults;
    EXPECT_EQ(mgr.FindVehicleByIdno("V1")->GetDiskFaultText(faults), 1);
    // The disk's name, text 63033, and the wording for state 0, text 63029, joined without a
    // separator.
    EXPECT_EQ(faults, "T63033T63029");
    VehiStatusRecord diskOk = MakeStatus("D1", Packed(2026, 3, 14, 8));
    GpsRecord gps = diskOk.Gps();
    // Bit 8 raises the disk state from 0 to 1, which is no fault, so the disk count falls back to
    // 0 after the update.
    gps.status1 |= 1u << 8;
    diskOk.SetGps(gps);
    mgr.FindVehicleByIdno("V1")->UpdateStatus(diskOk, false);
    mgr.CountVehicles(total, online, lost, disk);
    EXPECT_EQ(disk, 0);
}

TEST_F(RegistryTest, FleetCountsReadTheLostSettingAndClockOncePerPass) {
    // Offline vehicles whose even ones last reported more than the 72 lost hours before now.
    CFleetDownload d = Download({1, 2, 3, 4, 5, 6}, {}, 1, 0);
    for (int id = 1; id <= 6; ++id) {
        // The fixture's clock stands at 2026-03-14 08:30:05. March 1 is 13 days back and beyond 72
        // hours, while 08:00 of the same day is half an hour back, so vehicles 2, 4 and 6 are the
        // lost ones.
        const uint32_t fix = id % 2 == 0 ? Packed(2026, 3, 1) : Packed(2026, 3, 14, 8);
        d.ApplyStatusRecord(MakeStatus("D" + std::to_string(id), fix).Span());
    }
    CVehicleBaseMgr mgr;
    mgr.Merge(d.Vehicles(), d.Groups());
    int hoursReads = 0;
    int clockReads = 0;
    // Taken through the fixture's services before the counting ones replace them, so this read
    // doesn't show up in clockReads.
    const int64_t now = LocalNowSeconds();
    ModelServices services;
    services.langText = [](int id) { return QStringLiteral("T%1").arg(id); };
    services.clientBit = [](int) { return false; };
    services.devLostHours = [&hoursReads] {
        ++hoursReads;
        return 72;
    };
    services.localNowSeconds = [&clockReads, now] {
        ++clockReads;
        return now;
    };
    SetModelServices(std::move(services));

    int total = 0, online = 0, lost = 0, other = 0;
    mgr.CountVehicles(total, online, lost, other);
    EXPECT_EQ(total, 6);
    EXPECT_EQ(lost, 3);
    mgr.CountStatus(total, online, lost, other);
    EXPECT_EQ(total, 6);
    EXPECT_EQ(online, 0);
    EXPECT_EQ(lost, 3);
    // CountVehicles and CountStatus are two passes with one read each. Asking again for each of
    // the six vehicles would give 12, and a clock that moves on during a pass could judge vehicles
    // by different times.
    EXPECT_EQ(hoursReads, 2);
    EXPECT_EQ(clockReads, 2);
}

TEST_F(RegistryTest, GroupTreeWalksAncestorsAndSubTreeAndSurvivesCycles) {
    CVehicleBaseMgr mgr;
    // 1 <- 2 <- 3 <- 4, 2 <- 5; 7 and 8 are each other's parent; 9 has an unknown parent.
    const auto d = Download({}, {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 2}, {7, 8}, {8, 7}, {9, 99}});
    mgr.Merge(d.Vehicles(), d.Groups());
    DevListGroup g;
    GroupRecordMap ancestors, sub;
    // The group itself comes back in g and in neither map; ancestors holds the chain above it and
    // sub all levels below, so 4 is found through 3.
    ASSERT_TRUE(mgr.GetGroupTree(2, g, ancestors, sub));
    EXPECT_EQ(g.Id(), 2);
    EXPECT_EQ(ancestors.size(), 1u);
    EXPECT_TRUE(ancestors.count(1));
    EXPECT_EQ(sub.size(), 3u);  // 3, 4, 5
    EXPECT_TRUE(sub.count(4));

    // The maps are reused, so they are emptied before the next walk to keep the counts below
    // exact.
    ancestors.clear();
    sub.clear();
    // The way up from 7 reaches 8, whose parent is 7 again. The walk stops there and doesn't list
    // the starting group among its own ancestors.
    ASSERT_TRUE(mgr.GetGroupTree(7, g, ancestors, sub));  // ends although the parents loop
    EXPECT_EQ(ancestors.size(), 1u);
    EXPECT_TRUE(ancestors.count(8));

    ancestors.clear();
    sub.clear();
    // Parent 99 is not a known group, so there are no ancestors, but the group exists and the call
    // succeeds.
    ASSERT_TRUE(mgr.GetGroupTree(9, g, ancestors, sub));
    EXPECT_TRUE(ancestors.empty());
    EXPECT_TRUE(sub.empty());
    // A starting group that isn't known is the case that returns false.
    EXPECT_FALSE(mgr.GetGroupTree(42, g, ancestors, sub));
}

TEST_F(RegistryTest, SearchesAndLookupsNameWhatTheyTake) {
    CVehicleBaseMgr mgr;
    CFleetDownload d = Download({1, 2}, {{1, 0}, {2, 0}});
    mgr.Merge(d.Vehicles(), d.Groups());
    EXPECT_EQ(mgr.FindVehicleByDevIdno("D2")->GetIdno(), "V2");
    EXPECT_FALSE(mgr.FindVehicleByDevIdno("V2"));  // a vehicle IDNO is not a device IDNO
    EXPECT_EQ(mgr.FindVehicleById(1)->GetIdno(), "V1");
    EXPECT_EQ(mgr.FindVehicleByDevId(2)->GetIdno(), "V2");
    // A device given to a vehicle outside a merge is not in the id index: the walk finds it.
    const CFleetDownload other = Download({5});
    // V1 now has two devices, D1 and the one with id 5. D1 remains its main device, as the lookup
    // below shows.
    mgr.FindVehicleByIdno("V1")->AddDevice(*other.Devices().at(5));
    EXPECT_EQ(mgr.FindVehicleByDevId(5)->GetIdno(), "V1");
    EXPECT_FALSE(mgr.FindVehicleByDevId(42));
    EXPECT_EQ(mgr.GetMainDeviceByIdno("V1")->GetIdno(), "D1");
    EXPECT_EQ(mgr.FindVehicleByName("V2")->GetIdno(), "V2");

    VehicleMap found;
    // The lower-case query finds G2, so the search ignores case.
    mgr.SearchText("g2", found);  // group of V2 is 2 % 3 = 2, named G2
    EXPECT_EQ(found.size(), 1u);
    EXPECT_TRUE(found.count("V2"));
    found.clear();
    mgr.SearchFields("", "", "G1", "", found);  // C matches only the group name
    EXPECT_EQ(found.size(), 1u);
    EXPECT_TRUE(found.count("V1"));
    found.clear();
    // Empty fields set no condition, so both vehicles match.
    mgr.SearchFields("", "", "", "", found);
    EXPECT_EQ(found.size(), 2u);

    CVehicleBaseMgr copy;
    mgr.CopyTo(copy);
    EXPECT_EQ(copy.GetVehicleCount(), 2);
    // CopyTo carries vehicles and groups but no devices: V1 has two in the source and none in the
    // copy.
    EXPECT_EQ(copy.FindVehicleByIdno("V1")->GetDeviceCount(), 0);
    EXPECT_TRUE(copy.FindGroup(2));
}

TEST_F(RegistryTest, DeviceRegistryKeepsKnownObjectsAndHoldersOfDroppedOnes) {
    CVMgrDevice reg;
    // The download is a temporary that ends with this statement, so the registry can't depend on
    // it for its devices.
    reg.Merge(Download({1, 2}).Devices());
    const auto kept = reg.FindDeviceById(1);
    const auto dropped = reg.FindDeviceByIdno("D2");
    auto again = Download({1, 3});
    again.ApplyStatusRecord(MakeStatus("D1", Packed(2026, 3, 14, 9)).Span());
    reg.Merge(again.Devices());
    EXPECT_EQ(reg.FindDeviceById(1).get(), kept.get());  // same object, new status
    EXPECT_EQ(kept->GetStatus().Time(), Packed(2026, 3, 14, 9));
    EXPECT_FALSE(reg.FindDeviceByIdno("D2"));
    EXPECT_FALSE(reg.FindDeviceById(2));
    EXPECT_EQ(dropped->GetIdno(), "D2");  // still valid for its holder
    EXPECT_EQ(reg.GetDeviceCount(), 2);

    DeviceIdMap out;
    // The last mask selects by device state: 0 admits no device, all bits set admit both.
    EXPECT_EQ(reg.CollectDeviceIds(out, 0x11, 0xFFFF, 0), 0u);
    EXPECT_EQ(reg.CollectDeviceIds(out, 0x11, 0xFFFF, 0xFFFFFFFF), 2u);
    reg.FindDeviceById(3)->SetOnline(1);
    // CountDevices and CollectDeviceIds must filter alike, so they are compared over three online
    // masks and two state masks, six combinations in all.
    for (const uint32_t online : {0x1u, 0x10u, 0x11u}) {
        for (const uint32_t state : {0u, 0xFFFFFFFFu}) {
            // A fresh map for each combination, so ids found with an earlier mask can't add to the
            // result.
            DeviceIdMap passing;
            EXPECT_EQ(reg.CountDevices(online, 0xFFFF, state), reg.CollectDeviceIds(passing, online, 0xFFFF, state))
                << online << ' ' << state;
        }
    }
    std::map<int32_t, VehiStatusRecord> statuses;
    reg.CollectStatus(statuses);
    EXPECT_EQ(statuses.at(1).Time(), Packed(2026, 3, 14, 9));

    CVMgrDevice copy;
    reg.CopyTo(copy);
    EXPECT_EQ(copy.FindDeviceByIdno("D1").get(), kept.get());  // the index names the source's devices
    // The copy has device objects of its own under their ids, so in the copy D1 looked up by id is
    // a different object from D1 looked up by IDNO.
    EXPECT_NE(copy.FindDeviceById(1).get(), kept.get());
}

TEST_F(RegistryTest, IdnoArrayCutsAt31CharactersAndSharedIdnoKeepsLowerId) {
    CFleetDownload d;
    const std::string longIdno(40, 'L');
    d.AddVehicleRecord(MakeVehicle({.idno = "V"}).Span());
    d.AddDeviceRecord(MakeDevice({.id = 5, .vehicleIdno = "V", .idno = longIdno}).Span());
    d.AddDeviceRecord(MakeDevice({.id = 9, .vehicleIdno = "V", .idno = "same"}).Span());
    d.AddDeviceRecord(MakeDevice({.id = 7, .vehicleIdno = "V", .idno = "same"}).Span());
    CVMgrDevice reg;
    reg.Merge(d.Devices());
    const auto entries = reg.GetIdnoArray();
    // The two devices that share an IDNO both keep an entry in the array; just the lookup by IDNO
    // has to settle for one of them.
    ASSERT_EQ(entries->size(), 3u);
    // An entry is read as a C string, so the cut has to leave a terminating zero: 40 letters come
    // out as 31.
    EXPECT_EQ(std::string((*entries)[0].data()), std::string(31, 'L'));
    // Id 9 was added before id 7, so it is the lower id that wins and not the earlier record.
    EXPECT_EQ(reg.FindDeviceByIdno("same")->GetId(), 7);
}

TEST_F(RegistryTest, IdnoArrayFollowsEverySetOfDevicesAndAHeldOneStaysAsItWas) {
    const auto idnosOf = [](const DeviceIdnoArray& array) {
        std::vector<std::string> idnos;
        for (const DeviceIdnoEntry& entry : *array) idnos.emplace_back(entry.data());
        return idnos;
    };
    // Builds a fleet with one vehicle V that owns a device D<i> for each id given.
    const auto fleetOf = [](std::initializer_list<int> ids) {
        auto d = std::make_unique<CFleetDownload>();
        d->AddVehicleRecord(MakeVehicle({.idno = "V"}).Span());
        for (int id : ids)
            d->AddDeviceRecord(MakeDevice({.id = id, .vehicleIdno = "V", .idno = "D" + std::to_string(id)}).Span());
        return d;
    };
    CVMgrDevice reg;
    EXPECT_TRUE(reg.GetIdnoArray()->empty());
    // The temporary download lives until the end of the statement, so the map from Devices() stays
    // valid during Merge. The ids are given as 2, 1 and the array still comes out as D1, D2.
    reg.Merge(fleetOf({2, 1})->Devices());
    // A snapshot held across the next merge. That merge has to publish a new array and leave this
    // one unchanged, or a reader going through it would see its entries change.
    const DeviceIdnoArray first = reg.GetIdnoArray();
    reg.Merge(fleetOf({3, 2})->Devices());
    EXPECT_EQ(idnosOf(reg.GetIdnoArray()), (std::vector<std::string>{"D2", "D3"}));
    EXPECT_EQ(idnosOf(first), (std::vector<std::string>{"D1", "D2"}));
    CVMgrDevice copy;
    reg.CopyTo(copy);
    EXPECT_EQ(idnosOf(copy.GetIdnoArray()), (std::vector<std::string>{"D2", "D3"}));
    // Clearing the source must not reach the copy, whose array still has its two entries below.
    reg.Clear();
    EXPECT_TRUE(reg.GetIdnoArray()->empty());
    EXPECT_EQ(copy.GetIdnoArray()->size(), 2u);
}
