/*
 * Fills the global model from the device list that a simulated platform builds, so tests start
 * from the platform's own bytes. LoadFleet empties the registries, sets the server version and
 * text flag, passes each record from ForEachListRecord to one download and merges that at the end.
 * The slice guards change a setting shared by all CSlicedWork, and WaitFor runs the event loop in
 * which such work goes on.
 */
#include "FleetTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "ShellTestSupport.h"
#include "UserDataServer.h"
#include "devtree/SlicedWork.h"
#include "foundation/VersionsMgr.h"
#include "model/FleetDownload.h"
#include "model/LoginSvrInfo.h"
#include "model/SvrVersion.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "netcommon/Wire.h"
#include "platform/CodePage.h"

namespace fleettest {

namespace {
constexpr size_t kGroupSize = 104;
constexpr size_t kVehicleSize = 856;
constexpr size_t kDeviceSize = 960;
}  // namespace

void ForEachListRecord(const platsim::CFleet& fleet, bool version2,
                       const std::function<void(int kind, std::span<uint8_t> record)>& visit) {
    std::vector<uint8_t> list = platsim::CUserDataServer::BuildDeviceList(fleet, version2);
    // The list opens with one 32-bit count per record kind, three in version 2 and two otherwise.
    // With 2 groups and 3 vehicles in version 2, vehicles start at 12 + 2 x 104 = 220 and devices
    // at 220 + 3 x 856 = 2788.
    size_t at = version2 ? 12 : 8;
    // The offset carries over from one walk to the next, so the calls below must keep the order of
    // the list: groups, vehicles, devices.
    const auto walk = [&](int kind, uint32_t count, size_t size) {
        for (uint32_t i = 0; i < count; ++i, at += size) {
            if (at + size > list.size()) {
                ADD_FAILURE() << "a short device list";
                return;
            }
            // The span points into the local list, so a visitor may write to it but must not keep
            // it after the call.
            visit(kind, std::span<uint8_t>(&list[at], size));
        }
    };
    walk(kGroupRecord, netcommon::ReadU32(&list[0]), kGroupSize);
    walk(kVehicleRecord, netcommon::ReadU32(&list[4]), kVehicleSize);
    if (version2) walk(kDeviceRecord, netcommon::ReadU32(&list[8]), kDeviceSize);
}

void LoadFleet(const platsim::CFleet& fleet, int serverVersion,
               const std::function<void(std::span<uint8_t> vehicleRecord)>& patchVehicle) {
    ClearModel();
    g_SvrVersion.Set(serverVersion);
    model::SvrAppInfo info;
    info.SetU8(model::app::kUtf8Flag, 1);
    g_LoginSvrInfo.SetAppInfo(info);
    CFleetDownload download;
    ForEachListRecord(fleet, serverVersion == 2, [&](int kind, std::span<uint8_t> record) {
        // The patch has to run before the record is added, or the download would take the
        // unpatched bytes.
        if (kind == kVehicleRecord && patchVehicle) patchVehicle(record);
        const bool added = kind == kGroupRecord     ? download.AddGroupRecord(record)
                           : kind == kVehicleRecord ? download.AddVehicleRecord(record)
                                                    : download.AddDeviceRecord(record);
        EXPECT_TRUE(added) << kind;
    });
    // The registries get the fleet in one merge, after the last record.
    download.MergeInto(g_VehicleBaseMgr, g_VMgrDevice);
}

void ClearModel() {
    g_VehicleBaseMgr.Clear();
    g_VMgrDevice.Clear();
}

platsim::CFleet SmallFleet() {
    platsim::CFleet fleet;
    fleet.companies = {{1, "Demo Transport", 0}, {2, "City Buses", 1}};
    fleet.vehicles = {
        {"BUS-101", "Bus 101", 2, {{"D20001", 1, {"CH1", "CH2", "CH3", "CH4"}}, {"D20002", 1, {"IN1", "IN2"}}}},
        {"DVS-7", "Depot camera", 1, {{"D30001", 3, {"Gate"}}}},
        {"ODD-5", "Odd terminal", 1, {{"D50001", 5, {}}}},
    };
    fleet.users = {{"demo", "demo", 0}};
    return fleet;
}

ShortSlices::ShortSlices() {
    CSlicedWork::SetSliceMs(0);
}

ShortSlices::~ShortSlices() {
    // Puts back the default and not the value found at construction, so an inner guard's end also
    // cancels an outer one.
    CSlicedWork::SetSliceMs(CSlicedWork::kSliceMs);
}

LongSlices::LongSlices() {
    // The product is 86,400,000 ms.
    CSlicedWork::SetSliceMs(qint64{24} * 60 * 60 * 1000);  // a day
}

LongSlices::~LongSlices() {
    CSlicedWork::SetSliceMs(CSlicedWork::kSliceMs);
}

int VehicleId(const char* idno) {
    // The lookup's result is used unchecked, hence the need for a loaded IDNO.
    return g_VehicleBaseMgr.FindVehicleByIdno(idno)->GetId();
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock: one that already holds returns true without
    // running any event, and one met during the last pass still counts even if the time has run
    // out.
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Leaves the model as it is; LoadFleet does the clearing before it fills.
void FleetTest::SetUp() {
    shelltest::PrepareEnvironment();
    platform::SetAnsiCodePage("GBK");
    g_VersionsMgr.SetBitsForTesting({});
}

void FleetTest::TearDown() {
    ClearModel();
    g_VersionsMgr.SetBitsForTesting({});
}

}  // namespace fleettest
