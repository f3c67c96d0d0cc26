// The screenshot tour's entries for the record search module: the conditions for recordings (after a search
// of today on a demo vehicle), for pictures and for device logs, and the track-replay / record-playback
// chooser of the Client bit 18 build, and the track replay page's vehicle task list of a demo bus line.

#include "automation/Tour.h"

#include <QRadioButton>

#include <cstring>
#include <memory>

#include "automation/TestControlRecSearch.h"
#include "controls/XListCtrl.h"
#include "frame/DlgTopTag.h"
#include "frame/KestovaDlg.h"
#include "map/track/DlgPaneTrackBackControl.h"
#include "map/track/TrackMessages.h"
#include "model/RecordStore.h"
#include "map/panes/DlgPaneTrackNew.h"
#include "platform/WindowHooks.h"
#include "platform/ui/Window.h"
#include "playback/ui/DlgRecSearch.h"
#include "playback/core/PlaybackMessages.h"
#include "playback/ui/DlgRecSearchCondition.h"
#include "playback/ui/DlgVehicleTask.h"
#include "playback/ui/DlgVurResAndBack.h"

namespace shell {

namespace {

// The page after today's search of the first demo vehicle has ended, with the file type chosen: pictures and
// logs searched on the device, so the results list what it found.
QWidget* ShowConditions(int fileType) {
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    CDlgRecSearch* pane = main != nullptr ? main->GetRecSearch() : nullptr;
    if (pane == nullptr) return nullptr;
    CDlgRecSearchCondition* conditions = pane->Conditions();
    if (conditions->GetForwardedCount() == 0 && SearchTodaysRecordings() < 0) return nullptr;
    CTour::Wait(15000, [conditions] { return !conditions->IsSearching(); });
    // The device log is offered only when the settings open it; the picture shows it offered.
    if (fileType == kFileTypeLog) {
        conditions->Radio(CDlgRecSearchCondition::kIdLog)->show();
        conditions->LayoutControls();
    }
    conditions->OnFileType(fileType);
    if (fileType != kFileTypeRecording) {
        if (SearchTodaysRecordings(conditions->GetVehicleId(), kLocationDevice, fileType) < 0) return nullptr;
        CTour::Wait(15000, [conditions] { return !conditions->IsSearching(); });
    }
    CTour::Wait(100);
    return pane;
}

void BackToRecordings(QWidget* pane) {
    if (auto* search = qobject_cast<CDlgRecSearch*>(pane)) {
        search->Conditions()->OnFileType(kFileTypeRecording);
        search->ApplyServerOptions();
    }
}

// The demo platform's first bus line, as the bus-line build's line query brings it into the record store.
constexpr int32_t kDemoLineId = 701;
constexpr const char* kDemoLineName = "Line 7";
bool g_bLineAdded = false;

// The track replay page's task list of the demo line for today, as the bus-line build's search asks for it.
QWidget* ShowVehicleTasks() {
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    CDlgPaneTrackNew* pane = main != nullptr ? main->GetPaneTrackNew() : nullptr;
    if (pane == nullptr || main->GetTopTag() == nullptr) return nullptr;
    main->GetTopTag()->SwitchPage(4, 0);
    if (!g_RecordStore.FindByName(kDemoLineName)) {
        model::VariantRecord line;
        line.SetI32(model::VariantRecord::kId, kDemoLineId);
        line.SetText(model::VariantRecord::kName, 32, kDemoLineName);
        g_bLineAdded = g_RecordStore.Update(line);
    }
    auto task = std::make_unique<TaskQueryRecord>();
    std::strcpy(task->name, kDemoLineName);
    const QDate today = QDate::currentDate();
    task->begin = SYSTEMTIME{static_cast<WORD>(today.year()),
                             static_cast<WORD>(today.month()),
                             0,
                             static_cast<WORD>(today.day()),
                             0,
                             0,
                             0,
                             0};
    task->end = task->begin;
    task->end.wHour = 23;
    task->end.wMinute = 59;
    task->end.wSecond = 59;
    SendMessage(platform::ui::HwndOf(pane), WM_TRACK_TASKQUERY, reinterpret_cast<WPARAM>(task.release()), 0);
    auto* list = qobject_cast<CDlgVehicleTask*>(pane->GetVehicleTaskList());
    if (list == nullptr) return nullptr;
    CTour::Wait(8000, [list] { return list->List()->GetItemCount() > 0; });
    CTour::Wait(100);
    return list;
}

}  // namespace

std::vector<CTour::Entry> RecSearchTourEntries(CTarnvikApp*) {
    std::vector<CTour::Entry> entries;
    const std::pair<const char*, int> kinds[] = {{"recsearch_recordings", kFileTypeRecording},
                                                 {"recsearch_pictures", kFileTypePicture},
                                                 {"recsearch_logs", kFileTypeLog}};
    for (const auto& [name, kind] : kinds) {
        const int fileType = kind;
        entries.push_back({QString::fromLatin1(name), [fileType]() -> QWidget* { return ShowConditions(fileType); },
                           150, &BackToRecordings});
    }
    entries.push_back({QStringLiteral("recsearch_chooser"),
                       []() -> QWidget* {
                           // The strip as it stands above the conditions of the Client bit 18 build.
                           auto* chooser = new CDlgVurResAndBack(CDlgVurResAndBack::kModeRecord, nullptr);
                           chooser->resize(285, 50);
                           chooser->PlaceButtons(10, 265);
                           chooser->show();
                           return chooser;
                       },
                       150, [](QWidget* chooser) { delete chooser; }});
    entries.push_back({QStringLiteral("vehicle_tasks"), &ShowVehicleTasks, 150, [](QWidget* list) {
                           list->hide();
                           if (g_bLineAdded) g_RecordStore.Remove(kDemoLineId);
                           g_bLineAdded = false;
                       }});
    return entries;
}

namespace {
const CTour::Registration kRecSearchTourEntries(2700, &RecSearchTourEntries);
}  // namespace

}  // namespace shell
