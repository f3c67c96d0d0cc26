/*
 * Supplies the tour entries that picture the recordings found for a demo vehicle, with one more
 * for the time span picker. The first three share the single pane held by CRecResultsDriver:
 * SearchedPane searches only while that pane has no files, so later entries reuse the first one's
 * results and merely change the view. The downloads entry then works on those files. Each entry
 * pairs a function that opens its window, or returns null, with one that puts the window away.
 */
#include "app/TourRecResults.h"

#include <algorithm>

#include "app/RecResultsDriver.h"
#include "controls/CDlgTimeRangle.h"
#include "controls/DragListCtrl.h"
#include "frame/DlgTopTag.h"
#include "frame/KestovaDlg.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "playback/core/PlaybackMessages.h"
#include "playback/ui/DlgRecSearchInfo.h"

namespace shell {

namespace {

// The first demo vehicle's main device.
QString DemoDevice() {
    // Vehicles without channels are passed over. If none is left the id is empty, and it is up to
    // Search to refuse it.
    VehicleMap vehicles;
    g_VehicleBaseMgr.GetVehicles(vehicles);
    for (const auto& [idno, vehicle] : vehicles)
        if (vehicle->GetChannelCount() > 0) return QString::fromStdString(vehicle->GetMainDevIdno());
    return {};
}

// The pane with today's recordings of the demo device, in a view.
QWidget* SearchedPane(int view) {
    CRecResultsDriver& driver = CRecResultsDriver::Get();
    CDlgRecSearchInfo* pane = driver.Pane();
    // A search that found nothing leaves the count at 0, so the next entry searches again. The
    // outcome of the wait is not looked at: the pane is shown even if the search is still running
    // by then.
    if (pane->GetFileCount() == 0) {
        if (!driver.Search(DemoDevice(), kLocationDevice, kFileTypeRecording)) return nullptr;
        CTour::Wait(8000, [&driver] { return !driver.IsSearching(); });
    }
    pane->ShowView(view);
    // Inside the main window the pane shows only on the record search page.
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    if (main != nullptr && pane->window() == main && main->GetTopTag() != nullptr) main->GetTopTag()->SwitchPage(5, 0);
    return pane->window();
}

// The main window stays; the pane's own window is only hidden.
void LeaveWindow(QWidget* window) {
    // The match is by object name, so renaming that window means changing the text here too.
    if (window != nullptr && window->objectName() == QLatin1String("RecResultsWindow")) window->hide();
}

}  // namespace

std::vector<CTour::Entry> RecResultsTourEntries(CTarnvikApp*) {
    std::vector<CTour::Entry> entries;
    entries.push_back({QStringLiteral("rec_results_timeline"),
                       [] { return SearchedPane(CDlgRecSearchInfo::kViewTimeLine); }, 200, &LeaveWindow});
    entries.push_back({QStringLiteral("rec_results_files"), [] { return SearchedPane(CDlgRecSearchInfo::kViewFiles); },
                       200, &LeaveWindow});
    entries.push_back(
        {QStringLiteral("rec_results_downloads"),
         []() -> QWidget* {
             QWidget* window = SearchedPane(CDlgRecSearchInfo::kViewFiles);
             if (window == nullptr) return nullptr;
             CDlgRecSearchInfo* pane = CRecResultsDriver::Get().Pane();
             // Six of the files, as the operator picks them; once the first has finished the
             // last two are stopped, so the list shows its states side by side.
             pane->FileList()->SetItemState(-1, 0, LVIS_SELECTED);
             // Both limits apply: with 4 files rows 0 to 3 are picked, with 10 files rows 0 to 5.
             for (int row = 0; row < pane->GetFileCount() && row < 6; ++row)
                 pane->FileList()->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
             pane->DownloadSelected(0);
             const int rows = static_cast<int>(pane->Downloads().Size());
             if (rows > 0) {
                 pane->DownloadList()->SetItemState(-1, 0, LVIS_SELECTED);
                 // Starting at 1 or later keeps row 0 out of the stop, because the wait below
                 // needs it to finish. With 6 rows this selects 4 and 5, with 2 rows only 1, and
                 // with 1 row none.
                 for (int row = std::max(rows - 2, 1); row < rows; ++row)
                     pane->DownloadList()->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
                 pane->OnCommand(CDlgRecSearchInfo::kCmdStopDownload);
                 CTour::Wait(5000, [pane] { return pane->Downloads().Item(0).state == DownloadState::kFinished; });
             }
             return window;
         },
         200, &LeaveWindow});
    entries.push_back({QStringLiteral("rec_span_picker"),
                       []() -> QWidget* {
                           // Static, so the address given to SetRecordFile stays valid after this
                           // function returns and the picker is still up.
                           static SearchFileRecord record{};
                           record.nYear = 2026;
                           record.nMonth = 1;
                           record.nDay = 1;
                           // 36000 / 3600 is 10:00 and 41400 / 3600 is 11:30, a span of 90
                           // minutes.
                           record.nBegSeconds = 36000;
                           record.nEndSeconds = 41400;
                           auto* picker = new CCDlgTimeRangle(CRecResultsDriver::Get().Pane());
                           picker->SetRecordFile(&record);
                           picker->Create();
                           picker->show();
                           return picker;
                       },
                       200, [](QWidget* picker) { delete picker; }});
    return entries;
}

}  // namespace shell
