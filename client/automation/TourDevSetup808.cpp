// The screenshot tour's entries for the JT/T 808 set-up host: an area window of a demo vehicle, the
// alarm-handling window and the alarm-record page, each with the set-up library's form inside.

#include "automation/Tour.h"

#include <algorithm>
#include <array>
#include <string>

#include "command/parameters/DlgDB.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace shell {

namespace {

int SetupVehicleId() {
    VehicleMap vehicles;
    g_VehicleBaseMgr.GetVehicles(vehicles);
    return vehicles.empty() ? 0 : vehicles.begin()->second->GetId();
}

std::array<uint8_t, CDlgDB::kPageBytes> DemoPage() {
    std::array<uint8_t, CDlgDB::kPageBytes> page{};
    const std::string device = "D20021";
    const std::string text = "Fatigue driving reported by the terminal";
    std::copy(device.begin(), device.end(), page.begin());
    page[40] = 21;
    std::copy(text.begin(), text.end(), page.begin() + 44);
    return page;
}

CTour::Entry Host(const QString& name, int kind) {
    return {name,
            [kind]() -> QWidget* {
                auto* dialog = new CDlgDB(kind);
                dialog->SetVehicleId(SetupVehicleId());
                dialog->SetAlarmKey(QStringLiteral("20240611-1530-D20021-0001"));
                dialog->SetPageRecord(DemoPage());
                dialog->Create();
                dialog->show();
                return dialog;
            },
            200,
            [](QWidget* window) {
                // The library's window goes with the host, at once.
                window->hide();
                delete window;
            }};
}

}  // namespace

std::vector<CTour::Entry> DevSetup808TourEntries(CTarnvikApp*) {
    return {Host(QStringLiteral("jt808_host_area"), 5), Host(QStringLiteral("jt808_host_alarm"), 11),
            Host(QStringLiteral("jt808_host_page"), 32)};
}

namespace {
const CTour::Registration kDevSetup808TourEntries(1900, &DevSetup808TourEntries);
}  // namespace

}  // namespace shell
