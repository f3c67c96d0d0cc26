/*
 * Drives the preview pane's active grid from text commands and reports its state as "ok" or
 * "error" lines. The grid and the cell named by the third word are looked up first, then the
 * second word picks the branch. Drops are made by packing the payload a real drag would carry and
 * handing it straight to the cell's view window, without a drag loop. Work that opens a modal
 * window is queued, so that the answer can go out first.
 */
#include "app/TestControlPreview.h"

#include <QColor>
#include <QApplication>
#include <QImage>
#include <QMimeData>
#include <QTimer>

#include <memory>

#include "frame/DlgTopTag.h"
#include "frame/KestovaDlg.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "panes/DlgPaneDev.h"
#include "panes/DlgPanePreview.h"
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
#include "controls/StPicture.h"
#include "video/stream/VideoDataRecv.h"

namespace shell {

QString RunPreviewCommand(const QStringList& words) {
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    CDlgPanePreview* preview = main != nullptr ? main->GetPanePreview() : nullptr;
    CDlgPaneView* grid = preview != nullptr ? preview->GetActiveView() : nullptr;
    if (grid == nullptr) return QStringLiteral("error no preview");
    const QString sub = words.value(1);
    // This is looked up before the verb is known, and for some verbs the third word is no cell
    // index: a group name becomes 0 here. Branches that use the cell therefore test it themselves,
    // and the others ignore it.
    CPVFrameWnd* cell = grid->GetCell(words.value(2).toInt());
    if (sub == QLatin1String("dblclick")) {
        CDlgPaneDev* pane = main->GetPaneDev();
        if (pane == nullptr) return QStringLiteral("error no device tree");
        pane->OnDoubleClick();
        return QStringLiteral("ok");
    }
    if (sub == QLatin1String("drop")) {
        // The IDNO comes last so that it may hold spaces: in "preview drop 0 1 AB 12" the cell is
        // 0, the channel 1 and the IDNO "AB 12".
        const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(words.mid(4).join(u' ').toStdString());
        if (cell == nullptr || !vehicle) return QStringLiteral("error usage: preview drop <cell> <channel> <IDNO>");
        const auto bytes = MakeDevChnDrag({vehicle->GetId(), words.value(3).toInt()});
        QMimeData data;
        // The MIME name must be derived from the same registered format that the drop target looks
        // for. QByteArray copies the bytes, so the data does not depend on the local payload.
        data.setData(platform::ui::ClipboardFormatMime(CKestovaDlg::GetDevChnDragFormat()),
                     QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
        return cell->GetViewWnd()->Drop(data) ? QStringLiteral("ok") : QStringLiteral("error refused");
    }
    if (sub == QLatin1String("group")) {
        // preview group <name> <channels, e.g. 0,1> <IDNO>: a polling group of the vehicle's channels.
        const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(words.mid(4).join(u' ').toStdString());
        if (!vehicle) return QStringLiteral("error usage: preview group <name> <channels> <IDNO>");
        // The group has to be added before its channels, and the answer below looks it up again by
        // the same name.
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
        // The group name is a single word here, as in the group command, so it cannot hold spaces.
        const auto bytes = MakeChnGroupDrag(words.value(3));
        QMimeData data;
        data.setData(platform::ui::ClipboardFormatMime(CKestovaDlg::GetChnGroupDragFormat()),
                     QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
        return cell->GetViewWnd()->Drop(data) ? QStringLiteral("ok") : QStringLiteral("error refused");
    }
    if (sub == QLatin1String("title")) {
        if (cell == nullptr) return QStringLiteral("error no cell");
        return QStringLiteral("ok ") + cell->GetTitleWnd()->GetCentreText();
    }
    if (sub == QLatin1String("layout")) {
        grid->OnLayoutButton(words.value(2).toInt());
        // The layout is read back from the grid, so the answer tells what the grid took on rather
        // than what was asked for.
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
        // A surface without a picture yields "none" here, so the answer keeps all of its fields.
        const QString rgb = QuarterPixelText(surface->LastPicture());
        return QStringLiteral("ok mode=%1 vehicle=%2 channel=%3 visible=%4 frames=%5 rgb=%6")
            .arg(cell->GetMode())
            .arg(cell->GetLiveVehicle())
            .arg(cell->GetLiveChannel())
            .arg(cell->isVisible() ? 1 : 0)
            .arg(surface->PresentedFrames())
            .arg(rgb);
    }
    if (sub == QLatin1String("record")) {
        if (cell == nullptr) return QStringLiteral("error no cell");
        // Only "1" starts recording; another word, or none, stops it.
        cell->OnCommand(words.value(3) == QLatin1String("1") ? ID_PV_START_RECORD : ID_PV_STOP_RECORD);
        return QStringLiteral("ok");
    }
    if (sub == QLatin1String("streams")) return QStringLiteral("ok %1").arg(g_VideoDataRecv.GetStreamCount());
    if (sub == QLatin1String("decoders")) return QStringLiteral("ok %1").arg(g_VideoDataRecv.GetDecoderCount());
    if (sub == QLatin1String("capture")) {
        // With the cell as the timer's context, the queued capture is dropped if the cell is
        // deleted first.
        if (cell == nullptr) return QStringLiteral("error no cell");
        // The viewer runs modally: the capture starts after this answer.
        QTimer::singleShot(0, cell, [cell] { cell->OnCommand(ID_PV_CAPTURE); });
        return QStringLiteral("ok");
    }
    if (sub == QLatin1String("snapshot") || sub == QLatin1String("snapshotclose")) {
        // Both verbs act on the first visible viewer found. Closing goes through done(), which
        // also ends the viewer's modal loop.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* viewer = qobject_cast<CDlgSnapshot*>(window);
            if (viewer == nullptr || !viewer->isVisible()) continue;
            if (sub == QLatin1String("snapshotclose")) {
                viewer->done(IDCANCEL);
                return QStringLiteral("ok");
            }
            // The path is filled in last, so a "%1" within it is not taken for a placeholder.
            return QStringLiteral("ok image=%1 file=%2")
                .arg(viewer->Picture()->HasImage() ? 1 : 0)
                .arg(viewer->GetPictureFile());
        }
        return QStringLiteral("error no snapshot viewer");
    }
    if (sub == QLatin1String("closeall")) {
        preview->CloseAllVideo();
        return QStringLiteral("ok");
    }
    return QStringLiteral("error unknown preview command ") + sub;
}

// Whole-number division picks the pixel: a 640x480 picture is read at (160, 120). A picture that
// is not null has at least one pixel each way, so the point lies inside it.
QString QuarterPixelText(const QImage& picture) {
    if (picture.isNull()) return QStringLiteral("none");
    const QColor c = picture.pixelColor(picture.width() / 4, picture.height() / 4);
    return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

}  // namespace shell
