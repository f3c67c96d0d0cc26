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

void ForEachListRecord(const platsim::CFleet& fleet, int serverVersion,
                       const std::function<void(int kind, std::span<uint8_t> record)>& visit) {
    const bool version2 = serverVersion == 2;
    std::vector<uint8_t> list = platsim::CUserDataServer::BuildDeviceList(fleet, version2);
    const uint32_t groups = netcommon::ReadU32(&list[0]);
    const uint32_t vehicles = netcommon::ReadU32(&list[4]);
    const uint32_t devices = version2 ? netcommon::ReadU32(&list[8]) : 0;
    size_t at = version2 ? 12 : 8;
    const auto take = [&](int kind, size_t size) {
        ASSERT_LE(at + size, list.size());
        visit(kind, std::span<uint8_t>(&list[at], size));
        at += size;
    };
    for (uint32_t i = 0; i < groups; ++i) take(kKindGroup, kGroupSize);
    for (uint32_t i = 0; i < vehicles; ++i) take(kKindVehicle, kVehicleSize);
    for (uint32_t i = 0; i < devices; ++i) take(kKindDevice, kDeviceSize);
}

void LoadFleet(const platsim::CFleet& fleet, int serverVersion,
               const std::function<void(std::span<uint8_t> vehicleRecord)>& patchVehicle) {
    ClearModel();
    g_SvrVersion.Set(serverVersion);
    model::SvrAppInfo info;
    info.SetU8(model::app::kUtf8Flag, 1);
    g_LoginSvrInfo.SetAppInfo(info);
    CFleetDownload download;
    ForEachListRecord(fleet, serverVersion, [&](int kind, std::span<uint8_t> record) {
        if (kind == kKindVehicle && patchVehicle) patchVehicle(record);
        const bool added = kind == kKindGroup     ? download.AddGroupRecord(record)
                           : kind == kKindVehicle ? download.AddVehicleRecord(record)
                                                  : download.AddDeviceRecord(record);
        ASSERT_TRUE(added);
    });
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
    CSlicedWork::SetSliceMs(CSlicedWork::kSliceMs);
}

LongSlices::LongSlices() {
    CSlicedWork::SetSliceMs(qint64{24} * 60 * 60 * 1000);  // a day
}

LongSlices::~LongSlices() {
    CSlicedWork::SetSliceMs(CSlicedWork::kSliceMs);
}

int VehicleId(const char* idno) {
    return g_VehicleBaseMgr.FindVehicleByIdno(idno)->GetId();
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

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
