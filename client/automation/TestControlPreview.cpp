/*
 * Runs the "preview" commands: each call finds the main window, its preview pane and the active
 * grid, carries out one sub-command and returns text that starts with "ok" or "error". Nothing is
 * kept between calls, so every command works on the grid that is active at that moment. Some
 * commands call the cell, grid or pane directly, while others post a mouse click to the widget
 * itself. The menu commands build on each other: a click opens a menu, a later command lists its
 * entries or picks one, and both go through the same two helpers so that listing and picking
 * agree.
 */
#include "automation/TestControlPreview.h"

#include <QColor>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>

#include <memory>

#include "automation/OperatorInput.h"
#include "automation/TestControl.h"
#include "controls/CxButton.h"
#include "controls/StPicture.h"
#include "foundation/ConfigLumivoINI.h"
#include "frame/DlgTopTag.h"
#include "frame/KestovaDlg.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "devtree/panes/DlgPaneDev.h"
#include "video/panes/DlgPanePreview.h"
#include "platform/ui/RegisteredNames.h"
#include "platform/ui/VideoSurface.h"
#include "services/DragPayloads.h"
#include "video/grid/DlgPaneView.h"
#include "video/grid/PVFrameWnd.h"
#include "video/grid/PVTitleWnd.h"
#include "video/grid/PVVideoWnd.h"
#include "video/grid/PVViewWnd.h"
#include "video/grid/PreviewCommands.h"
#include "video/group/MgrChannelGroup.h"
#include "video/snapshot/DlgSnapshot.h"
#include "video/stream/VideoDataRecv.h"

namespace shell {

namespace {

// Null when no popup is open, and also when the open popup is not a menu, because the cast then
// fails.
QMenu* OpenMenu() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Joins the visible entries with "|" in menu order. A disabled entry with id 12 and the text "Stop
// all" comes out as "!12:Stop_all"; a sub-menu has no id in the list and is addressed by its
// position among the sub-menus.
QString MenuEntries(const QMenu& menu) {
    QStringList entries;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator() || !action->isVisible()) continue;
        // "|" separates the entries and a blank separates words, so neither may stay inside a
        // text.
        const QString text = action->text().replace(u'|', u'/').replace(u' ', u'_');
        if (action->menu() != nullptr) {
            entries << QStringLiteral("sub:") + text;
        } else {
            entries << (action->isEnabled() ? QString() : QStringLiteral("!")) +
                           QString::number(action->data().toInt()) + u':' + text;
        }
    }
    return entries.join(u'|');
}

// The open menu's entry of the command, or its n-th sub-menu for "sub<n>".
QAction* MenuEntry(const QMenu& menu, const QString& which) {
    // -1 means that a command id is wanted; zero or more is the number of sub-menus still to pass,
    // so "sub0" is the first one.
    int sub = which.startsWith(QLatin1String("sub")) ? which.mid(3).toInt() : -1;
    for (QAction* action : menu.actions()) {
        // Must skip the same actions as MenuEntries, or the positions counted here would not match
        // the list the caller has read.
        if (action->isSeparator() || !action->isVisible()) continue;
        if (action->menu() != nullptr) {
            // For "sub1" the first sub-menu takes the count from 1 to 0 and the second one is
            // returned. In a search by id the count starts at -1 and only falls, so no sub-menu
            // ever matches.
            if (sub-- == 0) return action;
        } else if (sub < 0 && QString::number(action->data().toInt()) == which) {
            // The ids are compared as text, so "7" finds the entry with id 7 but "07" does not.
            return action;
        }
    }
    return nullptr;
}

}  // namespace

// Word 1 picks the branch and the words after it are its arguments. A grid is required before any
// branch is tried, even for those that only read program-wide counts. Missing words read as empty
// text, and as 0 where a number is expected.
QString RunPreviewCommand(const QStringList& words) {
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    CDlgPanePreview* preview = main != nullptr ? main->GetPanePreview() : nullptr;
    CDlgPaneView* grid = preview != nullptr ? preview->GetActiveView() : nullptr;
    if (grid == nullptr) return QStringLiteral("error no preview");
    const QString sub = words.value(1);
    // Worked out ahead for all the branches, though word 2 is not a cell in each of them. A
    // missing or non-numeric word gives cell 0; the branches that use the cell test it for null
    // first.
    CPVFrameWnd* cell = grid->GetCell(words.value(2).toInt());
    if (sub == QLatin1String("dblclick")) {
        CDlgPaneDev* pane = main->GetPaneDev();
        if (pane == nullptr) return QStringLiteral("error no device tree");
        pane->OnDoubleClick();
        return QStringLiteral("ok");
    }
    if (sub == QLatin1String("drop")) {
        // An IDNO may contain blanks, so all words from the fifth on are joined again: "preview
        // drop 2 1 AB 123" means cell 2, channel 1 and IDNO "AB 123".
        const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(words.mid(4).join(u' ').toStdString());
        if (cell == nullptr || !vehicle) return QStringLiteral("error usage: preview drop <cell> <channel> <IDNO>");
        const auto bytes = MakeDevChnDrag({vehicle->GetId(), words.value(3).toInt()});
        QMimeData data;
        // The payload travels under the same registered format as a drag inside the program, so
        // the cell's own drop code decides whether to take it. QByteArray copies the bytes.
        data.setData(platform::ui::ClipboardFormatMime(shell::GetDevChnDragFormat()),
                     QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
        return cell->GetViewWnd()->Drop(data) ? QStringLiteral("ok") : QStringLiteral("error refused");
    }
    if (sub == QLatin1String("group")) {
        // preview group <name> <channels, e.g. 0,1> <IDNO>: a polling group of the vehicle's channels.
        const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(words.mid(4).join(u' ').toStdString());
        if (!vehicle) return QStringLiteral("error usage: preview group <name> <channels> <IDNO>");
        // The group has to exist before channels are added to it and before it is looked up for
        // the answer.
        g_MgrChannelGroup.AddGroup(words.value(2));
        for (const QString& channel : words.value(3).split(u','))
            g_MgrChannelGroup.AddChannel(words.value(2), vehicle->GetId(), channel.toInt());
        // The members and how many of them are online now.
        return QStringLiteral("ok %1 %2")
            .arg(g_MgrChannelGroup.FindGroup(words.value(2))->GetCount())
            .arg(CollectOnlinePollingMembers(words.value(2)).size());
    }
    if (sub == QLatin1String("dropgroup")) {
        if (cell == nullptr) return QStringLiteral("error usage: preview dropgroup <cell> <name>");
        // The group's name is a single word here, as it is in "preview group", whereas an IDNO may
        // span several.
        const auto bytes = MakeChnGroupDrag(words.value(3));
        QMimeData data;
        data.setData(platform::ui::ClipboardFormatMime(shell::GetChnGroupDragFormat()),
                     QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
        return cell->GetViewWnd()->Drop(data) ? QStringLiteral("ok") : QStringLiteral("error refused");
    }
    if (sub == QLatin1String("title")) {
        if (cell == nullptr) return QStringLiteral("error no cell");
        return QStringLiteral("ok ") + cell->GetTitleWnd()->GetCentreText();
    }
    if (sub == QLatin1String("layout")) {
        grid->OnLayoutButton(words.value(2).toInt());
        // Read back from the grid after the button's handler has run, so the caller sees the
        // layout in force and not just the code it sent.
        return QStringLiteral("ok %1").arg(grid->GetPage().nLayout);
    }
    if (sub == QLatin1String("page")) {
        if (main->GetTopTag() == nullptr) return QStringLiteral("error no top bar");
        main->GetTopTag()->SwitchPage(words.value(2).toInt(), 0);
        return QStringLiteral("ok");
    }
    if (sub == QLatin1String("tab")) {
        preview->SelectTab(words.value(2).toInt());
        return QStringLiteral("ok");
    }
    if (sub == QLatin1String("cell")) {
        if (cell == nullptr) return QStringLiteral("error no cell");
        const auto* surface = platform::ui::CVideoSurface::Attach(cell->GetVideoWnd()->PictureWidget());
        // "none" until the surface has a picture; together with the frame count this tells a cell
        // that is still waiting from one that shows video.
        const QString rgb = QuarterPixelText(surface->LastPicture());
        return QStringLiteral("ok mode=%1 vehicle=%2 channel=%3 visible=%4 frames=%5 rgb=%6 sound=%7")
            .arg(cell->GetMode())
            .arg(cell->GetLiveVehicle())
            .arg(cell->GetLiveChannel())
            .arg(cell->isVisible() ? 1 : 0)
            .arg(surface->PresentedFrames())
            .arg(rgb)
            .arg(cell->IsLiveSoundOn() ? 1 : 0);
    }
    if (sub == QLatin1String("record")) {
        if (cell == nullptr) return QStringLiteral("error no cell");
        // Only the exact word "1" starts a recording; anything else, a missing word included,
        // stops it.
        cell->OnCommand(words.value(3) == QLatin1String("1") ? ID_PV_START_RECORD : ID_PV_STOP_RECORD);
        return QStringLiteral("ok");
    }
    if (sub == QLatin1String("streams")) return QStringLiteral("ok %1").arg(g_VideoDataRecv.GetStreamCount());
    if (sub == QLatin1String("decoders")) return QStringLiteral("ok %1").arg(g_VideoDataRecv.GetDecoderCount());
    if (sub == QLatin1String("capture")) {
        if (cell == nullptr) return QStringLiteral("error no cell");
        // The viewer runs modally: the capture starts after this answer.
        QTimer::singleShot(0, cell, [cell] { cell->OnCommand(ID_PV_CAPTURE); });
        return QStringLiteral("ok");
    }
    if (sub == QLatin1String("snapshot") || sub == QLatin1String("snapshotclose")) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* viewer = qobject_cast<CDlgSnapshot*>(window);
            // Hidden viewers are passed over, so both commands act on the first one that is on
            // screen.
            if (viewer == nullptr || !viewer->isVisible()) continue;
            if (sub == QLatin1String("snapshotclose")) {
                // Ends the dialog with the cancel result, which also lets its modal loop return.
                viewer->done(IDCANCEL);
                return QStringLiteral("ok");
            }
            return QStringLiteral("ok image=%1 file=%2")
                .arg(viewer->Picture()->HasImage() ? 1 : 0)
                .arg(viewer->GetPictureFile());
        }
        return QStringLiteral("error no snapshot viewer");
    }
    if (sub == QLatin1String("rclick")) {
        if (cell == nullptr || !cell->isVisible()) return QStringLiteral("error no shown cell");
        QWidget* surface = cell->GetVideoWnd();
        // The click goes to the centre of the video widget and is posted, so a menu it opens does
        // not hold up this answer.
        PostClick(surface, surface->rect().center(), Click::kRight);
        return QStringLiteral("ok");
    }
    if (sub == QLatin1String("button")) {
        QWidget* button = grid->GetButton(words.value(2).toInt());
        // A hidden or disabled button is refused, as an operator could not click it either.
        if (button == nullptr || !button->isVisible() || !button->isEnabled())
            return QStringLiteral("error no shown button ") + words.value(2);
        PostClick(button, button->rect().center(), Click::kLeft);
        return QStringLiteral("ok");
    }
    if (sub == QLatin1String("menu")) {
        const QMenu* menu = OpenMenu();
        return menu != nullptr ? QStringLiteral("ok ") + MenuEntries(*menu) : QStringLiteral("error no menu");
    }
    if (sub == QLatin1String("pick")) {
        QMenu* menu = OpenMenu();
        QAction* action = menu != nullptr ? MenuEntry(*menu, words.value(2)) : nullptr;
        // Covers three cases with one answer: no open menu, no such entry, and an entry that is
        // disabled.
        if (action == nullptr || !action->isEnabled()) return QStringLiteral("error no entry ") + words.value(2);
        // Clicks the middle of the entry's own rectangle in the menu instead of triggering the
        // action, so the menu handles it like a mouse choice.
        PostClick(menu, menu->actionGeometry(action).center(), Click::kLeft);
        return QStringLiteral("ok");
    }
    if (sub == QLatin1String("escape")) {
        QMenu* menu = OpenMenu();
        if (menu == nullptr) return QStringLiteral("error no menu");
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Sent and not posted: the menu has handled the key by the time "ok" is returned, and the
        // event can live on the stack.
        QApplication::sendEvent(menu, &press);
        return QStringLiteral("ok");
    }
    if (sub == QLatin1String("state")) {
        // There may be no focus cell; sound is then reported as 0.
        const CPVFrameWnd* focus = grid->GetFocusCell();
        return QStringLiteral(
                   "ok focus=%1 sound=%2 layout=%3 pagestart=%4 viewmode=%5 viewsize=%6 titles=%7 "
                   "fullscreen=%8")
            .arg(grid->GetFocus())
            .arg(focus != nullptr && focus->IsLiveSoundOn() ? 1 : 0)
            .arg(grid->GetPage().nLayout)
            .arg(grid->GetPage().nPageStart)
            .arg(g_ConfigLumivoINI.GetViewMode())
            .arg(g_ConfigLumivoINI.GetViewSize())
            .arg(g_ConfigLumivoINI.IsShowViewTitle() ? 1 : 0)
            .arg(main->isFullScreen() ? 1 : 0);
    }
    if (sub == QLatin1String("closeall")) {
        preview->CloseAllVideo();
        return QStringLiteral("ok");
    }
    return QStringLiteral("error unknown preview command ") + sub;
}

// The divisions round down, so a 352 by 288 picture is sampled at (88, 72), and even a picture of
// one pixel gives a valid position.
QString QuarterPixelText(const QImage& picture) {
    if (picture.isNull()) return QStringLiteral("none");
    const QColor c = picture.pixelColor(picture.width() / 4, picture.height() / 4);
    return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

namespace {
// Exists for its constructor, which ties the word "preview" to the function at program start.
const CTestControl::Verb kPreviewVerb("preview", &RunPreviewCommand);
}  // namespace

}  // namespace shell
