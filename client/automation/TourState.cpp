// The screenshot tour's entries for the vehicle state statistics (each of its four pages) and the fuel-sensor
// calibration (the popup with a vehicle's table, its add-point dialog, the settings pane's calibration page).

#include "automation/Tour.h"

#include "automation/TourSettings.h"
#include "command/statistics/DlgAddResistance.h"
#include "command/statistics/DlgDevConfig.h"
#include "command/statistics/DlgDevCostsTotal.h"
#include "command/statistics/DlgOilResistance.h"
#include "foundation/Language.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "panes/DlgSystemSetup.h"
#include "settings/DlgSysCtrlMax.h"
#include "settings/DlgSystemSetMax.h"

namespace shell {

namespace {

VehicleMap EveryVehicle() {
    VehicleMap vehicles;
    g_VehicleBaseMgr.GetVehicles(vehicles);
    return vehicles;
}

CTour::Entry StatePage(const QString& name, int page) {
    return {name,
            [page]() -> QWidget* {
                // The demo platform's statuses carry the fee states and the failed disk the pages show.
                auto* dialog = new CDlgDevCostsTotal(nullptr);
                dialog->SetVehicles(EveryVehicle());
                dialog->show();
                dialog->SelectPage(page, false);
                return dialog;
            },
            200, &CTour::CloseAndDelete};
}

// The first vehicle of the registry (platsim's demo seeds its calibration).
int FirstVehicleId() {
    const VehicleMap vehicles = EveryVehicle();
    return vehicles.empty() ? -1 : vehicles.begin()->second->GetId();
}

CDlgDevConfig* OpenCalibration() {
    auto* popup = new CDlgDevConfig(nullptr);
    popup->show();
    CDlgOilResistance* page = popup->Page();
    CTour::Wait(5000, [page] { return page->StatusText() != CLanguage::Text(39803); });
    page->SetVehicle(FirstVehicleId());
    return popup;
}

}  // namespace

std::vector<CTour::Entry> StateTourEntries(CTarnvikApp*) {
    std::vector<CTour::Entry> entries;
    entries.push_back(StatePage(QStringLiteral("state_costs"), 3));
    entries.push_back(StatePage(QStringLiteral("state_storage"), 0));
    entries.push_back(StatePage(QStringLiteral("state_offline"), 1));
    entries.push_back(StatePage(QStringLiteral("state_lost"), 2));
    entries.push_back({QStringLiteral("oil_calibration"), []() -> QWidget* { return OpenCalibration(); }, 200,
                       &CTour::CloseAndDelete});
    entries.push_back({QStringLiteral("oil_add_point"),
                       []() -> QWidget* {
                           CDlgDevConfig* popup = OpenCalibration();
                           popup->Page()->OnAdd();
                           return popup->Page()->AddDialog();
                       },
                       200,
                       [](QWidget* add) {
                           // The add dialog belongs to the page inside the popup.
                           CTour::CloseAndDelete(add->parentWidget()->window());
                       }});
    entries.push_back({QStringLiteral("settings_pane_calibration"),
                       []() -> QWidget* {
                           CDlgSystemSetup* pane = ShowSettingsPane();
                           pane->Host()->Strip()->SelectPage(5);
                           CDlgOilResistance* page = pane->OilPage();
                           CTour::Wait(5000, [page] { return page->StatusText() != CLanguage::Text(39803); });
                           page->SetVehicle(FirstVehicleId());
                           return pane;
                       },
                       200, &CTour::CloseAndDelete});
    return entries;
}

namespace {
const CTour::Registration kStateTourEntries(2400, &StateTourEntries);
}  // namespace

}  // namespace shell
