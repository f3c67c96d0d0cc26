// The screenshot tour's entries for alarm linkage and shields: the per-vehicle linkage dialog, the linkage page
// of the settings, the shield dialog and the shield page.

#include "automation/Tour.h"

#include <QComboBox>
#include <QVBoxLayout>

#include "alarm/link/DlgAlarmSetup.h"
#include "alarm/link/DlgAlarmShiledSet.h"
#include "alarm/link/DlgAlarmShiledSetnew.h"
#include "alarm/link/DlgLinkageAlarm.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace shell {

namespace {

// The demo vehicle with the most channels: its linkage shows a full channel list.
int TourVehicle() {
    VehicleMap vehicles;
    g_VehicleBaseMgr.GetVehicles(vehicles);
    int best = -1;
    int channels = -1;
    for (const auto& [idno, vehicle] : vehicles)
        if (vehicle && vehicle->GetChannelCount() > channels) {
            channels = vehicle->GetChannelCount();
            best = vehicle->GetId();
        }
    return best;
}

// A settings page as the settings pane shows it: a white window of the pane's size holding the page.
template <class Page>
QWidget* HostPage(const std::function<void(Page&)>& prepare) {
    auto* host = new QWidget(nullptr);
    host->resize(1100, 560);
    auto* page = new Page();
    page->Create(host);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    host->show();
    prepare(*page);
    page->show();
    return host;
}

}  // namespace

std::vector<CTour::Entry> LinkageTourEntries(CTarnvikApp*) {
    std::vector<CTour::Entry> entries;
    entries.push_back({QStringLiteral("alarm_linkage_dialog"),
                       []() -> QWidget* {
                           auto* dialog = new CDlgAlarmSetup(nullptr);
                           dialog->Create();
                           dialog->SelectVehicle(TourVehicle());
                           dialog->SelectType(2);
                           dialog->show();
                           return dialog;
                       },
                       150, &CTour::CloseAndDelete});
    entries.push_back({QStringLiteral("alarm_linkage_page"),
                       []() -> QWidget* {
                           return HostPage<CDlgLinkageAlarm>(
                               [](CDlgLinkageAlarm& page) { page.ShowVehicle(TourVehicle()); });
                       },
                       150, &CTour::CloseAndDelete});
    entries.push_back({QStringLiteral("alarm_shield_dialog"),
                       []() -> QWidget* {
                           auto* dialog = new CDlgAlarmShiledSet(nullptr);
                           dialog->Create();
                           dialog->show();
                           return dialog;
                       },
                       150, &CTour::CloseAndDelete});
    entries.push_back({QStringLiteral("alarm_shield_page"),
                       []() -> QWidget* {
                           return HostPage<CDlgAlarmShiledSetnew>([](CDlgAlarmShiledSetnew& page) { page.Relayout(); });
                       },
                       150, &CTour::CloseAndDelete});
    return entries;
}

namespace {
const CTour::Registration kLinkageTourEntries(2100, &LinkageTourEntries);
}  // namespace

}  // namespace shell
