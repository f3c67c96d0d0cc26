// The screenshot tour's entries for the device windows: the information page, the all-devices and device
// status lists, the vehicle search with results, the selector combo's drop-down and the vehicle pickers.

#include "automation/Tour.h"

#include <QComboBox>
#include <QAbstractItemView>

#include <set>
#include <string>

#include "automation/OperatorInput.h"
#include "app/TarnvikApp.h"
#include "controls/DGTreeCtrl.h"
#include "controls/XListCtrl.h"
#include "devtree/DevCtrlMgr.h"
#include "devtree/info/DlgAllDevInfo.h"
#include "devtree/info/DlgDevInfo.h"
#include "devtree/info/DlgDevStatus.h"
#include "devtree/pickers/DlgDBSearch.h"
#include "devtree/pickers/DlgDevCombobox.h"
#include "devtree/pickers/DlgDevList.h"
#include "devtree/pickers/DlgDevTree.h"
#include "frame/DlgTopTag.h"
#include "frame/KestovaDlg.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "video/panes/DlgPaneCam.h"
#include "devtree/panes/DlgPaneDev.h"

namespace shell {

namespace {

constexpr uint32_t kOnline = 0x01;
constexpr uint32_t kOnlineAndOffline = 0x11;
constexpr uint32_t kTypes1To4 = 0x1111;
constexpr int kVehicleInfoEntry = 32903;

// The first vehicle (by IDNO) of those the lists show, online ones preferred; else any vehicle.
std::shared_ptr<CVehicleBase> ShownVehicle() {
    for (uint32_t mask : {kOnline, kOnlineAndOffline}) {
        std::set<std::string> idnos;
        g_VehicleBaseMgr.CollectVehicles(idnos, mask, kTypes1To4);
        for (const std::string& idno : idnos) {
            if (auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(idno)) return vehicle;
        }
    }
    VehicleMap all;
    g_VehicleBaseMgr.GetVehicles(all);
    return all.empty() ? nullptr : all.begin()->second;
}

// A modal picker shown modeless for its picture: check mode with the first vehicles checked, or single choice
// with a channel chosen.
CTour::Entry PickerEntry(const QString& name, bool checkMode) {
    return {name,
            [checkMode]() -> QWidget* {
                auto* dialog = new CDlgDevList(nullptr);
                dialog->m_nCheckMode = checkMode ? 1 : 0;
                dialog->Create();
                CDGTreeCtrl* tree = dialog->Tree();
                const auto vehicle = ShownVehicle();
                if (HTREEITEM item = vehicle ? g_DevCtrlMgr.FindVehicleItem(tree, vehicle->GetId()) : nullptr) {
                    if (checkMode) {
                        tree->SetCheckState(tree->GetParentItem(item), 3 << 12, TVIS_STATEIMAGEMASK, TRUE);
                    } else {
                        tree->Expand(item, TVE_EXPAND);
                        tree->SelectItem(tree->GetChildItem(item) ? tree->GetChildItem(item) : item);
                    }
                }
                dialog->show();
                return dialog;
            },
            300, &CTour::HideAndDeleteLater};
}

}  // namespace

std::vector<CTour::Entry> PickerTourEntries(CTarnvikApp* app) {
    std::vector<CTour::Entry> entries;
    // The information page as the operator opens it: a right click on the vehicle in the device tree, then
    // "Vehicle information". The page asks the device through the platform: wait for its answer.
    entries.push_back({QStringLiteral("device_information"),
                       [app]() -> QWidget* {
                           CKestovaDlg* main = app->MainWnd();
                           const auto vehicle = ShownVehicle();
                           CDlgPaneDev* pane = main != nullptr ? main->GetPaneDev() : nullptr;
                           if (pane == nullptr || !vehicle) return nullptr;
                           if (!pane->isVisible()) {
                               main->GetTopTag()->SwitchPage(3, 0);
                               CTour::Wait(150);
                           }
                           CDGTreeCtrl* tree = pane->GetTree();
                           const QPoint at = TreeItemPoint(tree, g_DevCtrlMgr.FindVehicleItem(tree, vehicle->GetId()));
                           if (at.isNull() || !ChooseMenuEntry([at] { ClickAt(at, Click::kRight); }, kVehicleInfoEntry))
                               return nullptr;
                           CDlgDevInfo* page = main->GetDevInfo();
                           CTour::Wait(4000, [page] {
                               return page != nullptr && !page->ControlText(CDlgDevInfo::kIdFirmware).isEmpty();
                           });
                           return page;
                       },
                       300, [](QWidget* page) { page->hide(); }});
    entries.push_back({QStringLiteral("all_devices_list"),
                       []() -> QWidget* {
                           auto* list = new CDlgAllDevInfo(nullptr);
                           list->Create();
                           list->show();
                           return list;
                       },
                       150, &CTour::HideAndDeleteLater});
    // The camera pane of the navigation pane, which shows the device status list until the video pane comes
    // (in the default build the pane is not laid out, so it is shown as a window of its own).
    entries.push_back({QStringLiteral("device_status_list"),
                       []() -> QWidget* {
                           const auto vehicle = ShownVehicle();
                           if (!vehicle) return nullptr;
                           auto* pane = new CDlgPaneCam(nullptr);
                           pane->resize(290, 300);
                           pane->SetStatusVehicle(vehicle->GetId());
                           pane->show();
                           return pane;
                       },
                       150, &CTour::HideAndDeleteLater});
    entries.push_back({QStringLiteral("vehicle_search"),
                       []() -> QWidget* {
                           auto* search = new CDlgDBSearch(nullptr);
                           search->Create();
                           search->Reset();
                           search->OnSearch();  // empty conditions: every vehicle
                           search->show();
                           return search;
                       },
                       150, &CTour::HideAndDeleteLater});
    entries.push_back({QStringLiteral("device_combo"),
                       []() -> QWidget* {
                           auto* host = new QWidget(nullptr);
                           host->resize(320, 260);
                           auto* combo = new CDlgDevCombobox(host);
                           combo->setGeometry(10, 10, 300, 24);
                           host->show();
                           combo->Combo()->showPopup();
                           // The drop-down is a window of its own, a child of the combo; a fleet without a
                           // vehicle the combo offers drops nothing down.
                           QWidget* popup = combo->Combo()->view()->window();
                           return popup->isVisible() ? popup : host;
                       },
                       300,
                       [](QWidget* shown) {
                           QWidget* host = shown->parentWidget() != nullptr ? shown->parentWidget()->window() : shown;
                           shown->hide();
                           CTour::HideAndDeleteLater(host);
                       }});
    entries.push_back(PickerEntry(QStringLiteral("select_devices_check"), true));
    entries.push_back(PickerEntry(QStringLiteral("select_devices_single"), false));
    entries.push_back({QStringLiteral("device_tree_embedded"),
                       []() -> QWidget* {
                           auto* host = new QWidget(nullptr);
                           host->resize(260, 360);
                           auto* tree = new CDlgDevTree(host);
                           tree->m_nCheckMode = 1;
                           tree->setGeometry(host->rect());
                           tree->Create();
                           host->show();
                           return host;
                       },
                       150, &CTour::HideAndDeleteLater});
    return entries;
}

namespace {
const CTour::Registration kPickerTourEntries(600, &PickerTourEntries);
}  // namespace

}  // namespace shell
