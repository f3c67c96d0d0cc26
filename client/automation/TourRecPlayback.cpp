// The screenshot tour's entries for remote playback: the record search's playback pane playing a demo
// recording, and our record player on a record file downloaded from the same recording.

#include "automation/Tour.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <memory>
#include <set>

#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "playback/core/Playback.h"
#include "playback/logic/SearchConditions.h"
#include "playback/player/RecPlayerWindow.h"
#include "playback/ui/DlgRecPlayback.h"

namespace shell {

namespace {

// A demo recording of the first vehicle's main device (channel 1, today 08:00:00-09:30:00): what platsim's
// record service serves for every demo device. Empty without a vehicle.
bool DemoRecording(FoundFileEntry* pEntry) {
    std::set<std::string> idnos;
    g_VehicleBaseMgr.CollectVehicles(idnos, 0x11, 0x1111);
    for (const std::string& idno : idnos) {
        const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(idno);
        const std::string devIdno = vehicle ? vehicle->GetMainDevIdno() : std::string();
        if (devIdno.empty() || devIdno.size() >= sizeof pEntry->record.szDevIdno) continue;
        const QByteArray name =
            QStringLiteral("/record/%1/%2/ch1-080000.mdvx")
                .arg(QString::fromStdString(devIdno), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))
                .toLocal8Bit();
        *pEntry = FoundFileEntry{};
        std::memcpy(pEntry->record.szDevIdno, devIdno.data(), devIdno.size());
        std::memcpy(pEntry->record.szFile, name.constData(), static_cast<size_t>(name.size()));
        pEntry->record.nBegSeconds = 8 * 3600;
        pEntry->record.nEndSeconds = 9 * 3600 + 1800;
        pEntry->record.nLocation = 4;
        pEntry->location = 4;
        pEntry->fileType = 2;
        return true;
    }
    return false;
}

// The record file the player shows: ten seconds of the demo recording, downloaded through a playback channel.
QString DownloadedRecording() {
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tour_recording.kvid"));
    if (QFile::exists(path)) return path;
    FoundFileEntry entry;
    if (!DemoRecording(&entry)) return QString();
    CPlayback download;
    if (download.StartDown(&entry.record, 0, 0, 10000, 0, QFile::encodeName(path)) != 0) return QString();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    download.StopDown();
    return path;
}

CTour::Entry PaneEntry() {
    return {QStringLiteral("recplayback_pane_playing"),
            []() -> QWidget* {
                auto* pane = new CDlgRecPlayback(nullptr);
                pane->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
                pane->resize(800, 400);
                pane->show();
                FoundFileEntry entry;
                if (DemoRecording(&entry)) pane->PlayRecord(&entry, 0, 0, entry.record.nEndSeconds);
                return pane;
            },
            2500,
            // At once: the bar's timers must not outlive the picture.
            [](QWidget* window) { delete window; }};
}

CTour::Entry PlayerEntry() {
    return {QStringLiteral("recplayer_playing"),
            []() -> QWidget* {
                const QString path = DownloadedRecording();
                auto* player = new CRecPlayerWindow(nullptr);
                player->resize(720, 400);
                player->show();
                if (!path.isEmpty()) player->Open(path);
                return player;
            },
            1500, [](QWidget* window) { delete window; }};
}

}  // namespace

std::vector<CTour::Entry> RecPlaybackTourEntries(CTarnvikApp*) {
    return {PaneEntry(), PlayerEntry()};
}

namespace {
const CTour::Registration kRecPlaybackTourEntries(3200, &RecPlaybackTourEntries);
}  // namespace

}  // namespace shell
