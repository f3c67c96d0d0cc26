// The device tree pane: selection, check boxes, drags, preview from the tree, the recording tip, stream and
// recording state messages, and vehicle changes.

#include "devtree/panes/DlgPaneDev.h"

#include <QLabel>
#include <QTimer>

#include "common/ShellHelpers.h"
#include "common/ShellMessages.h"
#include "controls/DGTreeCtrl.h"
#include "controls/TreeCheck.h"
#include "devtree/DevCtrlMgr.h"
#include "devtree/DevTreeHost.h"
#include "devtree/MonitorPane.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "foundation/LayoutMgr.h"
#include "foundation/VersionsMgr.h"
#include "model/DevBase.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/WindowHooks.h"
#include "platform/ui/Window.h"
#include "services/DragPayloads.h"
#include "services/LocalRecord.h"
#include "services/ShellFrame.h"

using devtree::ItemKind;

namespace {
// Milliseconds: ShowRecordTip starts the tip timer with this value on each tip it shows.
constexpr int kTipMs = 1000;
}  // namespace

// Both tests must hold: OnDoubleClick asks this to decide whether a double click picks a device
// for the setup window or opens video.
bool CDlgPaneDev::OnSkinSetupPage() {
    return g_VersionsMgr.IsClientBit18() && g_LayoutMgr.GetPage() == kSkinSetupPage;
}

// A selected channel answers with its parent vehicle item and puts its own id in channel; a
// selected vehicle answers with itself and leaves -1. Root, group or no selection gives null. The
// out value is set to -1 before the switch, so it is defined on each path, and callers that don't
// want it may pass null.
HTREEITEM CDlgPaneDev::SelectedVehicleItem(int* channel) const {
    const HTREEITEM selected = m_pTree->GetSelectedItem();
    if (channel != nullptr) *channel = -1;
    switch (CDevCtrlMgr::KindOf(m_pTree, selected)) {
        case ItemKind::Vehicle:
            return selected;
        case ItemKind::Channel:
            if (channel != nullptr) *channel = CDevCtrlMgr::ItemId(m_pTree, selected);
            return m_pTree->GetParentItem(selected);
        default:
            return nullptr;
    }
}

// Channel 2 under vehicle 17 is reported to the host as (17, 2), the vehicle row itself as (17,
// -1). Selecting the root or a group reports nothing.
void CDlgPaneDev::ApplySelection() {
    int channel = -1;
    const HTREEITEM vehicleItem = SelectedVehicleItem(&channel);
    if (vehicleItem == nullptr) return;
    const int id = CDevCtrlMgr::ItemId(m_pTree, vehicleItem);
    if (const auto& selected = GetDevTreeHost().vehicleSelected) selected(id, channel);
}

// Checks set from code go through here so that OnCheckChanged ignores them while m_bCheckQuiet is
// up and the monitor pane gets no add or remove for them. The old flag value is put back instead
// of false, so a call made while already quiet doesn't end the quiet early.
void CDlgPaneDev::SetItemCheck(HTREEITEM item, bool checked, bool propagate) {
    if (item == nullptr || !m_bCheckBoxes) return;
    const bool wasQuiet = m_bCheckQuiet;
    m_bCheckQuiet = true;
    const int index = checked ? controls::kCheckChecked : controls::kCheckUnchecked;
    // The tree keeps the state image index in bits 12 to 15 of the item state, hence the shift:
    // index 2 becomes 0x2000.
    m_pTree->SetCheckState(item, static_cast<UINT>(index) << 12, TVIS_STATEIMAGEMASK, propagate ? TRUE : FALSE);
    m_bCheckQuiet = wasQuiet;
}

// Turns a user's check into calls on the monitor pane, by the kind of item. Channel items fall to
// the default branch and change nothing there.
LRESULT CDlgPaneDev::OnCheckChanged(HTREEITEM item, int state) {
    if (m_bCheckQuiet || item == nullptr) return 0;
    IMonitorPane* events = HostMonitorPane();
    if (events == nullptr) return 0;
    // Any state other than kCheckChecked takes the remove branches.
    const bool checked = state == controls::kCheckChecked;
    switch (CDevCtrlMgr::KindOf(m_pTree, item)) {
        case ItemKind::Vehicle:
            // An id the vehicle manager doesn't know is skipped, since the monitor calls need the
            // vehicle itself and not only its id.
            if (const auto vehicle = g_VehicleBaseMgr.FindVehicleById(CDevCtrlMgr::ItemId(m_pTree, item))) {
                if (checked) {
                    events->AddMonitorVehicle(*vehicle, 1, 1, 1);
                } else {
                    events->RemoveMonitorVehicle(*vehicle);
                }
            }
            break;
        case ItemKind::Root:
            if (checked) {
                events->AddAllMonitorVehicles();
            } else {
                events->RemoveAllMonitorVehicles();
            }
            break;
        case ItemKind::Group:
            if (checked) {
                events->AddMonitorGroup(CDevCtrlMgr::ItemId(m_pTree, item));
            } else {
                events->RemoveMonitorGroup(CDevCtrlMgr::ItemId(m_pTree, item));
            }
            break;
        default:
            break;
    }
    return 0;
}

// A click on the check box also selects the row, so the selection follows the item whose check was
// clicked.
LRESULT CDlgPaneDev::OnItemClick(HTREEITEM item, int onCheckBox) {
    if (onCheckBox == 1 && item != nullptr) m_pTree->SelectItem(item);
    return 0;
}

void CDlgPaneDev::SelectVehicle(int nVehicleId) {
    if (IsTreeFilling()) {
        m_held.selection = [this, nVehicleId] { SelectVehicle(nVehicleId); };
        return;
    }
    const HTREEITEM item = g_DevCtrlMgr.FindVehicleItem(m_pTree, nVehicleId);
    // A vehicle already selected is left alone, without even scrolling to it; FocusVehicle differs
    // here.
    if (item == nullptr || item == m_pTree->GetSelectedItem()) return;
    m_pTree->SelectItem(item);
    m_pTree->EnsureVisible(item);
}

// The tree takes the keyboard focus first, even if the rest is held back or the vehicle isn't
// found. Unlike SelectVehicle, this selects and scrolls again when the item is already the current
// one.
void CDlgPaneDev::FocusVehicle(int nVehicleId) {
    m_pTree->setFocus();
    if (IsTreeFilling()) {
        m_held.selection = [this, nVehicleId] { FocusVehicle(nVehicleId); };
        return;
    }
    const HTREEITEM item = g_DevCtrlMgr.FindVehicleItem(m_pTree, nVehicleId);
    if (item == nullptr) return;
    m_pTree->SelectItem(item);
    m_pTree->EnsureVisible(item);
}

// Also makes sure the vehicle is checked before selecting it. The check goes through SetItemCheck,
// so OnCheckChanged stays quiet and the monitor pane isn't told from there.
void CDlgPaneDev::SelectOtherVehicle(int nVehicleId) {
    m_pTree->setFocus();
    if (IsTreeFilling()) {
        m_held.selection = [this, nVehicleId] { SelectOtherVehicle(nVehicleId); };
        return;
    }
    if (HTREEITEM item = g_DevCtrlMgr.FindVehicleItem(m_pTree, nVehicleId)) {
        if (!m_pTree->IsItemChecked(item)) SetItemCheck(item, true, true);
        m_pTree->SelectItem(item);
    }
}

// Returns 0 with drag filled in, or -1 to refuse, which happens on null arguments or without the
// preview privilege. A channel travels as a pair of ids in its own format; the other kinds travel
// as a node type plus id in a second format.
LRESULT CDlgPaneDev::OnBeginDrag(HTREEITEM item, TreeDragData* drag) {
    if (drag == nullptr || item == nullptr) return -1;
    if (!CheckPrivilegeOrTell(kPreviewPrivilege)) return -1;
    const ItemKind kind = CDevCtrlMgr::KindOf(m_pTree, item);
    if (kind == ItemKind::Channel) {
        const HTREEITEM parent = m_pTree->GetParentItem(item);
        // A channel id means something only within its vehicle, so the parent's id goes first in
        // the pair.
        const auto bytes =
            shell::MakeDevChnDrag({CDevCtrlMgr::ItemId(m_pTree, parent), CDevCtrlMgr::ItemId(m_pTree, item)});
        // This QByteArray constructor copies the bytes, so the payload outlives the local buffer.
        drag->pData = QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
        drag->cfFormat = shell::GetDevChnDragFormat();
    } else {
        shell::DevNodeDrag node;
        if (kind == ItemKind::Vehicle) {
            node = {shell::kDragNodeVehicle, CDevCtrlMgr::ItemId(m_pTree, item)};
        } else if (kind == ItemKind::Root) {
            // The root stands for no single item, so its id is a fixed 0. Whatever is neither
            // vehicle nor root is sent as a group.
            node = {shell::kDragNodeRoot, 0};
        } else {
            node = {shell::kDragNodeGroup, CDevCtrlMgr::ItemId(m_pTree, item)};
        }
        const auto bytes = shell::MakeDevNodeDrag(node);
        drag->pData = QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
        drag->cfFormat = shell::GetDevNodeDragFormat();
    }
    m_pTree->viewport()->update();
    return 0;
}

// On the skin setup page a double click never opens video: a vehicle's id is posted to the setup
// window in lParam, other items do nothing, and the method returns either way. Elsewhere the
// configured stream number is passed to OpenPreview.
void CDlgPaneDev::OnDoubleClick() {
    if (OnSkinSetupPage()) {
        const HTREEITEM item = m_pTree->GetSelectedItem();
        const auto& setupWindow = GetDevTreeHost().setupWindow;
        QWidget* setup = setupWindow ? setupWindow() : nullptr;
        if (setup != nullptr && CDevCtrlMgr::IsVehicleItem(m_pTree, item))
            PostMessage(platform::ui::HwndOf(setup), WM_SETUP_DEVICE_PICKED, 0,
                        static_cast<LPARAM>(CDevCtrlMgr::ItemId(m_pTree, item)));
        return;
    }
    OpenPreview(g_ConfigLumivoINI.GetDragMainStream());
}

// Opens the selected channel, or each channel of the selected vehicle in turn. Root and group do
// nothing, but the privilege check comes first and so applies even with nothing selected.
void CDlgPaneDev::OpenPreview(int nStream) {
    if (!CheckPrivilegeOrTell(kPreviewPrivilege)) return;
    const HTREEITEM selected = m_pTree->GetSelectedItem();
    if (selected == nullptr) return;
    const DevTreeHost& host = GetDevTreeHost();
    const ItemKind kind = CDevCtrlMgr::KindOf(m_pTree, selected);
    if (kind == ItemKind::Channel) {
        const auto vehicle = CDevCtrlMgr::VehicleOfItem(m_pTree, selected);
        if (vehicle) OpenChannelStream(vehicle->GetId(), CDevCtrlMgr::ItemId(m_pTree, selected), nStream);
        return;
    }
    if (kind != ItemKind::Vehicle) return;
    const auto vehicle = CDevCtrlMgr::VehicleOfItem(m_pTree, selected);
    if (!vehicle || vehicle->IsMainDevGpsKind() || vehicle->IsMainDevType4() || vehicle->GetChannelCount() <= 0) return;
    for (int channel = 0; channel < vehicle->GetChannelCount(); ++channel) {
        // Per channel: one already shown is skipped, then the next window is tried, and only if
        // that fails and GetVideoCover is set does the focus window take it. With four channels
        // and room for two, channels 0 and 1 are placed, and 2 and 3 each go to the focus window.
        // A missing previewInNextWindow callback counts as not placed.
        if (host.isPreviewShown && host.isPreviewShown(vehicle->GetId(), channel, nStream)) continue;
        const bool placed = host.previewInNextWindow && host.previewInNextWindow(vehicle->GetId(), channel, nStream);
        if (!placed && g_ConfigLumivoINI.GetVideoCover() && host.previewInFocusWindow)
            host.previewInFocusWindow(vehicle->GetId(), channel, nStream);
    }
}

void CDlgPaneDev::OpenChannelVideo(int nVehicleId, int nChannel, int nStream) {
    // Other panes open video through here: the same privilege as a preview from the tree.
    if (!CheckPrivilegeOrTell(kPreviewPrivilege)) return;
    OpenChannelStream(nVehicleId, nChannel, nStream);
}

// Checks no privilege itself: OpenPreview and OpenChannelVideo have done so before calling, and a
// new caller must do the same.
void CDlgPaneDev::OpenChannelStream(int nVehicleId, int nChannel, int nStream) {
    if (const auto& open = GetDevTreeHost().openChannel) open(nVehicleId, nChannel, nStream);
}

// The point is in viewport coordinates, used as is for the hit test and mapped to the pane for
// placing the tip. No tip appears unless the recorder gives a file name for the channel under the
// point.
void CDlgPaneDev::ShowRecordTip(QPoint point) {
    const HTREEITEM item = m_pTree->HitTest(point);
    if (!CDevCtrlMgr::IsChannelItem(m_pTree, item)) return;
    const auto vehicle = CDevCtrlMgr::VehicleOfItem(m_pTree, item);
    const LocalRecordServices& recorder = GetLocalRecordServices();
    if (!vehicle || !recorder.fileName) return;
    const QString file = recorder.fileName(MakeLocalRecordKey(vehicle->GetId(), CDevCtrlMgr::ItemId(m_pTree, item)));
    if (file.isEmpty()) return;
    m_pTip->setText(file);
    m_pTip->adjustSize();
    const QPoint at = m_pTree->viewport()->mapTo(this, point) + QPoint(5, 5);
    // Keeps the tip inside the right edge: pane width 200, tip width 150 and x 80 give min(80, 50)
    // = 50. The inner max stops a tip wider than the pane from being pushed to a negative x. This
    // relies on adjustSize having run for the new text.
    m_pTip->move(std::min(at.x(), std::max(0, width() - m_pTip->width())), at.y());
    m_pTip->show();
    m_pTip->raise();
    m_pTipTimer->start(kTipMs);
}

// Passes 1 for keepOrder, where the overload taking only an id passes 0 for both the flag and the
// order.
void CDlgPaneDev::OnStreamState(int nVehicleId, int changeFlag) {
    if (const auto vehicle = g_VehicleBaseMgr.FindVehicleById(nVehicleId)) UpdateVehicleItems(*vehicle, changeFlag, 1);
}

void CDlgPaneDev::OnRecordError(int nVehicleId, int nChannel, int nStream, int code) {
    // A recording reports each stream failure (-2, then -9): the first one stops it, later ones find it gone.
    const LocalRecordKey key{nVehicleId, nChannel, nStream};
    if (!IsLocalRecording(key)) return;
    // Code -2 has its own text; every other code, -9 among them, shares the second one.
    const QString text = CLanguage::Text(code == -2 ? 16004 : 16033);
    if (const auto vehicle = g_VehicleBaseMgr.FindVehicleById(nVehicleId)) {
        // The three-argument form of arg fills the places in one pass, so a "%1" inside a vehicle
        // or channel name is not replaced in turn.
        const QString line =
            QStringLiteral("%1(%2):%3").arg(vehicle->GetDisplayName(), vehicle->GetChannelName(nChannel), text);
        if (IMonitorPane* events = HostMonitorPane()) events->PostCommandEvent(line);
        shell::FramePopupTip(line, CLanguage::Text(31066));
    }
    // The failed recording stops in every case.
    if (const LocalRecordServices& recorder = GetLocalRecordServices(); recorder.stop) recorder.stop(key);
}

// ---------------------------------------------------------------------------------------------------------------
// Vehicle items

void CDlgPaneDev::UpdateVehicleItems(const CVehicleBase& vehicle, int changeFlag, int keepOrder) {
    m_bTreeBusy = true;
    g_DevCtrlMgr.UpdateVehicleAll(vehicle, changeFlag, keepOrder);
    m_bTreeBusy = false;
    UpdateTreeCounts({vehicle.GetId()});
}

void CDlgPaneDev::UpdateVehicleItems(int nVehicleId) {
    if (const auto vehicle = g_VehicleBaseMgr.FindVehicleById(nVehicleId)) UpdateVehicleItems(*vehicle, 0, 0);
}

int CDlgPaneDev::RefreshVehicleItem(const CVehicleBase& vehicle) {
    m_bTreeBusy = true;
    const int found = g_DevCtrlMgr.RefreshVehicleItem(vehicle, m_pTree, 0);
    m_bTreeBusy = false;
    return found;
}

// One batch under a single busy period, with the ids in the ascending order of the set. The counts
// are not refreshed here.
void CDlgPaneDev::UpdateVehicles(const std::set<int>& vehicleIds) {
    m_bTreeBusy = true;
    g_DevCtrlMgr.RefreshVehicleItems(std::vector<int>(vehicleIds.begin(), vehicleIds.end()), m_pTree);
    m_bTreeBusy = false;
}

void CDlgPaneDev::UpdateVehicleTexts(const std::set<int>& vehicleIds) {
    // Without city texts shown or left to undo there is nothing to write.
    const bool showCity = g_ConfigLumivoINI.GetShowCity() != 0;
    if (!showCity && g_DevCtrlMgr.CityCache().empty()) return;
    for (int id : vehicleIds) {
        if (const auto vehicle = g_VehicleBaseMgr.FindVehicleById(id))
            g_DevCtrlMgr.UpdateVehicleText(*vehicle, m_pTree, showCity);
    }
}

// Returns the channel numbers whose text really changed, for FollowChannelGroups. Old names A, B,
// C against new names A, Door, C give {1}. The position among the siblings is taken as the channel
// number, so the items must stand in channel order. With evenGps false, a GPS kind vehicle keeps
// its item texts and the list is empty.
std::vector<int> CDlgPaneDev::RenameChannelItems(HTREEITEM vehicleItem, const CVehicleBase& vehicle, bool evenGps) {
    std::vector<int> renamed;
    if (!evenGps && vehicle.IsMainDevGpsKind()) return renamed;
    int channel = 0;
    for (HTREEITEM child = m_pTree->GetChildItem(vehicleItem); child != nullptr;
         child = m_pTree->GetNextSiblingItem(child), ++channel) {
        // Items beyond the new count are about to go: only the survivors are renamed.
        if (channel >= vehicle.GetChannelCount()) break;
        const QString name = vehicle.GetChannelName(channel);
        if (m_pTree->GetItemText(child) == name) continue;
        m_pTree->SetItemText(child, name);
        renamed.push_back(channel);
    }
    return renamed;
}

void CDlgPaneDev::FollowChannelGroups(int nVehicleId, int nChannelCount, const std::vector<int>& renamedChannels) {
    const auto& follow = GetDevTreeHost().followChannelGroups;
    // The refresh is queued only when the host's callback exists and returns true. The timer is
    // bound to this pane, so it won't fire once the pane is destroyed.
    if (!follow || !follow(nVehicleId, nChannelCount, renamedChannels)) return;
    // Queued: the vehicle takes its new names after the tree has followed them, and the group tree reads them.
    QTimer::singleShot(0, this, [] {
        if (const auto& refresh = GetDevTreeHost().refreshChannelGroups) refresh();
    });
}

// Brings the vehicle's item from its old name and channels to the new ones. It works from the
// counts of the two vehicle objects and looks the item up by the old id; a vehicle not in the tree
// is skipped entirely.
void CDlgPaneDev::MoveVehicleItem(const CVehicleBase& oldVehicle, const CVehicleBase& newVehicle) {
    const HTREEITEM item = g_DevCtrlMgr.FindVehicleItem(m_pTree, oldVehicle.GetId());
    if (item == nullptr) return;
    m_pTree->SetItemText(item, newVehicle.GetDisplayName());
    const int before = oldVehicle.GetChannelCount();
    const int after = newVehicle.GetChannelCount();
    if (after >= before) {
        const std::vector<int> renamed = RenameChannelItems(item, newVehicle, false);
        std::vector<TVITEM> added;
        // Going from 4 to 6 channels adds items for 4 and 5. With equal counts the loop doesn't
        // run and only renames remain.
        for (int channel = before; channel < after; ++channel) {
            TVITEM channelItem;
            channelItem.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
            channelItem.text = newVehicle.GetChannelName(channel);
            channelItem.iImage = channelItem.iSelectedImage = devtree::kChannelIdleImage;
            channelItem.lParam = channel;
            added.push_back(channelItem);
        }
        m_pTree->InsertItems(added, item);
        FollowChannelGroups(oldVehicle.GetId(), after, renamed);
        return;
    }
    // Fewer channels: the survivors take the new names, the rest stop their video and recordings and go.
    const std::vector<int> renamed = RenameChannelItems(item, newVehicle, true);
    const auto& stopPreview = GetDevTreeHost().stopPreview;
    const LocalRecordServices& recorder = GetLocalRecordServices();
    // The surplus items are collected before any is deleted, because the walk needs the current
    // item to find its next sibling.
    std::vector<HTREEITEM> gone;
    int channel = 0;
    for (HTREEITEM child = m_pTree->GetChildItem(item); child != nullptr;
         child = m_pTree->GetNextSiblingItem(child), ++channel) {
        if (channel >= after) gone.push_back(child);
    }
    // Numbering starts again at the first surplus channel: from 6 to 4, gone holds two items,
    // handled as channels 4 and 5. For each, video and recording are stopped before the item is
    // deleted.
    channel = after;
    for (HTREEITEM child : gone) {
        if (stopPreview) stopPreview(oldVehicle.GetId(), channel, g_ConfigLumivoINI.GetDragMainStream());
        const LocalRecordKey key = MakeLocalRecordKey(oldVehicle.GetId(), channel);
        if (IsLocalRecording(key) && recorder.stop) recorder.stop(key);
        m_pTree->DeleteItem(child);
        ++channel;
    }
    // Comes last, so the host follows a tree that already has its new names and count.
    FollowChannelGroups(oldVehicle.GetId(), after, renamed);
}
