// The real-time monitor list under a status batch: the list holds R rows of a fleet in the model, and one batch
// brings 2,000 vehicles online for the first time while 2,000 listed vehicles change state, alternately, as the
// status updater's sink calls the list (a vehicle that comes online is updated, then added at the end; a listed
// vehicle that changes is updated in its row).
//
//  - StatusBatch/R: one batch of 2,000 such pairs; "pairs_per_s" is the rate.
//  - AddAll/N, RemoveAll/N: a fleet of N vehicles all listed at once (the tree's root checked) into an empty list,
//    and all unlisted again (the root unchecked); Recount/N: the counts of N rows taken again from the model.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "alarm/MonitorList.h"
#include "model/DevBase.h"
#include "model/FleetDownload.h"
#include "model/LoginSvrInfo.h"
#include "model/ModelRecords.h"
#include "model/SvrVersion.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

using namespace model;

namespace {

constexpr int kPairs = 2000;

std::string VehicleIdno(int i) {
    return "VH" + std::to_string(100000 + i);
}

// The model holds `count` vehicles of one device each, all online with a position.
void FillModel(int count) {
    g_SvrVersion.Set(2);
    g_LoginSvrInfo.SetAppInfo(SvrAppInfo{});
    CFleetDownload download;
    for (int i = 0; i < count; ++i) {
        DevListVehicle v;
        v.SetI32(veh::kId, i + 1);
        v.SetText(veh::kIdno, veh::kIdnoSize, VehicleIdno(i));
        v.SetI32(veh::kDevType, 1);
        v.SetU8(veh::kChannelCount, 4);
        download.AddVehicleRecord(v.Span());
        DevListDevice dev;
        dev.SetI32(dev::kId, i + 1);
        dev.SetText(dev::kVehicleIdno, dev::kVehicleIdnoSize, VehicleIdno(i));
        dev.SetText(dev::kIdno, dev::kIdnoSize, "DV" + std::to_string(100000 + i));
        dev.SetI32(dev::kDevType, 1);
        dev.SetText(dev::kChannelList, dev::kListSize, "1,2,3,4");
        dev.SetU8(dev::kMainFlag, 1);
        dev.SetI32(dev::kOnline, 1);
        download.AddDeviceRecord(dev.Span());
    }
    g_VehicleBaseMgr.Clear();
    g_VMgrDevice.Clear();
    download.MergeInto(g_VehicleBaseMgr, g_VMgrDevice);
    for (int i = 0; i < count; ++i) {
        const auto vehicle = g_VehicleBaseMgr.FindVehicleById(i + 1);
        VehiStatusRecord status;
        status.SetDevIdno("DV" + std::to_string(100000 + i));
        GpsRecord gps;
        gps.time = PackedTime{2026, 3, 14, 8, 0, 0}.Encode();
        gps.status1 = 1;
        gps.longitude = 113900000 + i;
        gps.latitude = 22500000 + i;
        status.SetGps(gps);
        vehicle->UpdateStatus(status, false);
    }
}

void SetOnline(int vehicleId, bool online) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(vehicleId);
    for (const DevicePtr& device : vehicle->CopyDevices()) device->SetOnline(online ? 1 : 0);
    if (const auto registered = g_VMgrDevice.FindDeviceById(vehicleId)) registered->SetOnline(online ? 1 : 0);
}

void BM_StatusBatch(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    FillModel(rows + kPairs);
    CMonitorList list;
    for (auto _ : state) {
        state.PauseTiming();
        list.ClearMonitorList();
        // Vehicles 1..rows are listed and online; rows+1..rows+kPairs are not listed yet.
        for (int id = 1; id <= rows + kPairs; ++id) SetOnline(id, id <= rows);
        for (int id = 1; id <= rows; ++id) list.AddMonitorVehicle(*g_VehicleBaseMgr.FindVehicleById(id), 0, 0, 1);
        list.UpdateMonitorCounts();
        while (list.IsRecountDue()) list.ContinueRecount();
        state.ResumeTiming();
        for (int pair = 0; pair < kPairs; ++pair) {
            const auto arriving = g_VehicleBaseMgr.FindVehicleById(rows + 1 + pair);
            SetOnline(arriving->GetId(), true);
            list.UpdateMonitorVehicle(*arriving);
            list.AddMonitorVehicle(*arriving, 0, 1, 1);
            // Listed vehicles spread over the whole list go offline.
            const auto leaving = g_VehicleBaseMgr.FindVehicleById(1 + pair * (rows / kPairs));
            SetOnline(leaving->GetId(), false);
            list.UpdateMonitorVehicle(*leaving);
        }
    }
    state.counters["rows"] = rows;
    state.counters["pairs_per_s"] = benchmark::Counter(
        static_cast<double>(kPairs) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StatusBatch)->Arg(6000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// Runs the step and the recount's further slices as the pane does; the longest of these calls, in ms.
double LongestCallMs(CMonitorList& list, const std::function<void()>& step) {
    double longest = 0;
    const auto timed = [&longest](const std::function<void()>& call) {
        const auto start = std::chrono::steady_clock::now();
        call();
        longest = std::max(longest,
                           std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    };
    timed(step);
    while (list.IsRecountDue()) timed([&list] { list.ContinueRecount(); });
    return longest;
}

void BM_AddAll(benchmark::State& state) {
    FillModel(static_cast<int>(state.range(0)));
    CMonitorList list;
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        list.ClearMonitorList();
        state.ResumeTiming();
        longest = std::max(longest, LongestCallMs(list, [&list] { list.AddAllMonitorVehicles(); }));
    }
    state.counters["rows"] = list.GetRowCount();
    state.counters["longest_call_ms"] = longest;
}
BENCHMARK(BM_AddAll)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RemoveAll(benchmark::State& state) {
    FillModel(static_cast<int>(state.range(0)));
    CMonitorList list;
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        list.AddAllMonitorVehicles();
        while (list.IsRecountDue()) list.ContinueRecount();
        state.ResumeTiming();
        longest = std::max(longest, LongestCallMs(list, [&list] { list.RemoveAllMonitorVehicles(); }));
    }
    state.counters["rows"] = list.GetRowCount();
    state.counters["longest_call_ms"] = longest;
}
BENCHMARK(BM_RemoveAll)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Recount(benchmark::State& state) {
    FillModel(static_cast<int>(state.range(0)));
    CMonitorList list;
    list.AddAllMonitorVehicles();
    while (list.IsRecountDue()) list.ContinueRecount();
    double longest = 0;
    for (auto _ : state) longest = std::max(longest, LongestCallMs(list, [&list] { list.UpdateMonitorCounts(); }));
    state.counters["rows"] = list.GetRowCount();
    state.counters["longest_call_ms"] = longest;
}
BENCHMARK(BM_Recount)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
