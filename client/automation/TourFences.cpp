// The screenshot tour's entries for device fences: the fence list and its menu, the fence parameter dialog,
// and the fence search with the stays of a search.

#include "automation/Tour.h"

#include <QMenu>

#include "automation/TourMenus.h"
#include "controls/CommCtrl.h"
#include "controls/XListCtrl.h"
#include "map/fence/DlgDevFence.h"
#include "map/fence/DlgDevFenceInfo.h"
#include "map/fence/DlgDevSearchFence.h"
#include "map/fence/FenceWindows.h"
#include "model/VMgrMyMapInfomation.h"

namespace shell {

namespace {

// The fence windows live for the run: hidden again, never deleted.
void HideOnly(QWidget* window) {
    window->hide();
}

// A rectangle over the demo city, where the demo fleet drives.
model::UserMapObject DemoArea() {
    namespace mo = model::mapobj;
    // Zeroed first, so every field not written below reads as zero.
    model::UserMapObject area{};
    model::WriteI32(area, mo::kType, 2);
    // Longitudes go in the first list and latitudes in the second, paired by position: the corners
    // are 113.88, 22.64 (north-west) and 114.02, 22.51 (south-east), an area of 0.14 by 0.13
    // degrees.
    model::WriteText(area, mo::kFirstPoints, mo::kPointsSize, "113.880000,114.020000");
    model::WriteText(area, mo::kSecondPoints, mo::kPointsSize, "22.640000,22.510000");
    return area;
}

}  // namespace

std::vector<CTour::Entry> FenceTourEntries(CTarnvikApp*) {
    std::vector<CTour::Entry> entries;
    entries.push_back({QStringLiteral("fence_list"),
                       []() -> QWidget* {
                           CDlgDevFence* list = fence::ShowFenceList();
                           // The rows arrive after the window is shown. If none comes before the
                           // limit, the empty list is pictured instead of the entry failing.
                           CTour::Wait(5000, [list] { return list->List()->GetItemCount() > 0; });
                           return list;
                       },
                       150, &HideOnly});
    // The showing and the clean-up functions each hold a copy of this shared pointer, so the
    // second finds the menu that the first created.
    auto menu = std::make_shared<QMenu*>(nullptr);
    entries.push_back({QStringLiteral("fence_list_menu"),
                       [menu]() -> QWidget* {
                           CDlgDevFence* list = fence::ShowFenceList();
                           CTour::Wait(5000, [list] { return list->List()->GetItemCount() > 0; });
                           // With no rows there is nothing to select, and the menu is built for an
                           // empty selection.
                           if (list->List()->GetItemCount() > 0)
                               list->List()->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
                           *menu = new QMenu(list);
                           // The menu is filled here and popped up without blocking; running it
                           // modally would hold the tour until somebody closed it.
                           list->BuildContextMenu(*menu);
                           (*menu)->popup(list->mapToGlobal(QPoint(160, 110)));
                           // What is returned is a picture widget and not the list, so the
                           // clean-up deals with menu, list and picture separately.
                           return ShowWithPopup(list, *menu, list->width());  // the whole window
                       },
                       150,
                       [menu](QWidget* picture) {
                           // Still null if the showing function never got as far as creating the
                           // menu.
                           if (*menu != nullptr) {
                               (*menu)->close();
                               // The menu's parent, the list, lives for the whole run, so without
                               // this delete each menu would stay with it. The pointer is then
                               // cleared so that a later clean-up cannot delete the menu twice.
                               delete *menu;
                               *menu = nullptr;
                           }
                           fence::ShowFenceList()->hide();
                           picture->close();
                           delete picture;
                       }});
    entries.push_back({QStringLiteral("fence_dialog"),
                       []() -> QWidget* {
                           // The list is opened only to have its records loaded, and is hidden
                           // again before the dialog appears.
                           CDlgDevFence* list = fence::ShowFenceList();
                           CTour::Wait(5000, [list] { return list->List()->GetItemCount() > 0; });
                           list->hide();
                           auto* dialog = new CDlgDevFenceInfo(nullptr);
                           const auto records = list->Records();
                           // Without records the dialog is still shown, just with no record set.
                           if (!records.empty()) dialog->SetRecord(records.front());
                           dialog->Create();
                           dialog->show();
                           return dialog;
                       },
                       150, &CTour::CloseAndDelete});
    entries.push_back({QStringLiteral("fence_search"),
                       []() -> QWidget* {
                           CDlgDevSearchFence* search = fence::ShowDevSearchFence(DemoArea());
                           const QDate today = QDate::currentDate();
                           // The whole of today, from 00:00:00 to 23:59:59 local time.
                           search->SetRange(QDateTime(today, QTime(0, 0)), QDateTime(today, QTime(23, 59, 59)));
                           search->OnSearch();
                           // Waits for the search to end and not for rows, so a search that finds
                           // no stays does not use up the whole limit.
                           CTour::Wait(5000, [search] { return !search->IsSearching(); });
                           return search;
                       },
                       150, &HideOnly});
    return entries;
}

namespace {
const CTour::Registration kFenceTourEntries(1500, &FenceTourEntries);
}  // namespace

}  // namespace shell
