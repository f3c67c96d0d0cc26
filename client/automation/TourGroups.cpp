// The screenshot tour's entries for the channel groups and the camera pane: the group pane with a group, the
// group editor, the name entry, the camera pane's tabs, its colour tab and the call-status tab.

#include "automation/Tour.h"

#include <QLineEdit>

#include "controls/DGTreeCtrl.h"
#include "foundation/LayoutMgr.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "video/panes/DlgPaneCam.h"
#include "video/group/DlgPaneChannelAdd.h"
#include "video/group/DlgPaneChannelGroup.h"
#include "video/group/DlgPaneChannelGroupAdd.h"
#include "video/group/DlgViewMgr.h"
#include "video/grid/DlgPaneView.h"
#include "video/grid/PVFrameWnd.h"
#include "controls/ListCtrl.h"
#include "video/group/MgrChannelGroup.h"
#include "video/panes/DlgPaneCallStatus.h"

namespace shell {

namespace {

// The name is the group's only key: AddTourGroup looks it up and RemoveTourGroup deletes by it, so
// both must use this constant.
const QString kTourGroup = QStringLiteral("Tour group");

// A group of the first vehicle's channels for the pictures; the close step removes it again.
void AddTourGroup() {
    // A group that is still there is kept as it is, so a repeated call does not add its channels
    // twice.
    if (g_MgrChannelGroup.FindGroup(kTourGroup) != nullptr) return;
    VehicleMap all;
    g_VehicleBaseMgr.GetVehicles(all);
    // Without vehicles no group is made, and begin() below would have nothing to point to.
    if (all.empty()) return;
    const auto& vehicle = all.begin()->second;
    g_MgrChannelGroup.AddGroup(kTourGroup);
    // At most four channels go in: a vehicle with 8 gives channels 0 to 3, one with 2 gives 0 and
    // 1.
    for (int channel = 0; channel < std::min(vehicle->GetChannelCount(), 4); ++channel)
        g_MgrChannelGroup.AddChannel(kTourGroup, vehicle->GetId(), channel);
}

// The window goes first and at once, not through deleteLater, so no widget showing the group is
// left when the group itself is deleted.
void RemoveTourGroup(QWidget* window) {
    delete window;
    g_MgrChannelGroup.DeleteGroup(kTourGroup);
}

// The camera pane on its own, expanded, with a tab chosen.
QWidget* CamPane(CamTab tab) {
    // This changes the shared layout manager, not just the new pane, and is set before the pane is
    // built. CamPane does not put the former value back.
    g_LayoutMgr.SetCamPaneShown(true);
    auto* pane = new CDlgPaneCam(nullptr);
    pane->resize(290, 204);
    // The pane has its size and is visible before Relayout runs, and the tab is chosen last, on
    // the finished layout.
    pane->show();
    pane->Relayout();
    pane->SelectTab(tab);
    return pane;
}

}  // namespace

// The app is not needed, so the parameter has no name. Entries that show the group call
// AddTourGroup themselves and close with RemoveTourGroup, so each works without the others; the
// rest change no groups and use CloseAndDelete.
std::vector<CTour::Entry> GroupTourEntries(CTarnvikApp*) {
    std::vector<CTour::Entry> entries;
    entries.push_back({QStringLiteral("channel_group_pane"),
                       []() -> QWidget* {
                           AddTourGroup();
                           auto* pane = new CDlgPaneChannelGroup(nullptr);
                           pane->resize(290, 420);
                           // The tree is filled after the group was added and before its root is
                           // asked for; an empty tree gives a null root, and the pane is then
                           // shown with nothing expanded.
                           pane->RefreshTree();
                           CDGTreeCtrl* tree = pane->Tree();
                           if (const HTREEITEM group = tree->GetRootItem()) {
                               tree->Expand(group, TVE_EXPAND);
                               tree->SelectItem(tree->GetChildItem(group));
                           }
                           pane->show();
                           return pane;
                       },
                       150, &RemoveTourGroup});
    entries.push_back({QStringLiteral("channel_group_editor"),
                       []() -> QWidget* {
                           AddTourGroup();
                           auto* editor = new CDlgPaneChannelGroupAdd(nullptr);
                           // Create comes before the tree is used, and the group already exists by
                           // then, so the editor can list it.
                           editor->Create();
                           CTreeCtrl* groups = editor->GroupTree();
                           if (const HTREEITEM group = groups->GetRootItem()) groups->Expand(group, TVE_EXPAND);
                           editor->show();
                           return editor;
                       },
                       200, &RemoveTourGroup});
    entries.push_back({QStringLiteral("channel_group_name"),
                       []() -> QWidget* {
                           auto* entry = new CDlgPaneChannelAdd(nullptr);
                           entry->Create();
                           // The text is only typed in, and nothing here confirms the entry, so no
                           // group has to be removed afterwards.
                           entry->NameEdit()->setText(QStringLiteral("Depot north"));
                           entry->show();
                           return entry;
                       },
                       150, &CTour::CloseAndDelete});
    entries.push_back({QStringLiteral("polling_settings"),
                       []() -> QWidget* {
                           AddTourGroup();
                           // A grid of its own whose first window polls the group; the dialog owns it.
                           auto* grid = new CDlgPaneView(nullptr, 1, CDlgPaneView::kPaneModePreview);
                           // The polling is set up before the dialog is built on this grid, so the
                           // dialog has a polled group to list.
                           grid->GetCell(0)->OpenGroupChecked(kTourGroup);
                           auto* dialog = new CDlgViewMgr(grid, 0, nullptr);
                           // The dialog takes the grid in its constructor, so the grid is made
                           // first without a parent and handed over here. Deleting the dialog in
                           // RemoveTourGroup then deletes the grid too.
                           grid->setParent(dialog);
                           // Qt shows child widgets along with their parent unless they were
                           // hidden explicitly, so without this the grid would appear inside the
                           // dialog.
                           grid->hide();
                           dialog->Create();
                           // The last argument is the mask: only the selected bit of the first row
                           // changes.
                           dialog->PollingList()->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
                           dialog->show();
                           return dialog;
                       },
                       300, &RemoveTourGroup});
    entries.push_back(
        {QStringLiteral("camera_pane_tabs"), [] { return CamPane(kCamStatus); }, 150, &CTour::CloseAndDelete});
    entries.push_back({QStringLiteral("colour_pane"), [] { return CamPane(kCamColor); }, 150, &CTour::CloseAndDelete});
    entries.push_back({QStringLiteral("call_status_pane"),
                       []() -> QWidget* {
                           auto* pane = new CDlgPaneCallStatus(nullptr);
                           pane->resize(290, 180);
                           pane->show();
                           return pane;
                       },
                       150, &CTour::CloseAndDelete});
    return entries;
}

namespace {
// Runs during static initialisation and passes only the function's address, so no widget is
// created before the application exists.
const CTour::Registration kGroupTourEntries(1000, &GroupTourEntries);
}  // namespace

}  // namespace shell
