// The test control's "recplay" commands, on the record search's playback pane of the program:
//   recplay play <location> <device IDNO> <channel> <begin second> <end second> <file path>
//                       plays that found file as a play request of the results pane does: "ok <result>"
//   recplay cell        "ok state=<0|1|2> frames=<n> rgb=<r,g,b|none> ms=<play time>" of the playback cell
//   recplay pause       the play/pause button: "ok <state>"
//   recplay seek <pos>  the position slider dragged to pos (0-100) and released: "ok"
//   recplay stop        the stop button: "ok"

#include "automation/TestControl.h"

#include <QApplication>

#include <cstring>

#include "automation/TestControlPreview.h"
#include "controls/CxButton.h"
#include "platform/ui/VideoSurface.h"
#include "playback/core/PlaybackCalls.h"
#include "playback/core/PlaybackMessages.h"
#include "playback/logic/SearchConditions.h"
#include "playback/play/DlgRecPlaybackControl.h"
#include "playback/ui/DlgRecPlayback.h"
#include "video/grid/DlgPaneView.h"
#include "video/grid/PVFrameWnd.h"
#include "video/grid/PVVideoWnd.h"

namespace shell {

namespace {

CDlgRecPlayback* FindPane() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* pane = qobject_cast<CDlgRecPlayback*>(window)) return pane;
        if (auto* pane = window->findChild<CDlgRecPlayback*>()) return pane;
    }
    return nullptr;
}

}  // namespace

QString RunRecPlaybackCommand(const QStringList& words) {
    CDlgRecPlayback* pane = FindPane();
    if (pane == nullptr) return QStringLiteral("error no playback pane");
    CDlgRecPlaybackControl* bar = pane->ControlBar();
    const QString sub = words.value(1);
    if (sub == QLatin1String("play") && words.size() >= 8) {
        FoundFileEntry entry;
        const QByteArray devIdno = words[3].toLocal8Bit();
        const QByteArray path = words.mid(7).join(u' ').toLocal8Bit();
        if (devIdno.size() >= static_cast<int>(sizeof entry.record.szDevIdno) ||
            path.size() >= static_cast<int>(sizeof entry.record.szFile))
            return QStringLiteral("error too long");
        std::memcpy(entry.record.szDevIdno, devIdno.constData(), static_cast<size_t>(devIdno.size()));
        std::memcpy(entry.record.szFile, path.constData(), static_cast<size_t>(path.size()));
        entry.record.nLocation = words[2].toInt();
        entry.record.nBegSeconds = words[5].toInt();
        entry.record.nEndSeconds = words[6].toInt();
        entry.location = entry.record.nLocation;
        entry.fileType = kFileTypeRecording;
        pane->PlayRecord(&entry, words[4].toInt(), 0, entry.record.nEndSeconds);
        return QStringLiteral("ok %1").arg(bar->GetState());
    }
    if (sub == QLatin1String("cell")) {
        CPVFrameWnd* cell = pane->Grid()->GetCell(0);
        if (cell == nullptr) return QStringLiteral("error no cell");
        const auto* surface = platform::ui::CVideoSurface::Attach(cell->GetVideoWnd()->PictureWidget());
        const QString rgb = QuarterPixelText(surface->LastPicture());
        int ms = -1;
        STREAMORA_HANDLE handle = bar->Bar().Session().GetHandle();
        if (handle != nullptr) GetPlaybackCalls().pbGetPlayTime(handle, &ms);
        return QStringLiteral("ok state=%1 frames=%2 rgb=%3 ms=%4")
            .arg(bar->GetState())
            .arg(surface->PresentedFrames())
            .arg(rgb)
            .arg(ms);
    }
    if (sub == QLatin1String("pause")) {
        bar->Button(CDlgRecPlaybackControl::kIdPlay)->click();
        return QStringLiteral("ok %1").arg(bar->GetState());
    }
    if (sub == QLatin1String("seek")) {
        bar->Bar().OnScroll(5, words.value(2).toInt());
        bar->Bar().OnScroll(CRecPlaybackBar::kScrollEnd, words.value(2).toInt());
        return QStringLiteral("ok");
    }
    if (sub == QLatin1String("stop")) {
        bar->Button(CDlgRecPlaybackControl::kIdStop)->click();
        return QStringLiteral("ok");
    }
    return QStringLiteral("error usage: recplay play|cell|pause|seek|stop");
}

namespace {
const CTestControl::Verb kRecplayVerb("recplay", &RunRecPlaybackCommand);
}  // namespace

}  // namespace shell
