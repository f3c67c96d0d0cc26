// Builds the fleet model from a large device-list download (10,000 vehicles with 20,000 devices, server
// version 2) and applies 20,000 status updates the way the running-state subscription does: device by
// device IDNO, then its vehicle by vehicle IDNO. Reports the time of each part and the process's peak
// resident memory.
//
// StatusStripAfterAPoll/N/C: the status strip's fleet counter at N vehicles with two devices each that report on
// their own (the first a second behind the second, which has an input on and no disk): a status poll renews every
// device and its vehicle (a later time, another place), then C vehicles spread over the fleet go offline or come
// back (C = N: all of them). Counters: refreshes (the counter's refreshes, a slice of its time each, which the strip
// runs between its other events while the counter catches up, until the change is counted), worst_refresh_ms,
// poll_ms (applying the poll to the model).

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <QString>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "model/DevBase.h"
#include "model/FleetDownload.h"
#include "model/FleetStatusCounter.h"
#include "model/LoginSvrInfo.h"
#include "model/ModelEnv.h"
#include "model/ModelRecords.h"
#include "model/SvrVersion.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

using namespace model;

namespace {

constexpr int kVehicles = 10000;
// Used by the download and by StatusStripAfterAPoll alike; the latter takes its vehicle count from
// its arguments instead of kVehicles.
constexpr int kDevicesPerVehicle = 2;
constexpr int kStatusUpdates = 20000;

// Input records kept in the form the builders take, so that a timed loop only has to pass each
// record on.
struct Download {
    std::vector<DevListGroup> groups;
    std::vector<DevListVehicle> vehicles;
    std::vector<DevListDevice> devices;
    std::vector<VehiStatusRecord> statuses;
};

// The offset keeps every IDNO at the same length: 0 gives VH100000 and 199,999 gives VH299999.
// Fleets here must stay below 900,000 vehicles for that to hold.
std::string VehicleIdno(int i) {
    return "VH" + std::to_string(100000 + i);
}

std::string DeviceIdno(int i, int d) {
    return "DV" + std::to_string(100000 + i) + "-" + std::to_string(d);
}

// Built once, on the first call, and shared read-only from then on. The benchmarks call it before
// their loops, so generating the records is not in their measured time.
const Download& TheDownload() {
    static const Download download = [] {
        Download dl;
        dl.vehicles.reserve(kVehicles);
        dl.devices.reserve(kVehicles * kDevicesPerVehicle);
        dl.statuses.reserve(kStatusUpdates);
        for (int g = 0; g < 100; ++g) {
            DevListGroup group;
            group.SetI32(grp::kId, g + 1);
            // The tree is at most three levels deep and a parent comes before its children: groups
            // 1 to 10 get parent 0, group 11 (g = 10) gets parent 1, and group 100 (g = 99) gets
            // parent 9.
            group.SetI32(grp::kParentId, g / 10);
            group.SetText(grp::kName, grp::kNameSize, "Company " + std::to_string(g));
            dl.groups.push_back(group);
        }
        for (int i = 0; i < kVehicles; ++i) {
            DevListVehicle v;
            v.SetI32(veh::kId, i + 1);
            v.SetText(veh::kIdno, veh::kIdnoSize, VehicleIdno(i));
            v.SetI32(veh::kDevType, 1);
            v.SetI32(veh::kGroupId, i % 100 + 1);
            v.SetU8(veh::kChannelCount, 8);
            // The names sit in consecutive 16-byte slots: CH1 at offset 0, CH8 at offset 112.
            for (int c = 0; c < 8; ++c) v.SetText(veh::kChannelNames + 16 * c, 16, "CH" + std::to_string(c + 1));
            dl.vehicles.push_back(v);
            for (int d = 0; d < kDevicesPerVehicle; ++d) {
                DevListDevice dev;
                // Device ids run on without gaps across vehicles: vehicle 0 has 1 and 2, the last
                // vehicle has 19999 and 20000.
                dev.SetI32(dev::kId, i * kDevicesPerVehicle + d + 1);
                dev.SetText(dev::kVehicleIdno, dev::kVehicleIdnoSize, VehicleIdno(i));
                dev.SetText(dev::kIdno, dev::kIdnoSize, DeviceIdno(i, d));
                dev.SetI32(dev::kDevType, 1);
                dev.SetText(dev::kChannelList, dev::kListSize, "1,2,3,4");
                dev.SetText(dev::kIoList, dev::kListSize, "1,2");
                dev.SetU8(dev::kMainFlag, d == 0 ? 1 : 0);
                dev.SetI32(dev::kOnline, i % 2);
                dl.devices.push_back(dev);
            }
        }
        for (int u = 0; u < kStatusUpdates; ++u) {
            // 7919 shares no factor with 10,000, so the updates jump about the fleet yet reach
            // every vehicle once per 10,000 (0, 7919, 5838, ...). Since i and u have the same
            // parity, an even vehicle is always updated through device 0 and an odd one through
            // device 1, twice each.
            const int i = (u * 7919) % kVehicles;
            VehiStatusRecord s;
            s.SetDevIdno(DeviceIdno(i, u % kDevicesPerVehicle));
            GpsRecord gps;
            // The times do not rise with u: u = 59 gives 08:59:00, u = 60 gives 08:00:01.
            gps.time =
                PackedTime{2026, 3, 14, 8, static_cast<uint32_t>(u % 60), static_cast<uint32_t>(u % 59)}.Encode();
            gps.status1 = 1;
            gps.longitude = 113000000 + u;
            gps.latitude = 22000000 + u;
            s.SetGps(gps);
            dl.statuses.push_back(s);
        }
        return dl;
    }();
    return download;
}

// This is the high-water mark of the whole process and never falls, so a benchmark's figure
// includes whatever ran before it. Run one alone to get its own peak.
double PeakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

void Setup() {
    g_SvrVersion.Set(2);
    g_LoginSvrInfo.SetAppInfo(SvrAppInfo{});
}

// The download object is created and destroyed inside the loop, so the time includes freeing its
// records.
void BM_BuildDownload(benchmark::State& state) {
    Setup();
    const Download& dl = TheDownload();
    for (auto _ : state) {
        CFleetDownload download;
        for (const auto& g : dl.groups) download.AddGroupRecord(g.Span());
        for (const auto& v : dl.vehicles) download.AddVehicleRecord(v.Span());
        for (const auto& d : dl.devices) download.AddDeviceRecord(d.Span());
        benchmark::DoNotOptimize(download.Devices().size());
    }
    state.counters["vehicles"] = kVehicles;
    state.counters["devices"] = static_cast<double>(dl.devices.size());
    state.counters["peak_rss_MiB"] = PeakRssMiB();
}
BENCHMARK(BM_BuildDownload)->Unit(benchmark::kMillisecond);

// Repeats the work of BM_BuildDownload and then merges, so the difference between the two times is
// roughly the cost of the merge. The registries are new in each iteration, so every merge starts
// from empty ones.
void BM_BuildAndMergeModel(benchmark::State& state) {
    Setup();
    const Download& dl = TheDownload();
    for (auto _ : state) {
        CFleetDownload download;
        for (const auto& g : dl.groups) download.AddGroupRecord(g.Span());
        for (const auto& v : dl.vehicles) download.AddVehicleRecord(v.Span());
        for (const auto& d : dl.devices) download.AddDeviceRecord(d.Span());
        CVehicleBaseMgr vehicles;
        CVMgrDevice devices;
        download.MergeInto(vehicles, devices);
        benchmark::DoNotOptimize(vehicles.GetVehicleCount() + devices.GetDeviceCount());
    }
    state.counters["peak_rss_MiB"] = PeakRssMiB();
}
BENCHMARK(BM_BuildAndMergeModel)->Unit(benchmark::kMillisecond);

// The model is built and merged once before the loop, without groups; only the lookups and updates
// are timed. Later iterations apply the same records again to a model that already holds them.
void BM_ApplyStatusUpdates(benchmark::State& state) {
    Setup();
    const Download& dl = TheDownload();
    CFleetDownload download;
    for (const auto& v : dl.vehicles) download.AddVehicleRecord(v.Span());
    for (const auto& d : dl.devices) download.AddDeviceRecord(d.Span());
    CVehicleBaseMgr vehicles;
    CVMgrDevice devices;
    download.MergeInto(vehicles, devices);
    int64_t applied = 0;
    for (auto _ : state) {
        for (const auto& s : dl.statuses) {
            const auto device = devices.FindDeviceByIdno(s.DevIdno());
            if (!device) continue;
            device->UpdateStatus(s, false);
            if (const auto vehicle = vehicles.FindVehicleByIdno(device->GetVehicleIdno())) {
                // Only vehicle updates that return true count towards updates_per_s; the device
                // update before it adds time but no count.
                applied += vehicle->UpdateStatus(s, false) ? 1 : 0;
            }
        }
    }
    state.counters["updates_per_s"] = benchmark::Counter(static_cast<double>(applied), benchmark::Counter::kIsRate);
    state.counters["peak_rss_MiB"] = PeakRssMiB();
}
BENCHMARK(BM_ApplyStatusUpdates)->Unit(benchmark::kMillisecond);

// Works on the global registries, counter and services, so it must leave them empty at the end for
// the next argument pair, which starts again with vehicle ids from 1.
void StatusStripAfterAPoll(benchmark::State& state) {
    Setup();
    const int vehicles = static_cast<int>(state.range(0));
    const int changing = static_cast<int>(state.range(1));
    const uint32_t day = PackedTime{2026, 3, 14, 0, 0, 0}.Encode();
    ModelServices services;
    services.langText = [](int id) { return QStringLiteral("T%1").arg(id); };
    services.clientBit = [](int) { return false; };
    services.devLostHours = [] { return 72; };
    // The local time stands still at 08:00 on the day of the records, so the run does not depend
    // on the machine's date. The polls stamp 08:05 to 08:25, far within the 72 hours. The day is
    // captured by value because the function is stored beyond this statement.
    services.localNowSeconds = [day] { return LocalTimeToSeconds(PackedTime::Decode(day)) + 8 * 3600; };
    SetModelServices(std::move(services));
    const auto record = [](int vehicle, int device, uint32_t second) {
        VehiStatusRecord s;
        s.SetDevIdno(DeviceIdno(vehicle, device));
        // second is the lambda's own copy, so the caller's clock is unchanged. At 29,100 device 1
        // reports 08:05:00 and device 0 reports 08:04:59.
        if (device == 0) --second;
        GpsRecord gps;
        gps.time = PackedTime{2026, 3, 14, second / 3600 % 24, second / 60 % 60, second % 60}.Encode();
        // Bit 0 is set for both devices; the others differ, giving 0x103 for device 0 and
        // 0x80100001 for device 1. The unsigned literals keep the shift into bit 31 well defined.
        gps.status1 = device == 0 ? 1u | (1u << 1) | (1u << 8) : 1u | (1u << 20) | (1u << 31);
        gps.longitude = 113000000 + static_cast<int32_t>(second % 1000) * 10;
        gps.latitude = 22000000;
        s.SetGps(gps);
        return s;
    };
    {
        // The download lives only in this block, so its records are freed before anything is
        // measured.
        CFleetDownload download;
        for (int i = 0; i < vehicles; ++i) {
            DevListVehicle v;
            v.SetI32(veh::kId, i + 1);
            v.SetText(veh::kIdno, veh::kIdnoSize, VehicleIdno(i));
            v.SetI32(veh::kDevType, 1);
            download.AddVehicleRecord(v.Span());
            for (int d = 0; d < kDevicesPerVehicle; ++d) {
                DevListDevice dev;
                dev.SetI32(dev::kId, i * kDevicesPerVehicle + d + 1);
                dev.SetText(dev::kVehicleIdno, dev::kVehicleIdnoSize, VehicleIdno(i));
                dev.SetText(dev::kIdno, dev::kIdnoSize, DeviceIdno(i, d));
                dev.SetI32(dev::kDevType, 1);
                dev.SetU8(dev::kMainFlag, d == 0 ? 1 : 0);
                dev.SetI32(dev::kOnline, 1);
                download.AddDeviceRecord(dev.Span());
            }
        }
        download.MergeInto(g_VehicleBaseMgr, g_VMgrDevice);
    }
    // Vehicles and devices are looked up once and kept by index, which keeps the searches out of
    // poll_ms.
    std::vector<std::shared_ptr<CVehicleBase>> fleet;
    std::vector<std::vector<DevicePtr>> devices;
    for (int i = 0; i < vehicles; ++i) {
        fleet.push_back(g_VehicleBaseMgr.FindVehicleByIdno(VehicleIdno(i)));
        devices.emplace_back();
        for (int d = 0; d < kDevicesPerVehicle; ++d)
            devices.back().push_back(g_VMgrDevice.FindDeviceByIdno(DeviceIdno(i, d)));
    }
    // The poll as the status channel's batch is applied: every device's record, then every vehicle's.
    uint32_t second = 8 * 3600;
    // Each call moves the clock on by five minutes, so every record is newer than the last one for
    // its device and lies at another longitude.
    const auto poll = [&] {
        second += 300;
        for (int i = 0; i < vehicles; ++i) {
            for (int d = 0; d < kDevicesPerVehicle; ++d) devices[i][d]->UpdateStatus(record(i, d, second), true);
        }
        for (int i = 0; i < vehicles; ++i) {
            for (int d = 0; d < kDevicesPerVehicle; ++d) fleet[i]->UpdateStatus(record(i, d, second), true);
        }
    };
    poll();
    // The first count of the fleet, over as many refreshes as it takes.
    int online = g_FleetStatusCounter.Refresh(LostClock::Now()).nOnline;
    while (g_FleetStatusCounter.IsCatchingUp()) online = g_FleetStatusCounter.Refresh(LostClock::Now()).nOnline;
    double refreshes = 0;
    double worstMs = 0;
    double pollMs = 0;
    int flip = 0;
    for (auto _ : state) {
        // The poll and the online changes stay out of the benchmark's own time; the poll is
        // measured by a separate clock.
        state.PauseTiming();
        const auto polled = std::chrono::steady_clock::now();
        poll();
        pollMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - polled).count();
        // The changing vehicles go offline, and come back on the next pass.
        flip ^= 1;
        for (int n = 0; n < changing; ++n) {
            // Spreads the changes evenly: 200 of 200,000 gives a step of 1000, so vehicles 0,
            // 1000, up to 199,000. The number changing must not exceed the fleet, or the step
            // becomes 0.
            const int i = n * (vehicles / changing);
            for (const DevicePtr& device : devices[i]) device->SetOnline(flip ^ 1);
            // The devices reached through the vehicle are set as well as those from the registry,
            // so both routes give the same online state.
            for (const DevicePtr& device : fleet[i]->CopyDevices()) device->SetOnline(flip ^ 1);
        }
        // The count the refreshes must arrive at. From 200,000 online with 200 changing, it is
        // 199,800 after the first pass and 200,000 again after the second.
        online += flip != 0 ? -changing : changing;
        state.ResumeTiming();
        // The limit ends the pass even if the expected count is never reached.
        for (int n = 0; n < 100000; ++n) {
            const auto start = std::chrono::steady_clock::now();
            const int counted = g_FleetStatusCounter.Refresh(LostClock::Now()).nOnline;
            // The slowest single refresh over all passes, whereas refreshes and poll_ms are
            // averages per pass.
            worstMs = std::max(
                worstMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            ++refreshes;
            // The pass ends on the online number alone, whether or not the counter is still
            // catching up.
            if (counted == online) break;
        }
    }
    const double passes = static_cast<double>(state.iterations());
    state.counters["refreshes"] = refreshes / passes;
    state.counters["worst_refresh_ms"] = worstMs;
    state.counters["poll_ms"] = pollMs / passes;
    g_FleetStatusCounter.Reset();
    g_VehicleBaseMgr.Clear();
    g_VMgrDevice.Clear();
    SetModelServices({});
}
// The arguments are fleet size and vehicles changing. Four iterations make two passes offline and
// two back online.
BENCHMARK(StatusStripAfterAPoll)
    ->Args({20000, 1})
    ->Args({200000, 1})
    ->Args({200000, 200})
    ->Args({200000, 200000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

}  // namespace

BENCHMARK_MAIN();
