/*
 * Builds the tour entries for the parameter windows. Each entry creates its window only when its
 * turn comes, gives it a vehicle or device where it needs one, shows it and hands it to the tour,
 * which passes it to CloseAndDelete afterwards. Setters are called before Create(), so that a
 * window is built with its target known.
 */
#include "app/TourParams.h"

#include <memory>

#include "command/parameters/DlgDevChnMotionDetectConfig.h"
#include "command/parameters/DlgDevGpsIntervalSet.h"
#include "command/parameters/DlgDevUserInfo.h"
#include "command/parameters/DlgDeviaTimeSetup.h"
#include "command/parameters/DlgParamerConf.h"
#include "command/parameters/DlgParamerMutConf.h"
#include "command/parameters/ParamTempFile.h"
#include "model/DevBase.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "video/snapshot/DownSnapshot.h"

namespace shell {

namespace {

// Deleted at once: the windows' timers and transfers must not outlive the picture.
void CloseAndDelete(QWidget* window) {
    window->hide();
    delete window;
}

// The shared pointers keep the vehicles alive while a caller works with the list, even if the
// manager drops one meanwhile.
std::vector<std::shared_ptr<CVehicleBase>> Vehicles() {
    VehicleMap all;
    g_VehicleBaseMgr.GetVehicles(all);
    std::vector<std::shared_ptr<CVehicleBase>> vehicles;
    for (const auto& [idno, vehicle] : all) vehicles.push_back(vehicle);
    return vehicles;
}

// The demo's type-16 configuration device, else the first main device.
DevicePtr ConfigDevice() {
    DevicePtr first;
    for (const auto& vehicle : Vehicles()) {
        for (const DevicePtr& device : vehicle->CopyDevices()) {
            // An exact match returns at once, while a main device is only remembered, so a match
            // on a later vehicle still wins. Without either the result is null.
            if (device->GetKind() == 1 && device->GetSubType() == 16) return device;
            if (!first && device->IsMainDevice()) first = device;
        }
    }
    return first;
}

// The factory is stored and called when the entry runs; building the list creates no window.
CTour::Entry Simple(const QString& name, std::function<CDlgPopupBase*()> make) {
    return {name,
            [make]() -> QWidget* {
                CDlgPopupBase* dialog = make();
                dialog->Create();
                dialog->show();
                return dialog;
            },
            200, &CloseAndDelete};
}

}  // namespace

std::vector<CTour::Entry> ParamTourEntries(CTarnvikApp*) {
    std::vector<CTour::Entry> entries;
    entries.push_back({QStringLiteral("param_online"),
                       []() -> QWidget* {
                           const DevicePtr device = ConfigDevice();
                           if (!device) return nullptr;
                           auto* dialog = new CDlgParamerConf(nullptr);
                           dialog->SetDeviceId(device->GetId());
                           dialog->Create();
                           dialog->show();
                           // A fixed wait, with no condition to end it early.
                           CTour::Wait(1500);
                           return dialog;
                       },
                       300, &CloseAndDelete});
    // The dialog gets a plain pointer to this vector, so the vector must outlive it. The lambda's
    // shared pointer keeps it alive for as long as the entry exists.
    auto vehicleIds = std::make_shared<std::vector<int>>();
    entries.push_back({QStringLiteral("param_multi_device"),
                       [vehicleIds]() -> QWidget* {
                           // Emptied first, so that a second run of the entry does not add the
                           // same vehicles again; the loop then takes at most four.
                           vehicleIds->clear();
                           for (const auto& vehicle : Vehicles())
                               if (vehicleIds->size() < 4) vehicleIds->push_back(vehicle->GetId());
                           auto* dialog = new CDlgParamerMutConf(nullptr);
                           dialog->SetVehicleList(vehicleIds.get());
                           dialog->SetUploadPath(QString());
                           dialog->Create();
                           dialog->show();
                           return dialog;
                       },
                       200, &CloseAndDelete});
    entries.push_back(Simple(QStringLiteral("param_gps_interval"), [] { return new CDlgDevGpsIntervalSet(nullptr); }));
    entries.push_back(Simple(QStringLiteral("param_device_time"), [] { return new CDlgDeviaTimeSetup(nullptr); }));
    entries.push_back(Simple(QStringLiteral("param_device_login"), [] {
        auto* dialog = new CDlgDevUserInfo(nullptr);
        const auto vehicles = Vehicles();
        // Without vehicles the dialog still opens, with -1 as its vehicle id.
        dialog->Init(vehicles.empty() ? -1 : vehicles.front()->GetId(), QString(), QString());
        dialog->SetShowApplyBox(true);
        return dialog;
    }));
    entries.push_back({QStringLiteral("param_motion_area"),
                       []() -> QWidget* {
                           const auto vehicles = Vehicles();
                           if (vehicles.empty()) return nullptr;
                           const int vehicleId = vehicles.front()->GetId();
                           // The snapshot gets its source and a temporary output file before it is
                           // moved into the dialog; after the move this pointer is empty and the
                           // dialog's side holds it.
                           auto snapshot = std::make_unique<CDownSnapshot>();
                           snapshot->SetSource(vehicleId, 0);
                           snapshot->SetOutputPath(MakeParamTempFile());
                           auto* dialog = new CDlgDevChnMotionDetectConfig(nullptr);
                           dialog->SetVehicleId(vehicleId);
                           dialog->SetChannel(0);
                           dialog->SetSnapshot(std::move(snapshot));
                           dialog->Create();
                           dialog->show();
                           // Waits up to six seconds for editing to be enabled. The outcome is not
                           // tested, so the window is pictured either way.
                           CTour::Wait(6000, [dialog] { return dialog->EditingEnabled(); });
                           return dialog;
                       },
                       300, &CloseAndDelete});
    return entries;
}

}  // namespace shell
