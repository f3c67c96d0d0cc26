/*
 * Lets a test script work the program as an operator would, and see what came of it. A script
 * first asks for a screen point of a tree item, control, window or menu entry, then sends a mouse
 * or key action there, and finally compares state lines taken before and after. Lookups, state and
 * list contents are answered directly, while moves, keys and window closing are queued on the
 * event loop, so their "ok" means accepted, not done. No state is kept here: the opened addresses
 * and shown tips are counted from lists the caller passes in.
 */
#include "automation/TestControlWalk.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <string>

#include "automation/OperatorInput.h"
#include "automation/TestControl.h"
#include "controls/DGTreeCtrl.h"
#include "devtree/DevCtrlMgr.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/LayoutMgr.h"
#include "frame/KestovaDlg.h"
#include "map/DlgPaneMap.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "video/panes/DlgPaneCam.h"
#include "devtree/panes/DlgPaneDev.h"
#include "alarm/panes/DlgPaneEvent.h"
#include "video/panes/DlgPanePreview.h"
#include "platform/ui/DlgItem.h"
#include "rigmora_808/rigmora_808.h"
#include "services/LocalRecord.h"
#include "video/grid/DlgPaneView.h"
#include "video/grid/PVFrameWnd.h"
#include "video/voice/DlgVoIP.h"

namespace shell {

namespace {

QString PointAnswer(const QPoint& point) {
    return QStringLiteral("ok %1 %2").arg(point.x()).arg(point.y());
}

// Searches depth first, an item before its children and those before its next sibling, so the
// first match in tree order wins. A null item, as for a group with no children, ends that level.
HTREEITEM GroupItem(const CDGTreeCtrl* tree, HTREEITEM item, const QString& name) {
    for (; item != nullptr; item = tree->GetNextSiblingItem(item)) {
        // The label is the name and the group's counts: "City Buses(6/8)".
        const QString label = tree->GetItemText(item);
        // The bracket has to follow the name directly: "City Buses" finds "City Buses(6/8)" but
        // not "City Buses North(1/2)".
        if (CDevCtrlMgr::IsGroupItem(tree, item) && (label == name || label.startsWith(name + u'('))) return item;
        if (HTREEITEM found = GroupItem(tree, tree->GetChildItem(item), name)) return found;
    }
    return nullptr;
}

// The tree item of "root", "group <name>" or a vehicle's IDNO (with channel >= 0, the vehicle's channel item).
HTREEITEM TreeItem(CDGTreeCtrl* tree, const QStringList& words) {
    // The name may hold spaces, so everything after the second word belongs to it. "root" is
    // tested before the second word is looked at and gives the root item whatever that word is.
    const QString target = words.mid(2).join(u' ');
    if (target == QLatin1String("root")) return tree->GetRootItem();
    if (words.value(1) == QLatin1String("group")) return GroupItem(tree, tree->GetRootItem(), target);
    const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(target.toStdString());
    HTREEITEM item = vehicle ? g_DevCtrlMgr.FindVehicleItem(tree, vehicle->GetId()) : nullptr;
    // Text that is not a number converts to 0 and so means the first channel; a negative number
    // asks for the vehicle's own item.
    int channel = words.value(1).toInt();
    if (item == nullptr || channel < 0) return item;
    for (HTREEITEM child = tree->GetChildItem(item); child != nullptr; child = tree->GetNextSiblingItem(child)) {
        // Counts down over the children: channel 2 passes two of them and returns the third. A
        // vehicle with fewer children gives null.
        if (channel-- == 0) return child;
    }
    return nullptr;
}

// The calls the JT/T 808 set-up library has taken: the lines of its call log.
int Rigmora808Calls() {
    // The first call passes no buffer and is used for the length alone; the buffer is then made
    // one byte larger for the terminator.
    const int size = RIGMORA808_GetCallLog(nullptr, 0);
    std::string log(static_cast<size_t>(size) + 1, '\0');
    RIGMORA808_GetCallLog(log.data(), size + 1);
    // Line ends are counted, so an empty log gives 0.
    return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
}

// Gives each entry as number, x, y, flags and text. A checked, disabled entry "&Play|Stop" with
// number 12 at 300,410 becomes "12,300,410,cd,Play/Stop".
QString MenuAnswer(const QMenu* menu) {
    QStringList entries;
    for (const QAction* action : menu->actions()) {
        // Separators and hidden entries are left out, so an entry's place in the answer is not its
        // index in the menu.
        if (action->isSeparator() || !action->isVisible()) continue;
        const QPoint at = MenuEntryPoint(menu, action);
        QString flags;
        if (action->isChecked()) flags += u'c';
        if (!action->isEnabled()) flags += u'd';
        if (action->menu() != nullptr) flags += u's';
        QString text = action->text();
        // Drops the shortcut marks and replaces '|', which separates the entries of the answer.
        // The text goes last, so a comma in it cannot shift the fields before it.
        text.remove(u'&').replace(u'|', u'/');
        // An entry that opens a submenu has 0 as its number, whatever data it carries, and the
        // flag 's'.
        entries << QStringLiteral("%1,%2,%3,%4,%5")
                       .arg(action->menu() != nullptr ? 0 : action->data().toInt())
                       .arg(at.x())
                       .arg(at.y())
                       .arg(flags.isEmpty() ? QStringLiteral("-") : flags, text);
    }
    return QStringLiteral("ok ") + entries.join(u'|');
}

// What the program shows, for telling what an entry did: the visible windows, the page, the event pane and full
// screen, the video cells of the four grids (grid.cell:mode:vehicle:channel:stream), the local recordings, the
// voice panel (running:mode), the map's live tracks, the monitor list's rows, the pages and programs opened,
// the message tips shown, the calls the JT/T 808 library took and the drag stream setting.
QString StateAnswer(const QStringList& recorded, const QStringList& tips) {
    QStringList windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Menus and tooltips are passed over, so one that happens to be open does not count as a
        // new window.
        if (w->isVisible() && qobject_cast<QMenu*>(w) == nullptr && w->windowType() != Qt::ToolTip)
            windows << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                  : w->objectName());
    }
    // Qt gives top-level widgets in no fixed order; sorting makes the same set of windows read the
    // same in two answers.
    windows.sort();
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    QStringList cells;
    if (const CDlgPanePreview* preview = main != nullptr ? main->GetPanePreview() : nullptr) {
        for (int grid = 0; grid < CDlgPanePreview::kGridCount; ++grid) {
            const CDlgPaneView* view = preview->GetViewPane(grid);
            // A grid without a view pane is skipped by the null test in the loop condition.
            for (int index = 0; view != nullptr && index < view->GetCellCount(); ++index) {
                const CPVFrameWnd* cell = view->GetCell(index);
                if (cell == nullptr || cell->IsEmpty()) continue;
                int vehicle = 0;
                int channel = 0;
                cell->GetSource(&vehicle, &channel);
                // The last field is -1 for a cell that is not live: "0.3:1:17:0:-1" is grid 0,
                // cell 3, mode 1, vehicle 17, channel 0, no live stream.
                cells << QStringLiteral("%1.%2:%3:%4:%5:%6")
                             .arg(grid)
                             .arg(index)
                             .arg(cell->GetMode())
                             .arg(vehicle)
                             .arg(channel)
                             .arg(cell->IsLive() ? cell->GetLiveMainStream() : -1);
            }
        }
    }
    // "none" means there is no voice panel, which differs from a panel that is idle, such as
    // "0:1".
    QString voice = QStringLiteral("none");
    if (CDlgPaneCam* cam = main != nullptr ? main->GetPaneCam() : nullptr) {
        if (auto* panel = dynamic_cast<CDlgVoIP*>(cam->GetVoicePanel()))
            voice = QStringLiteral("%1:%2").arg(panel->Core().IsRunning() ? 1 : 0).arg(panel->Core().GetMode());
    }
    QStringList tracks;
    if (const CDlgPaneMap* map = main != nullptr ? main->GetPaneMap() : nullptr) {
        for (const LiveTrackEntry& track : map->LiveTracks()) tracks << QString::number(track.vehicleId);
    }
    CDlgPaneEvent* events = main != nullptr ? main->GetPaneEvent() : nullptr;
    // Each arg() fills the lowest numbered marker left, so the calls below must keep the order of
    // the markers. A monitor value of -1 means no event pane, while 0 is an empty list.
    return QStringLiteral(
               "ok windows=%1 page=%2.%3 eventpane=%4 fullscreen=%5 cells=%6 records=%7 voice=%8 tracks=%9 "
               "monitor=%10 urls=%11 tips=%12 calls808=%13 dragstream=%14")
        .arg(windows.join(u','))
        .arg(g_LayoutMgr.GetPage())
        .arg(g_LayoutMgr.GetPageIndex())
        .arg(g_LayoutMgr.IsEventPaneShown() ? 1 : 0)
        .arg(g_LayoutMgr.IsFullScreen() ? 1 : 0)
        .arg(cells.join(u','))
        .arg(LocalRecordCount())
        .arg(voice)
        .arg(tracks.join(u','))
        .arg(events != nullptr ? events->Monitor().GetRowCount() : -1)
        .arg(recorded.size())
        .arg(tips.size())
        .arg(Rigmora808Calls())
        .arg(g_ConfigLumivoINI.GetDragMainStream());
}

// A list's rows, cells joined by ',', rows by '|'; with "headings", its column headings instead.
QString RowsAnswer(const QStringList& words) {
    QWidget* window = CTestControl::FindWindow(words.value(1));
    if (window == nullptr) return QStringLiteral("error no window ") + words.value(1);
    // A missing control comes out of the cast as null too, so it gets the same "not a list" answer
    // as a control of another kind.
    auto* list = qobject_cast<QAbstractItemView*>(platform::ui::GetDlgItem(window, words.value(2).toInt()));
    if (list == nullptr || list->model() == nullptr) return QStringLiteral("error not a list");
    const QAbstractItemModel& model = *list->model();
    if (words.value(0) == QLatin1String("headings")) {
        QStringList headings;
        // Columns are taken from the model, so those the view hides are included, here and in the
        // rows below.
        for (int c = 0; c < model.columnCount(); ++c) headings << model.headerData(c, Qt::Horizontal).toString();
        return QStringLiteral("ok %1 %2").arg(model.columnCount()).arg(headings.join(u','));
    }
    QStringList rows;
    // Goes through top-level rows only; children in a tree model are not listed.
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c) cells << model.index(r, c).data().toString();
        rows << cells.join(u',');
    }
    return QStringLiteral("ok %1 %2").arg(model.rowCount()).arg(rows.join(u'|'));
}

}  // namespace

// The first word picks the action, and a verb not handled here returns an empty string, which none
// of the handled verbs does.
QString RunInputCommand(const QStringList& words, const QStringList& recorded, const QStringList& tips) {
    const QString verb = words.value(0);
    if (verb == QLatin1String("itempos")) {
        CKestovaDlg* main = CKestovaDlg::GetMainDlg();
        CDlgPaneDev* pane = main != nullptr ? main->GetPaneDev() : nullptr;
        // A hidden pane counts as missing, since its items have no place on the screen to click.
        if (pane == nullptr || !pane->isVisible()) return QStringLiteral("error no device tree");
        CDGTreeCtrl* tree = pane->GetTree();
        const HTREEITEM item = TreeItem(tree, words);
        if (item == nullptr) return QStringLiteral("error no item ") + words.mid(1).join(u' ');
        return PointAnswer(TreeItemPoint(tree, item));
    }
    if (verb == QLatin1String("controlpos")) {
        QWidget* window = CTestControl::FindWindow(words.value(1));
        if (window == nullptr) return QStringLiteral("error no window ") + words.value(1);
        const int id = words.value(2).toInt();
        for (QWidget* child : window->findChildren<QWidget*>()) {
            // The search goes on past hidden controls with the same number, so a visible one
            // further on is still found.
            if (platform::ui::GetDlgCtrlID(child) == id && child->isVisible()) return PointAnswer(WidgetPoint(child));
        }
        return QStringLiteral("error no visible control ") + words.value(2);
    }
    if (verb == QLatin1String("windowpos")) {
        const QWidget* window = CTestControl::FindWindow(words.value(1));
        return window != nullptr ? PointAnswer(WidgetPoint(window))
                                 : QStringLiteral("error no window ") + words.value(1);
    }
    if (verb == QLatin1String("mouse")) {
        // The positions in this list are used as numbers below: 0 to 2 choose the click, 3 is a
        // move and 4 a menu entry. A reordering has to change those tests as well.
        static const QStringList kinds = {QStringLiteral("click"), QStringLiteral("right"), QStringLiteral("double"),
                                          QStringLiteral("move"), QStringLiteral("entry")};
        const qsizetype kind = kinds.indexOf(words.value(1));
        bool xOk = false;
        bool yOk = false;
        const QPoint at(words.value(2).toInt(&xOk), words.value(3).toInt(&yOk));
        // Missing words fail the number conversion, so "mouse click 10" gets the usage answer
        // rather than a click at y = 0.
        if (kind < 0 || !xOk || !yOk) return QStringLiteral("error usage: mouse click|right|double|move|entry <x> <y>");
        if (kind == 3) {
            QTimer::singleShot(0, qApp, [at] { MoveTo(at); });
        } else if (kind == 4) {
            PostMenuClickAt(at);
        } else {
            PostClickAt(at, kind == 0 ? Click::kLeft : kind == 1 ? Click::kRight : Click::kDouble);
        }
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("key")) {
        // "menu" stands for the popup that is open now and is never looked up as a window name.
        // The guarded pointer turns null if the widget is deleted before the queued press runs.
        QPointer<QWidget> window = words.value(1) == QLatin1String("menu") ? static_cast<QWidget*>(OpenPopupMenu())
                                                                           : CTestControl::FindWindow(words.value(1));
        const QKeySequence sequence(words.value(2));
        if (window == nullptr) return QStringLiteral("error no window ") + words.value(1);
        if (sequence.isEmpty()) return QStringLiteral("error no key ") + words.value(2);
        // Only the first combination counts, and only its key without modifiers: "Ctrl+S" presses
        // S.
        const int key = sequence[0].key();
        QTimer::singleShot(0, qApp, [window, key] {
            if (window) PressKey(window, key);
        });
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("menu")) {
        const QMenu* menu = OpenPopupMenu();
        return menu != nullptr ? MenuAnswer(menu) : QStringLiteral("error no menu");
    }
    if (verb == QLatin1String("close")) {
        QPointer<QWidget> window = CTestControl::FindWindow(words.value(1));
        // A widget embedded in another window is refused, so only a window of its own can be
        // closed here.
        if (window == nullptr || !window->isWindow()) return QStringLiteral("error no window ") + words.value(1);
        // Closing waits for the event loop, so a handler that shows a modal question cannot hold
        // back this answer.
        QTimer::singleShot(0, qApp, [window] {
            if (window) window->close();
        });
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("state")) return StateAnswer(recorded, tips);
    if (verb == QLatin1String("rows") || verb == QLatin1String("headings")) return RowsAnswer(words);
    return {};
}

}  // namespace shell
