#include "BenchFleet.h"

#include <span>

#include "UserDataServer.h"
#include "model/FleetDownload.h"
#include "model/LoginSvrInfo.h"
#include "model/ModelRecords.h"
#include "model/SvrVersion.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBaseMgr.h"
#include "netcommon/Wire.h"

void LoadBenchFleet(const platsim::CFleet& fleet) {
    ClearBenchFleet();
    g_SvrVersion.Set(2);
    model::SvrAppInfo info;
    info.SetU8(model::app::kUtf8Flag, 1);
    g_LoginSvrInfo.SetAppInfo(info);
    const std::vector<uint8_t> list = platsim::CUserDataServer::BuildDeviceList(fleet, true);
    const uint32_t counts[] = {netcommon::ReadU32(&list[0]), netcommon::ReadU32(&list[4]),
                               netcommon::ReadU32(&list[8])};
    const size_t sizes[] = {model::kDevListGroupSize, model::kDevListVehicleSize, model::kDevListDeviceSize};
    CFleetDownload download;
    size_t at = 12;
    for (int kind = 0; kind < 3; ++kind) {
        for (uint32_t i = 0; i < counts[kind] && at + sizes[kind] <= list.size(); ++i, at += sizes[kind]) {
            const std::span<const uint8_t> record(&list[at], sizes[kind]);
            if (kind == 0) download.AddGroupRecord(record);
            if (kind == 1) download.AddVehicleRecord(record);
            if (kind == 2) download.AddDeviceRecord(record);
        }
    }
    download.MergeInto(g_VehicleBaseMgr, g_VMgrDevice);
}

void ClearBenchFleet() {
    g_VehicleBaseMgr.Clear();
    g_VMgrDevice.Clear();
}
