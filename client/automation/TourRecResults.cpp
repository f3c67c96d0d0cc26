// The screenshot tour's entries for the record search's results pane: the time line and the file list of a
// search of a demo device, the download list under way, and the span picker of a long recording.

#include "automation/Tour.h"

#include <QDate>

#include <algorithm>
#include <cstdio>

#include "automation/TestControlRecSearch.h"
#include "controls/CDlgTimeRangle.h"
#include "controls/DragListCtrl.h"
#include "frame/DlgTopTag.h"
#include "frame/KestovaDlg.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/CodePage.h"
#include "playback/ui/DlgRecSearch.h"
#include "playback/core/PlaybackMessages.h"
#include "playback/ui/DlgRecSearchCondition.h"
#include "playback/logic/SearchConditions.h"
#include "playback/ui/DlgRecSearchInfo.h"

namespace shell {

namespace {

// The record search module's results pane.
CDlgRecSearchInfo* ResultsPane() {
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    CDlgRecSearch* module = main != nullptr ? main->GetRecSearch() : nullptr;
    return module != nullptr ? module->Results() : nullptr;
}

// The first demo vehicle with channels.
int DemoVehicle() {
    VehicleMap vehicles;
    g_VehicleBaseMgr.GetVehicles(vehicles);
    for (const auto& [idno, vehicle] : vehicles)
        if (vehicle->GetChannelCount() > 0) return vehicle->GetId();
    return -1;
}

// Whether the pane lists only today's recordings of the vehicle. An earlier leg may have left another search there
// (the record search's pictures end with the device logs) under conditions that read recordings again.
bool ListsTodaysRecordings(const CDlgRecSearchInfo& pane, int vehicleId) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(vehicleId);
    if (!vehicle || pane.GetFileCount() == 0) return false;
    const QDate today = QDate::currentDate();
    for (int row = 0; row < pane.GetFileCount(); ++row) {
        const FoundFileEntry* entry = pane.FileEntry(row);
        if (entry == nullptr || entry->fileType != kFileTypeRecording) return false;
        const SearchFileRecord& file = entry->record;
        if (QDate(file.nYear, file.nMonth, file.nDay) != today) return false;
        if (!vehicle->FindDeviceByIdno(platform::FieldText(file.szDevIdno, sizeof file.szDevIdno))) return false;
    }
    return true;
}

// The record search page with today's recordings of the demo vehicle, the results in a view: searched unless the
// pane lists them already.
QWidget* SearchedPane(int view) {
    CDlgRecSearchInfo* pane = ResultsPane();
    if (pane == nullptr) return nullptr;
    const int vehicle = DemoVehicle();
    if (!ListsTodaysRecordings(*pane, vehicle)) {
        if (SearchTodaysRecordings(vehicle) < 0) return nullptr;
        CDlgRecSearch* module = CKestovaDlg::GetMainDlg()->GetRecSearch();
        CTour::Wait(8000, [module] { return !module->Conditions()->IsSearching(); });
    }
    // A picture of other files would not be what its name says.
    if (!ListsTodaysRecordings(*pane, vehicle)) {
        std::fprintf(stderr, "tour: the results pane lists other files than today's recordings of the demo vehicle\n");
        return nullptr;
    }
    pane->ShowView(view);
    // SearchTodaysRecordings brought the page forward; an earlier picture may have left another one.
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    if (main->GetTopTag() != nullptr) main->GetTopTag()->SwitchPage(5, 0);
    return main;
}

// The pictures show the main window, which stays.
void KeepWindow(QWidget*) {}

}  // namespace

std::vector<CTour::Entry> RecResultsTourEntries(CTarnvikApp*) {
    std::vector<CTour::Entry> entries;
    entries.push_back({QStringLiteral("rec_results_timeline"),
                       [] { return SearchedPane(CDlgRecSearchInfo::kViewTimeLine); }, 200, &KeepWindow});
    entries.push_back({QStringLiteral("rec_results_files"), [] { return SearchedPane(CDlgRecSearchInfo::kViewFiles); },
                       200, &KeepWindow});
    entries.push_back(
        {QStringLiteral("rec_results_downloads"),
         []() -> QWidget* {
             QWidget* window = SearchedPane(CDlgRecSearchInfo::kViewFiles);
             if (window == nullptr) return nullptr;
             CDlgRecSearchInfo* pane = ResultsPane();
             // Six of the files, as the operator picks them; once the first has finished the
             // last two are stopped, so the list shows its states side by side.
             pane->FileList()->SetItemState(-1, 0, LVIS_SELECTED);
             for (int row = 0; row < pane->GetFileCount() && row < 6; ++row)
                 pane->FileList()->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
             pane->DownloadSelected(0);
             const int rows = static_cast<int>(pane->Downloads().Size());
             if (rows > 0) {
                 pane->DownloadList()->SetItemState(-1, 0, LVIS_SELECTED);
                 for (int row = std::max(rows - 2, 1); row < rows; ++row)
                     pane->DownloadList()->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
                 pane->OnCommand(CDlgRecSearchInfo::kCmdStopDownload);
                 CTour::Wait(5000, [pane] { return pane->Downloads().Item(0).state == DownloadState::kFinished; });
             }
             return window;
         },
         200, &KeepWindow});
    entries.push_back({QStringLiteral("rec_span_picker"),
                       []() -> QWidget* {
                           static SearchFileRecord record{};
                           record.nYear = 2026;
                           record.nMonth = 1;
                           record.nDay = 1;
                           record.nBegSeconds = 36000;
                           record.nEndSeconds = 41400;
                           auto* picker = new CCDlgTimeRangle(ResultsPane());
                           picker->SetRecordFile(&record);
                           picker->Create();
                           picker->show();
                           return picker;
                       },
                       200, [](QWidget* picker) { delete picker; }});
    return entries;
}

namespace {
const CTour::Registration kRecResultsTourEntries(2900, &RecResultsTourEntries);
}  // namespace

}  // namespace shell
