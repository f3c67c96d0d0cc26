/*
 * Runs a table of edits against one small fleet and checks that a reload gives what a login with
 * the edited list gives. Each list of plain specs becomes a download, which is either handed
 * straight to empty registries or built and swapped in over registries that already hold the
 * unedited fleet. Both sides are then dumped as text answers to the same questions and compared
 * key by key, so a failure names the question that differs. Object identity is checked apart from
 * the text, against pointers taken before the reload. A last pass repeats the reload on the global
 * registries, because those are the ones the fleet counter follows. The server version has to be
 * set before any download is made, since it decides whether device records are sent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "ModelTestSupport.h"
#include "model/DevBase.h"
#include "model/DevGroup.h"
#include "model/FleetDownload.h"
#include "model/FleetReload.h"
#include "model/FleetStatusCounter.h"
#include "model/ModelEnv.h"
#include "model/SvrVersion.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

using namespace model;
using namespace modeltest;

// A reload ends with the model a fresh login on the same list builds, with what stays keeping its objects: each edit an
// administrator makes, loaded as list A, reloaded with list B and compared with a model that loaded B alone.

namespace reloadedits {

struct GroupSpec {
    int32_t id = 0;
    int32_t parentId = 0;
    std::string name;
};

// The three lists are tied together by keys only: a vehicle names its group by id, a device names
// its vehicle by IDNO. An edit that changes a key must also change the records that refer to it,
// or they are left pointing at nothing.
struct FleetList {
    std::vector<GroupSpec> groups;
    std::vector<VehicleSpec> vehicles;
    std::vector<DeviceSpec> devices;
};

// Companies North (7) and South (8) with South's depot (81); V1 with a main and a second device, V2 and V3 with one,
// V4 in the depot with a video device and a DVS.
FleetList BaseList() {
    FleetList list;
    list.groups = {{7, 0, "North"}, {8, 0, "South"}, {81, 8, "Depot"}};
    list.vehicles = {{.id = 1, .idno = "V1", .name = "Bus 1", .groupId = 7},
                     {.id = 2, .idno = "V2", .name = "Bus 2", .groupId = 7},
                     {.id = 3, .idno = "V3", .name = "Bus 3", .groupId = 8},
                     {.id = 4, .idno = "V4", .name = "Bus 4", .groupId = 81}};
    list.devices = {{.id = 10, .vehicleIdno = "V1", .idno = "D1a", .channels = "1,2", .online = 1},
                    {.id = 11, .vehicleIdno = "V1", .idno = "D1b", .main = false},
                    {.id = 20, .vehicleIdno = "V2", .idno = "D2a", .channels = "1", .online = 1},
                    {.id = 30, .vehicleIdno = "V3", .idno = "D3a", .channels = "1,2,3,4"},
                    {.id = 40, .vehicleIdno = "V4", .idno = "D4a", .channels = "1,2", .online = 1},
                    {.id = 41, .vehicleIdno = "V4", .idno = "D4b", .devType = 3, .main = false, .online = 1}};
    return list;
}

// The IDNO has to be in the list, as the found element is dereferenced directly. The reference is
// good for an immediate change only: adding or erasing vehicles afterwards may move the elements.
VehicleSpec& Vehicle(FleetList& list, std::string_view idno) {
    return *std::find_if(list.vehicles.begin(), list.vehicles.end(), [&](const auto& v) { return v.idno == idno; });
}

DeviceSpec& Device(FleetList& list, int32_t id) {
    return *std::find_if(list.devices.begin(), list.devices.end(), [&](const auto& d) { return d.id == id; });
}

GroupSpec& Group(FleetList& list, int32_t id) {
    return *std::find_if(list.groups.begin(), list.groups.end(), [&](const auto& g) { return g.id == id; });
}

// A vehicle re-created under another IDNO or removed takes its devices' records along.
void RenumberVehicle(FleetList& list, std::string_view idno, std::string_view next) {
    // The device's own id and IDNO stay as they are. For V3 to V3x, device 30 is still D3a and
    // only its vehicleIdno changes.
    for (auto& device : list.devices)
        if (device.vehicleIdno == idno) device.vehicleIdno = next;
    Vehicle(list, idno).idno = next;
}

// Unlike the look-ups above, an IDNO that is not in the list is allowed here and removes nothing.
void RemoveVehicle(FleetList& list, std::string_view idno) {
    std::erase_if(list.devices, [&](const auto& d) { return d.vehicleIdno == idno; });
    std::erase_if(list.vehicles, [&](const auto& v) { return v.idno == idno; });
}

void RemoveDevice(FleetList& list, int32_t id) {
    std::erase_if(list.devices, [&](const auto& d) { return d.id == id; });
}

// Each call makes new objects, so two downloads of the same list share none and an equal pointer
// after a reload can only mean that the old object was kept. On a version other than 2 the device
// specs are left out, so an edit that touches only devices then reloads an unchanged list.
std::shared_ptr<CFleetDownload> Download(const FleetList& list) {
    auto d = std::make_shared<CFleetDownload>();
    for (const auto& g : list.groups) d->AddGroupRecord(MakeGroup(g.id, g.parentId, g.name).Span());
    for (const auto& v : list.vehicles) d->AddVehicleRecord(MakeVehicle(v).Span());
    if (g_SvrVersion.IsVersion2())
        for (const auto& device : list.devices) d->AddDeviceRecord(MakeDevice(device).Span());
    return d;
}

// A private pair of registries, so that the fresh and the reloaded model can exist side by side
// without touching the global ones.
struct Registries {
    CVehicleBaseMgr vehicles;
    CVMgrDevice devices;
};

// Every key either list names, asked of both models: a key that a model should no longer know shows up too.
struct Probes {
    std::set<int32_t> vehicleIds, deviceIds, groupIds;
    std::set<std::string> vehicleIdnos, deviceIdnos;
};

// Takes the union of the lists. When V2 gets id 22 in place of 2, both ids are asked, and the
// answer for 2 has to be the same "-" that a fresh login gives.
Probes ProbesOf(const std::vector<const FleetList*>& lists) {
    Probes p;
    for (const FleetList* list : lists) {
        for (const auto& g : list->groups) p.groupIds.insert(g.id);
        for (const auto& v : list->vehicles) {
            p.vehicleIds.insert(v.id);
            p.vehicleIdnos.insert(v.idno);
            p.deviceIdnos.insert(v.idno);  // a derived device's IDNO
            p.deviceIds.insert(v.id);      // and id
        }
        for (const auto& d : list->devices) {
            p.deviceIds.insert(d.id);
            p.deviceIdnos.insert(d.idno);
        }
    }
    return p;
}

// Shortens a whole record to one number, so any differing byte is all but certain to show, though
// not which one. The hash is only comparable within one run of the program, which is enough as
// both dumps are made in the same test.
template <size_t N>
std::string Digest(const ByteRecord<N>& record) {
    // The length is given explicitly, so zero bytes inside the record are hashed too and do not
    // end it.
    const std::string_view bytes(reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size());
    return "#" + std::to_string(std::hash<std::string_view>{}(bytes));
}

// The class name is part of the text, so a device that kept its id and records but has the wrong
// class for its type still differs. A null device gives "-", which makes a failed look-up an
// ordinary, comparable answer.
std::string Describe(const std::shared_ptr<CDevBase>& device) {
    if (!device) return "-";
    return std::to_string(device->GetId()) + " " + device->GetIdno() + " of " + device->GetVehicleIdno() + " type " +
           std::to_string(device->GetDevType()) + " channels " + std::to_string(device->GetChannelCount()) +
           (device->IsMainDevice() ? " main" : "") + " online " + std::to_string(device->IsOnline()) + " " +
           typeid(*device).name() + " " + Digest(device->GetDevInfo());
}

std::string IdnoOf(const std::shared_ptr<CVehicleBase>& vehicle) {
    return vehicle ? vehicle->GetIdno() : "-";
}

// Everything a reader asks of the registries, keyed by the question: the look-ups by id and IDNO, a vehicle's devices
// (each the device registry's own object), the lists the status and alarm subscriptions are sent, the counts.
using ModelDump = std::map<std::string, std::string>;

ModelDump Dump(const Registries& r, const Probes& p) {
    ModelDump dump;
    std::string list;
    // The IDNOs are joined in list order, so a reload that holds the right vehicles in another
    // order than a fresh login fails as well.
    for (const auto& vehicle : *r.vehicles.ShareVehicleList()) {
        list += vehicle->GetIdno() + " ";
        std::string line = std::to_string(vehicle->GetId()) + " group " + std::to_string(vehicle->GetGroupId()) + " " +
                           vehicle->GetDisplayName().toStdString() + " " + Digest(vehicle->GetInfo()) + " devices";
        vehicle->ForEachDevice([&](const DevicePtr& device) {
            // Compares pointers, not contents: a vehicle holding its own duplicate of a registered
            // device would miss later changes made through the registry, and no other answer in
            // the dump would tell.
            line += " [" + Describe(device) + (r.devices.FindDeviceById(device->GetId()) == device ? "" : " (a copy)") +
                    "]";
        });
        // Two vehicles with one IDNO would write to the same key here; the list and the count
        // below would still show both.
        dump["vehicle " + vehicle->GetIdno()] = line;
        dump["main device of vehicle " + vehicle->GetIdno()] = Describe(vehicle->GetMainDevice());
    }
    dump["vehicle list"] = list;
    dump["vehicle count"] = std::to_string(r.vehicles.GetVehicleCount());
    for (const int32_t id : p.vehicleIds) {
        dump["vehicle by id " + std::to_string(id)] = IdnoOf(r.vehicles.FindVehicleById(id));
        dump["main device by vehicle id " + std::to_string(id)] = Describe(r.vehicles.GetMainDevice(id));
    }
    for (const std::string& idno : p.vehicleIdnos) {
        dump["vehicle by IDNO " + idno] = IdnoOf(r.vehicles.FindVehicleByIdno(idno));
        dump["main device by vehicle IDNO " + idno] = Describe(r.vehicles.GetMainDeviceByIdno(idno));
    }
    // These ids include the vehicles' ids, as a derived device is found under its vehicle's id. On
    // a version 2 server the same questions check that no such device exists unless a record has
    // that id.
    for (const int32_t id : p.deviceIds) {
        dump["device by id " + std::to_string(id)] = Describe(r.devices.FindDeviceById(id));
        dump["vehicle by device id " + std::to_string(id)] = IdnoOf(r.vehicles.FindVehicleByDevId(id));
    }
    for (const std::string& idno : p.deviceIdnos) {
        dump["device by IDNO " + idno] = Describe(r.devices.FindDeviceByIdno(idno));
        dump["vehicle by device IDNO " + idno] = IdnoOf(r.vehicles.FindVehicleByDevIdno(idno));
    }
    std::string devices;
    for (const auto& device : *r.devices.ShareDeviceList()) devices += std::to_string(device->GetId()) + " ";
    dump["device list"] = devices;
    dump["device count"] = std::to_string(r.devices.GetDeviceCount());
    std::string subscribed;
    for (const DeviceIdnoEntry& entry : *r.devices.GetIdnoArray()) subscribed += std::string(entry.data()) + " ";
    dump["status and alarm subscriptions"] = subscribed;
    GroupMap groups;
    r.vehicles.GetGroups(groups);
    std::string groupList;
    for (const auto& [id, group] : groups) groupList += std::to_string(id) + " ";
    dump["groups"] = groupList;
    for (const int32_t id : p.groupIds) {
        const auto group = r.vehicles.FindGroup(id);
        dump["group " + std::to_string(id)] =
            group ? group->GetDisplayName().toStdString() + " " + Digest(group->GetInfo()) : "-";
    }
    int total = 0, online = 0, lost = 0, alarm = 0;
    r.vehicles.CountStatus(total, online, lost, alarm);
    // The order of the five numbers is shared with CounterCounts, whose string is compared with
    // this one as a whole. Change both together.
    dump["counts"] = std::to_string(total) + " " + std::to_string(online) + " " + std::to_string(lost) + " " +
                     std::to_string(alarm) + " " + std::to_string(r.devices.CountDevices(0x11, 0x111, 0x100));
    return dump;
}

// Goes through the keys of both dumps, because the "vehicle ..." lines exist only for listed
// vehicles: one that is left over or missing on one side appears as "(not asked)" there. The
// expectations do not stop at the first difference, so one run reports all of them.
void ExpectSame(const ModelDump& reloaded, const ModelDump& fresh) {
    std::set<std::string> keys;
    for (const auto& [key, value] : reloaded) keys.insert(key);
    for (const auto& [key, value] : fresh) keys.insert(key);
    for (const std::string& key : keys) {
        const auto r = reloaded.find(key);
        const auto f = fresh.find(key);
        EXPECT_EQ(r == reloaded.end() ? "(not asked)" : r->second, f == fresh.end() ? "(not asked)" : f->second)
            << key << " (reloaded, then fresh)";
    }
}

struct Edit {
    const char* name;
    std::function<void(FleetList&)> apply;
};

// Each edit gets its own copy of the base list, so edits do not build on one another and their
// order has no meaning.
const std::vector<Edit>& Edits() {
    static const std::vector<Edit> edits = {
        {"nothing", [](FleetList&) {}},
        {"a device renumbered", [](FleetList& l) { Device(l, 10).idno = "D1x"; }},
        {"two devices swap their numbers",
         [](FleetList& l) {
             // Both IDNOs stay known but change owner: D1a leads to device 10 before and to 11
             // after. An index that only adds new IDNOs and drops vanished ones would miss this.
             Device(l, 10).idno = "D1b";
             Device(l, 11).idno = "D1a";
         }},
        {"a vehicle re-created under a new id with the same IDNO", [](FleetList& l) { Vehicle(l, "V2").id = 22; }},
        {"a vehicle and its device re-created under new ids",
         [](FleetList& l) {
             Vehicle(l, "V2").id = 22;
             Device(l, 20).id = 25;
         }},
        {"a vehicle renumbered under its id", [](FleetList& l) { RenumberVehicle(l, "V3", "V3x"); }},
        {"a device moved to another vehicle", [](FleetList& l) { Device(l, 11).vehicleIdno = "V2"; }},
        {"a main device moved to a vehicle without one",
         [](FleetList& l) {
             // The two vehicles exchange their only devices: V2 ends with D3a and its four
             // channels, V3 with D2a, which is online. Ids and IDNOs of the devices stay, so the
             // device objects must be kept while their vehicles change.
             Device(l, 20).vehicleIdno = "V3";
             Device(l, 30).vehicleIdno = "V2";
         }},
        {"a vehicle moved to another company", [](FleetList& l) { Vehicle(l, "V3").groupId = 7; }},
        {"a company renamed", [](FleetList& l) { Group(l, 8).name = "South-East"; }},
        {"a company added",
         [](FleetList& l) {
             l.groups.push_back({9, 7, "West"});
         }},
        {"a company emptied", [](FleetList& l) { Vehicle(l, "V4").groupId = 8; }},
        {"a company removed",
         [](FleetList& l) {
             // V4 leaves the depot first, so no vehicle in the new list names the group that is
             // removed.
             Vehicle(l, "V4").groupId = 8;
             std::erase_if(l.groups, [](const auto& g) { return g.id == 81; });
         }},
        {"vehicles added and removed",
         [](FleetList& l) {
             RemoveVehicle(l, "V2");
             l.vehicles.push_back({.id = 5, .idno = "V5", .name = "Bus 5", .groupId = 8});
             l.devices.push_back({.id = 50, .vehicleIdno = "V5", .idno = "D5a", .channels = "1,2", .online = 1});
         }},
        {"devices added and removed",
         [](FleetList& l) {
             RemoveDevice(l, 11);
             // Device 30 was the only one of V3, so V3 stays in the list without a device record.
             RemoveDevice(l, 30);
             l.devices.push_back({.id = 12, .vehicleIdno = "V1", .idno = "D1c", .main = false, .online = 1});
         }},
        {"a device's channel count changed", [](FleetList& l) { Device(l, 30).channels = "1,2"; }},
        {"a device's type changed",
         [](FleetList& l) {
             // The types change in both directions under unchanged ids and IDNOs. Where the type
             // calls for another class the old object cannot be kept, which is why the test
             // compares classes before it expects the same object.
             Device(l, 41).devType = 1;
             Device(l, 20).devType = 3;
         }},
        {"several in one push",
         [](FleetList& l) {
             Device(l, 10).idno = "D1x";
             Vehicle(l, "V3").id = 33;
             Device(l, 11).vehicleIdno = "V4";
             Vehicle(l, "V1").groupId = 8;
             Vehicle(l, "V1").name = "Bus 1 renamed";
             Group(l, 7).name = "North-West";
             // Takes device 20 along, and then ids 2 and 20 come back under the new IDNOs V5 and
             // D5a. An id alone therefore does not show that a vehicle or device stayed.
             RemoveVehicle(l, "V2");
             l.vehicles.push_back({.id = 2, .idno = "V5", .name = "Bus 5", .groupId = 7});
             l.devices.push_back({.id = 20, .vehicleIdno = "V5", .idno = "D5a", .online = 1});
             Device(l, 30).channels = "1";
         }},
    };
    return edits;
}

class FleetReloadEditsTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        g_FleetStatusCounter.Reset();
    }
    void TearDown() override {
        // Done before the base class tears down, in the reverse order of SetUp. The counter is
        // global and would otherwise carry its counts into the next test.
        g_FleetStatusCounter.Reset();
        ModelTest::TearDown();
    }

    // The build never gets a request to stop, and the swap is tried only after a complete build.
    // False means that one of the two steps refused.
    static bool Reload(CVehicleBaseMgr& vehicles, CVMgrDevice& devices, const FleetList& list) {
        CFleetReload reload(Download(list));
        return reload.Build(vehicles, devices, [] { return false; }) && reload.SwapInto(vehicles, devices);
    }

    // The strip's counts as the fleet counter keeps them for the global registries, once it has caught up.
    static std::string CounterCounts() {
        // One refresh may do only part of the work and still answer the earlier counts, so it is
        // repeated until the counter has caught up. The bound on the loop ends the test even if
        // that never happens.
        FleetStatusCounts counts = g_FleetStatusCounter.Refresh(LostClock::Now());
        for (int n = 0; n < 1000000 && g_FleetStatusCounter.IsCatchingUp(); ++n)
            counts = g_FleetStatusCounter.Refresh(LostClock::Now());
        return std::to_string(counts.nTotal) + " " + std::to_string(counts.nOnline) + " " +
               std::to_string(counts.nLost) + " " + std::to_string(counts.nAlarm) + " " +
               std::to_string(counts.nDevices);
    }
};

TEST_F(FleetReloadEditsTest, AReloadEndsAsAFreshLoginOnTheSameListKeepingWhatStays) {
    for (const uint16_t serverVersion : {uint16_t{2}, uint16_t{1}}) {
        g_SvrVersion.Set(serverVersion);
        for (const Edit& edit : Edits()) {
            SCOPED_TRACE(std::string(edit.name) + ", server version " + std::to_string(serverVersion));
            const FleetList before = BaseList();
            // A second, separate base list: the edit must not reach the one the registries are
            // first loaded with.
            FleetList after = BaseList();
            edit.apply(after);
            const Probes probes = ProbesOf({&before, &after});

            Registries fresh;
            Download(after)->HandOverTo(fresh.vehicles, fresh.devices);
            const ModelDump expected = Dump(fresh, probes);

            Registries reloaded;
            Download(before)->HandOverTo(reloaded.vehicles, reloaded.devices);
            // The key holds id and IDNO together, so a vehicle that changed either is not found
            // later. The map also keeps the old objects alive through the reload, so a new vehicle
            // cannot be given a freed one's address and pass for it.
            std::map<std::string, std::shared_ptr<CVehicleBase>> vehiclesBefore;
            for (const auto& vehicle : reloaded.vehicles.CopyVehicleList())
                vehiclesBefore.emplace(std::to_string(vehicle->GetId()) + " " + vehicle->GetIdno(), vehicle);
            DeviceIdMap devicesBefore;
            reloaded.devices.CollectDeviceIds(devicesBefore, 0x11, 0x1111, ~0u);
            // Without a completed reload the comparisons below would mean nothing, so a failure
            // here ends the whole test, including the edits still to come.
            ASSERT_TRUE(Reload(reloaded.vehicles, reloaded.devices, after));
            ExpectSame(Dump(reloaded, probes), expected);

            // What keeps its id and IDNO (and for a device its kind) is the object it was.
            for (const auto& vehicle : reloaded.vehicles.CopyVehicleList()) {
                // V2 re-created under id 22 looks for "22 V2", finds only "2 V2" in the map and is
                // skipped; its contents were already compared above.
                const auto kept = vehiclesBefore.find(std::to_string(vehicle->GetId()) + " " + vehicle->GetIdno());
                if (kept == vehiclesBefore.end()) continue;
                EXPECT_EQ(vehicle, kept->second) << vehicle->GetIdno();
            }
            for (const auto& device : *reloaded.devices.ShareDeviceList()) {
                const auto kept = devicesBefore.find(device->GetId());
                if (kept == devicesBefore.end() || kept->second->GetIdno() != device->GetIdno() ||
                    typeid(*kept->second) != typeid(*device))
                    continue;
                EXPECT_EQ(device, kept->second) << device->GetIdno();
            }

            // The fleet counter counts the reloaded fleet as the registries of the fresh login count theirs.
            g_VehicleBaseMgr.Clear();
            // Both global registries still hold the fleet of the previous edit and are emptied
            // before the unedited list is loaded.
            g_VMgrDevice.Clear();
            Download(before)->HandOverTo(g_VehicleBaseMgr, g_VMgrDevice);
            // The result is not needed; the call lets the counter finish counting the unedited
            // fleet. The reload then reaches it as a change to a counted fleet, not as part of a
            // first count.
            CounterCounts();
            ASSERT_TRUE(Reload(g_VehicleBaseMgr, g_VMgrDevice, after));
            EXPECT_EQ(CounterCounts(), expected.at("counts"));
        }
    }
}

}  // namespace reloadedits
