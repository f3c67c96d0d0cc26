/*
 * Answers one text command about the event pane, the map and the preview with one line that starts
 * with "ok" or "error". The second word picks a branch; the first branch that matches returns, and
 * an unknown word falls through to the usage line. Nothing is kept between calls: a scenario of
 * several steps works because its state lives in the windows and global tables read here. That
 * also ties the function to the GUI thread. The three shield verbs form such a scenario, with the
 * dialog looked up afresh among the top-level windows.
 */
#include "app/TestControlAlarm.h"

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <QPushButton>

#include "alarm/dispatch/AlarmSlots.h"
#include "alarm/link/AlarmShieldTree.h"
#include "alarm/link/DlgAlarmShiledSet.h"
#include "alarm/list/AlarmList.h"
#include "alarm/marker/AlarmMarkerManager.h"
#include "alarm/picture/AlarmPictureList.h"
#include "alarm/picture/AlarmPictureShow.h"
#include "alarm/picture/DlgAlarmPic.h"
#include "controls/CxTextButton.h"
#include "controls/XListCtrl.h"
#include "frame/KestovaDlg.h"
#include "map/DlgPaneMap.h"
#include "model/ArmAction.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "model/VMgrDeviceUserAlarmShield.h"
#include "panes/DlgPaneEvent.h"
#include "panes/DlgPanePreview.h"
#include "platform/ui/DlgItem.h"
#include "video/grid/DlgPaneView.h"
#include "video/grid/PVFrameWnd.h"
#include "video/snapshot/DlgSnapshot.h"

namespace shell {

namespace {

// A dialog that was closed but not yet deleted is still a top-level widget, so the visibility test
// keeps it from being taken for an open one. The caller only borrows the pointer.
CDlgAlarmShiledSet* OpenShieldDialog() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<CDlgAlarmShiledSet*>(window); dialog != nullptr && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

}  // namespace

// Missing arguments are harmless to read: QStringList::value() gives an empty string past the end,
// and toInt() makes 0 of it or of text that is no number. The null test on the pane also covers
// the main window, which is why later branches use main without testing it.
QString RunAlarmCommand(const QStringList& words) {
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    CDlgPaneEvent* pane = main != nullptr ? main->GetPaneEvent() : nullptr;
    if (pane == nullptr) return QStringLiteral("error no event pane");
    // A reference to the pane's own rows, not a copy. Row 0 is the newest, so a forward loop that
    // returns at its first match finds the newest match.
    const CAlarmRows& rows = pane->Alarms().Rows();
    const QString verb = words.value(1);
    if (verb == QLatin1String("sysevents")) {
        // The system events' types and flags, oldest first: "ok 102:0,101:1".
        QStringList events;
        const auto& list = pane->SystemEvents();
        // The list is walked backwards because it holds the newest event first. Without events the
        // answer is "ok " with nothing after it.
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            events << QStringLiteral("%1:%2").arg((*it)->nType).arg((*it)->nFlag);
        return QStringLiteral("ok ") + events.join(u',');
    }
    if (verb == QLatin1String("rows")) {
        // With two rows and one marker table entry the answer begins "ok 2 1", then come '|' and
        // the texts of row 0. An empty list leaves out the '|' part altogether.
        QString answer = QStringLiteral("ok %1 %2").arg(rows.Count()).arg(g_AlarmMarkerManager.Count());
        if (rows.Count() > 0) answer += u'|' + rows.At(0).texts.join(u'|');
        return answer;
    }
    if (verb == QLatin1String("placed")) {
        // The two list layouts keep the place in different columns, so the index follows the
        // layout in use. A row with fewer texts than that counts as one without a place.
        const int column = pane->Alarms().IsVersion2() ? int{CAlarmList::kV2StartPlace} : int{CAlarmList::kV1Address};
        for (const AlarmRow& row : rows.Rows()) {
            if (!row.texts.value(column).isEmpty()) return QStringLiteral("ok ") + row.texts.join(u'|');
        }
        return QStringLiteral("error none");
    }
    if (verb == QLatin1String("find")) {
        // The words after the verb are joined again with single spaces, so the text sought may
        // hold spaces. It is compared, case included, with all columns joined by '|', so "a|b" can
        // match across two neighbouring columns.
        const QString part = words.mid(2).join(u' ');
        for (const AlarmRow& row : rows.Rows()) {
            if (row.texts.join(u'|').contains(part)) return QStringLiteral("ok ") + row.texts.join(u'|');
        }
        return QStringLiteral("error none");
    }
    if (verb == QLatin1String("markers")) {
        // The table's entries and the markers the map pane holds.
        const CDlgPaneMap* map = main->GetPaneMap();
        // Without a map pane the second number is 0, the same as for a pane that holds no markers.
        return QStringLiteral("ok %1 %2").arg(g_AlarmMarkerManager.Count()).arg(map ? map->AlarmMarkerCount() : 0);
    }
    if (verb == QLatin1String("viewer")) {
        // The newest row of a type with pictures (38) is double-clicked as the operator would.
        for (int i = 0; i < rows.Count(); ++i) {
            if (rows.At(i).record->AlarmType() != 38) continue;
            // The double-click handler takes no row, so the mark has to be set before the call.
            // The index into the rows serves as the list control's index too; both must keep the
            // same order.
            pane->AlarmListCtrl()->SetSelectionMark(i);
            pane->OnAlarmDoubleClick();
            return QStringLiteral("ok");
        }
        return QStringLiteral("error none");
    }
    if (verb == QLatin1String("viewerstate")) {
        // page, busy, whether the shown picture arrived, the window shown.
        const CDlgAlarmPic* viewer = main->GetAlarmPicDlg();
        // There may be no current picture; the third number is then 0, as for one that has not
        // arrived.
        const CAlarmPictureList::Picture* picture = viewer->Pictures().CurrentPicture();
        return QStringLiteral("ok %1 %2 %3 %4")
            .arg(viewer->PageText())
            .arg(viewer->IsBusy() ? 1 : 0)
            .arg(picture != nullptr && picture->downloaded ? 1 : 0)
            .arg(viewer->isVisible() ? 1 : 0);
    }
    if (verb == QLatin1String("shieldbutton")) {
        auto* button = qobject_cast<QPushButton*>(platform::ui::GetDlgItem(pane, CDlgPaneEvent::kIdShield));
        // A hidden button is refused, since an operator could not click it either. The "ok" below
        // says that click() was called, not that a dialog opened.
        if (button == nullptr || !button->isVisible()) return QStringLiteral("error no shield button");
        button->click();
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("shieldtick")) {
        // Ticks the item of a text id in the open shield dialog and presses OK.
        CDlgAlarmShiledSet* dialog = OpenShieldDialog();
        if (dialog == nullptr) return QStringLiteral("error no shield dialog");
        alarmlink::CAlarmShieldTree& tree = dialog->ShieldTree();
        const HTREEITEM item = tree.ItemOfText(words.value(2).toInt());
        if (item == nullptr) return QStringLiteral("error no item");
        // The tick has to be set before OK is clicked, as the click is what makes the dialog act
        // on its ticks. The dialog is not touched after the click.
        tree.SetTicked(item, true);
        dialog->OkButton()->click();
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("shielded")) {
        // Whether the shield dialog is gone and the type is in the operator's set.
        const bool shielded = g_VMgrDeviceUserAlarmShield.IsShielded(words.value(2).toInt());
        // The first number is 1 while a visible shield dialog is still found and 0 once there is
        // none; the second is 1 when the type is shielded. A finished shielding thus reads "ok 0
        // 1".
        return QStringLiteral("ok %1 %2").arg(OpenShieldDialog() != nullptr ? 1 : 0).arg(shielded ? 1 : 0);
    }
    if (verb == QLatin1String("newest")) {
        // The id of the newest row of a type (0: none) and the newest row's id.
        int32_t newestOfType = 0;
        for (const AlarmRow& row : rows.Rows()) {
            // The highest id counts as the newest. With rows 9 (type 5), 7 and 4 (both type 38),
            // "newest 38" answers "ok 7 9". Starting from 0 lets 0 mean "none", which relies on
            // ids being positive.
            if (row.record->AlarmType() == words.value(2).toInt()) newestOfType = std::max(newestOfType, row.id);
        }
        return QStringLiteral("ok %1 %2").arg(newestOfType).arg(rows.Count() > 0 ? rows.At(0).id : 0);
    }
    if (verb == QLatin1String("linkage")) {
        // Every vehicle's linkage of a type: channel 1 opens in the preview and closes after the given seconds;
        // 0 seconds: the built-in linkage, which opens nothing.
        const int slot = LinkageItemSlot(words.value(2).toInt());
        if (slot == kNoLinkageSlot) return QStringLiteral("error no linkage for the type");
        model::AlarmAction record{};
        CArmAction::BuildBuiltInDefault(record);
        // The span is a window into record, so the writes below change the record itself, and only
        // this type's item; the other items keep the built-in defaults.
        std::span<uint8_t> item(record.data() + model::AlarmActionItemOffset(static_cast<size_t>(slot)),
                                model::kAlarmActionItemSize);
        const int seconds = words.value(3).toInt();
        if (seconds > 0) {
            model::WriteI32(item, model::arm::kOpenVideo, 1);
            // Bit 0 of the mask stands for channel 1.
            model::WriteI32(item, model::arm::kChannelMask, 1);
            model::WriteI32(item, model::arm::kCloseVideo, 1);
            // The field is 16 bits wide, so it holds at most 32767 seconds.
            model::WriteI16(item, model::arm::kCloseSeconds, static_cast<int16_t>(seconds));
        }
        VehicleMap vehicles;
        g_VehicleBaseMgr.GetVehicles(vehicles);
        std::vector<int32_t> ids;
        for (const auto& [idno, vehicle] : vehicles) ids.push_back(vehicle->GetId());
        // One record goes to all the collected vehicles in a single call, which takes the ids as a
        // plain array with its length.
        return g_ArmAction.SetMany(ids.data(), static_cast<int>(ids.size()), record) ? QStringLiteral("ok")
                                                                                     : QStringLiteral("error write");
    }
    if (verb == QLatin1String("cells")) {
        // The active preview grid's cells: live with the alarm colours, and live at all.
        CDlgPanePreview* preview = main->GetPanePreview();
        CDlgPaneView* view = preview != nullptr ? preview->GetActiveView() : nullptr;
        if (view == nullptr) return QStringLiteral("error no preview");
        int alarmed = 0, live = 0;
        for (int i = 0; i < view->GetCellCount(); ++i) {
            const CPVFrameWnd* cell = view->GetCell(i);
            // Cells that are not live are skipped before either count, so alarmed is never above
            // live: three live cells, one of them with an alarm, give "ok 1 3".
            if (cell == nullptr || !cell->IsLive()) continue;
            ++live;
            if (cell->HasAlarmObject()) ++alarmed;
        }
        return QStringLiteral("ok %1 %2").arg(alarmed).arg(live);
    }
    if (verb == QLatin1String("autopicture")) {
        // The type-130 picture: whether its viewer is shown, and the picture's size when its file is one.
        const CAlarmPictureShow* show = main->GetAlarmPictureShow();
        const CDlgSnapshot* viewer = show != nullptr ? show->Viewer() : nullptr;
        if (viewer == nullptr || !viewer->isVisible()) return QStringLiteral("error no viewer");
        // QImage loads the file right here; a file that is missing or no picture leaves a null
        // image, which reads "ok 0x0".
        const QImage picture(viewer->GetPictureFile());
        return QStringLiteral("ok %1x%2").arg(picture.width()).arg(picture.height());
    }
    if (verb == QLatin1String("counts")) {
        // What became of every record the dispatch received: received listed shielded handled dropped.
        const AlarmCounts& c = main->GetAlarmDispatch().Counts();
        return QStringLiteral("ok %1 %2 %3 %4 %5")
            .arg(c.received)
            .arg(c.listed)
            .arg(c.shielded)
            .arg(c.handled)
            .arg(c.dropped);
    }
    return QStringLiteral(
        "error usage: alarm rows | placed | find <text> | counts | markers | viewer | viewerstate | shieldbutton | "
        "shieldtick <text id> | shielded <type> | newest <type> | linkage <type> <seconds> | cells | autopicture");
}

}  // namespace shell
