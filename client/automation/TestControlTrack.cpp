/*
 * Drives the track replay page: it starts a search over the current day, reports what the page
 * holds, loads the search's file again through the record list, and stops the replay. The main
 * window and its track pane are looked up anew for each command, so nothing is kept here between
 * calls. A search answers with the vehicle id alone and a reload with whether loading started, so
 * the points themselves are to be read through the state command.
 */
#include "automation/TestControlTrack.h"

#include <QDate>
#include <QFileInfo>

#include "automation/TestControl.h"
#include "controls/XListCtrl.h"
#include "frame/DlgTopTag.h"
#include "frame/KestovaDlg.h"
#include "map/track/DlgGPSRecord.h"
#include "map/track/DlgPaneTrackBackControl.h"
#include "map/track/DlgPaneTrackInfo.h"
#include "map/track/FileGPS.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "map/panes/DlgPaneTrackNew.h"

namespace shell {

namespace {

// Combines the computer's current local date with the given time; fields not assigned below stay
// zero from the initialiser.
TrackQueryTime Today(int hour, int minute, int second) {
    const QDate date = QDate::currentDate();
    TrackQueryTime t{};
    t.wYear = static_cast<WORD>(date.year());
    t.wMonth = static_cast<WORD>(date.month());
    t.wDay = static_cast<WORD>(date.day());
    t.wHour = static_cast<WORD>(hour);
    t.wMinute = static_cast<WORD>(minute);
    t.wSecond = static_cast<WORD>(second);
    return t;
}

// Takes the first match in the map's own iteration order, skipping null entries; -1 stands for no
// match.
int FirstVehicleWithPosition() {
    VehicleMap vehicles;
    g_VehicleBaseMgr.GetVehicles(vehicles);
    for (const auto& [idno, vehicle] : vehicles) {
        if (vehicle && vehicle->GetStatus().Gps().IsPositionValid()) return vehicle->GetId();
    }
    return -1;
}

}  // namespace

int SearchTodaysTrack() {
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    CDlgPaneTrackNew* pane = main != nullptr ? main->GetPaneTrackNew() : nullptr;
    if (pane == nullptr) return -1;
    // Comes before the vehicle is looked for, so the page is switched even when the result is then
    // -1.
    if (main->GetTopTag() != nullptr) main->GetTopTag()->SwitchPage(4, 0);
    const int vehicle = FirstVehicleWithPosition();
    if (vehicle < 0) return -1;
    pane->SetVehicle(vehicle);
    pane->GetControl()->StartQuery(vehicle, Today(0, 0, 0), Today(23, 59, 59));
    return vehicle;
}

QString RunTrackCommand(const QStringList& words) {
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    CDlgPaneTrackNew* pane = main != nullptr ? main->GetPaneTrackNew() : nullptr;
    if (pane == nullptr) return QStringLiteral("error no track page");
    CDlgPaneTrackBackControl* control = pane->GetControl();
    // A missing word reads as an empty string, so a bare "track" falls through to the last error.
    const QString what = words.value(1);
    if (what == QLatin1String("search")) {
        const int vehicle = SearchTodaysTrack();
        return vehicle < 0 ? QStringLiteral("error no vehicle") : QStringLiteral("ok %1").arg(vehicle);
    }
    if (what == QLatin1String("state")) {
        const int index = control->GetReplayIndex();
        QString current = QStringLiteral("-");
        // The replay index is one past the last replayed point: index 5 reports point 4. A null
        // point leaves "-" as the position.
        if (const _VehicleTrack_S* point = control->GetPoint(index - 1))
            current = QStringLiteral("%1,%2").arg(point->gps.longitude).arg(point->gps.latitude);
        const QString name = control->GetTrackFileName();
        // The empty name is ruled out first, because the folder path alone could exist and be
        // reported as a file.
        const bool file = !name.isEmpty() && QFileInfo::exists(g_FileGPS.GetFolder() + name);
        return QStringLiteral("ok ready=%1 points=%2 rows=%3 state=%4 index=%5 current=%6 file=%7")
            .arg(control->IsTrackReady() ? 1 : 0)
            .arg(control->GetPointCount())
            .arg(pane->GetInfoPane()->ListModel()->rowCount())
            .arg(control->GetReplayState())
            .arg(index)
            .arg(current)
            .arg(file ? 1 : 0);
    }
    if (what == QLatin1String("reload")) {
        CDlgGPSRecord records(control);
        records.Create();
        int rows = records.List()->GetItemCount();
        for (int row = 0; row < rows; ++row) {
            // Only the first row whose name equals the control's track file is loaded; an empty
            // list or no match ends in the "not listed" answer with the row count.
            if (records.GetRowFileName(row) != control->GetTrackFileName()) continue;
            // The file is read on a worker: its points come later ("track state").
            const bool loaded = control->LoadTrackFile(records.GetRowFileName(row));
            return QStringLiteral("ok rows=%1 loaded=%2").arg(rows).arg(loaded ? 1 : 0);
        }
        return QStringLiteral("error not listed rows=%1").arg(rows);
    }
    if (what == QLatin1String("stop")) {
        control->OnStop();
        return QStringLiteral("ok");
    }
    return QStringLiteral("error unknown track command");
}

namespace {
const CTestControl::Verb kTrackVerb("track", &RunTrackCommand);
}  // namespace

}  // namespace shell
