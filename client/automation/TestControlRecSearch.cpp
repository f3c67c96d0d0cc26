/*
 * Starts a search for today's recordings by filling in the search page's own controls, and reports
 * how that search is going. The start is a plain function, so other code can call it with a
 * vehicle, location and file type, while the text command uses the defaults. Starting brings the
 * page to the front; asking for the state only reads it.
 */
#include "automation/TestControlRecSearch.h"

#include <QDate>
#include <QDateEdit>
#include <QTimeEdit>

#include "automation/TestControl.h"
#include "frame/DlgTopTag.h"
#include "frame/KestovaDlg.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "playback/ui/DlgRecSearch.h"
#include "playback/core/PlaybackMessages.h"
#include "playback/ui/DlgRecSearchCondition.h"

namespace shell {

namespace {

// Page 5 is brought up on the way. Without a top bar the pane is still returned, just not switched
// to.
CDlgRecSearch* ShownRecSearch() {
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    CDlgRecSearch* pane = main != nullptr ? main->GetRecSearch() : nullptr;
    if (pane != nullptr && main->GetTopTag() != nullptr) main->GetTopTag()->SwitchPage(5, 0);
    return pane;
}

// Takes the first match in the map's own order; -1 when no vehicle has a main device.
int FirstVehicleWithDevice() {
    VehicleMap vehicles;
    g_VehicleBaseMgr.GetVehicles(vehicles);
    for (const auto& [idno, vehicle] : vehicles)
        if (vehicle && vehicle->GetMainDevice()) return vehicle->GetId();
    return -1;
}

}  // namespace

int SearchTodaysRecordings(int nVehicleId, int nLocation, int nFileType) {
    CDlgRecSearch* pane = ShownRecSearch();
    if (pane == nullptr) return -1;
    const int vehicle = nVehicleId >= 0 ? nVehicleId : FirstVehicleWithDevice();
    if (vehicle < 0) return -1;
    CDlgRecSearchCondition* conditions = pane->Conditions();
    // A search still running is finished first, so the conditions below are not changed underneath
    // it.
    if (conditions->IsSearching()) conditions->FinishSearch();
    conditions->OnLocation(nLocation);
    conditions->OnFileType(nFileType);
    pane->SelectVehicle(vehicle, -1);
    conditions->DateEdit()->setDate(QDate::currentDate());
    conditions->BeginTimeEdit()->setTime(QTime(0, 0, 0));
    // With the begin time of 00:00:00 this spans the whole current day by this computer's clock.
    conditions->EndTimeEdit()->setTime(QTime(23, 59, 59));
    conditions->StartSearch();
    return vehicle;
}

QString RunRecSearchCommand(const QStringList& words) {
    const QString what = words.value(1);
    if (what == QLatin1String("search")) {
        int vehicle = -1;
        if (words.size() > 2) {
            // The IDNO may contain blanks, so the remaining words are joined: "recsearch search AB
            // 12" looks for "AB 12".
            const auto found = g_VehicleBaseMgr.FindVehicleByIdno(words.mid(2).join(u' ').toStdString());
            if (!found) return QStringLiteral("error no vehicle ") + words.mid(2).join(u' ');
            vehicle = found->GetId();
        }
        // Without an IDNO the -1 goes through and the first vehicle with a device is used; the
        // answer names the vehicle taken.
        vehicle = SearchTodaysRecordings(vehicle);
        return vehicle < 0 ? QStringLiteral("error no vehicle") : QStringLiteral("ok %1").arg(vehicle);
    }
    if (what == QLatin1String("state")) {
        CKestovaDlg* main = CKestovaDlg::GetMainDlg();
        // Fetched without switching pages, so repeated state queries leave the operator's page as
        // it is.
        CDlgRecSearch* pane = main != nullptr ? main->GetRecSearch() : nullptr;
        if (pane == nullptr) return QStringLiteral("error no record search page");
        const CDlgRecSearchCondition* conditions = pane->Conditions();
        return QStringLiteral("ok searching=%1 files=%2 vehicle=%3")
            .arg(conditions->IsSearching() ? 1 : 0)
            .arg(conditions->GetForwardedCount())
            .arg(conditions->GetVehicleId());
    }
    return QStringLiteral("error usage: recsearch search [<vehicle IDNO>] | recsearch state");
}

namespace {
const CTestControl::Verb kRecsearchVerb("recsearch", &RunRecSearchCommand);
}  // namespace

}  // namespace shell
