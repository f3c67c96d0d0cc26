// Merges, status updates and readers on separate threads, as the loader, the running-state subscription and
// the panes use the model. Run under ThreadSanitizer (label tsan) as well as the sanitizers of every build.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "ModelTestSupport.h"
#include "model/DevBase.h"
#include "model/FleetDownload.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

using namespace model;
using namespace modeltest;

namespace {

// Each vehicle gets one device with its own number, so id 20 gives vehicle V20 and device D20. The
// threads can then build any IDNO from a number alone.
CFleetDownload Download(int first, int count) {
    CFleetDownload d;
    for (int id = first; id < first + count; ++id) {
        const std::string n = std::to_string(id);
        d.AddVehicleRecord(MakeVehicle({.id = id, .idno = "V" + n, .channels = 4}).Span());
        d.AddDeviceRecord(
            MakeDevice({.id = id, .vehicleIdno = "V" + n, .idno = "D" + n, .channels = "1,2,3,4", .online = 1}).Span());
    }
    return d;
}

}  // namespace

class ConcurrencyTest : public ModelTest {};

TEST_F(ConcurrencyTest, MergesUpdatesAndReadersRunTogether) {
    constexpr int kRounds = 60;
    const CFleetDownload a = Download(0, 40);
    const CFleetDownload b = Download(20, 40);
    // The fleet is filled before the threads start, so the readers find vehicles from their first
    // pass.
    a.MergeInto(g_VehicleBaseMgr, g_VMgrDevice);

    std::atomic<bool> stop{false};
    std::thread merger([&] {
        // Round 0 merges b and odd rounds merge a, so the last round, 59, leaves a in the
        // registries. The final checks rest on this: an odd kRounds would end on b, which has no
        // V0.
        for (int i = 0; i < kRounds; ++i) (i % 2 ? a : b).MergeInto(g_VehicleBaseMgr, g_VMgrDevice);
        stop = true;
    });
    std::thread updater([&] {
        for (uint32_t minute = 0; !stop; minute = (minute + 1) % 60) {
            for (int id = 0; id < 60; id += 7) {
                const std::string idno = "D" + std::to_string(id);
                const auto record = MakeStatus(idno, Packed(2026, 3, 14, 8, minute));
                // Devices come and go between merges: D0 is only in a, D42 only in b, D21 in both.
                // Each lookup can therefore come back empty and is tested before use.
                if (const auto device = g_VMgrDevice.FindDeviceByIdno(idno)) {
                    device->UpdateStatus(record, true);
                    if (const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(device->GetVehicleIdno()))
                        vehicle->UpdateStatus(record, true);
                }
            }
        }
    });
    size_t reads = 0;
    while (!stop) {
        // Steps of 3 here and 7 in the updater meet at ids 0, 21 and 42, where both threads work
        // on the same device.
        for (int id = 0; id < 60; id += 3) {
            if (const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno("D" + std::to_string(id))) {
                reads += static_cast<size_t>(vehicle->GetDisplayName().size() + vehicle->GetDeviceText().size());
                reads += vehicle->GetStatus().Gps().IsPositionValid() ? 1 : 0;
                reads += vehicle->IsOnline() ? 1 : 0;
            }
            if (const auto device = g_VMgrDevice.FindDeviceById(id))
                reads += static_cast<size_t>(device->GetChannelName(1).size());
        }
    }
    merger.join();
    updater.join();
    EXPECT_GT(reads, 0u);
    EXPECT_EQ(g_VehicleBaseMgr.GetVehicleCount(), 40);
    EXPECT_TRUE(g_VehicleBaseMgr.FindVehicleByIdno("V0"));  // the last merge was download a
}
