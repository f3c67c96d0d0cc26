/*
 * Connects the alarm code to the shell's windows by filling an AlarmHost with callbacks. Those
 * that need a pane look up the main dialog at the moment they are called, so the table can be
 * installed while no main dialog exists. In that state such actions do nothing and such queries
 * give null or no value. WireAlarm builds the table as a local, adds the command windows to it and
 * then hands it over whole.
 */
#include "app/WireAlarm.h"

#include <vector>

#include "alarm/AlarmHost.h"
#include "alarm/picture/DlgAlarmPic.h"
#include "command/messaging/MessagingWindows.h"
#include "command/parameters/ParameterWindows.h"
#include "controls/XListCtrl.h"
#include "frame/DlgTopTag.h"
#include "frame/KestovaDlg.h"
#include "map/DlgPaneMap.h"
#include "map/MapDispatch.h"
#include "map/MapMonitorFollower.h"
#include "video/panes/DlgPaneCam.h"
#include "panes/DlgPaneReport.h"

namespace {

// The top bar's page of the report plug-ins.
constexpr int kReportsPage = 7;

CKestovaDlg* AlarmMain() {
    return CKestovaDlg::GetMainDlg();
}

// Null when either the main dialog or its camera pane is absent, so callers need a single test.
CDlgPaneCam* AlarmCam() {
    return AlarmMain() != nullptr ? AlarmMain()->GetPaneCam() : nullptr;
}

// The same index picks the page in the top bar and the report pane that gets the message. A
// missing top bar skips just the page switch, while a missing report pane ends the call before
// anything is sent.
void ShowAlarmReport(const model::VehiAlarmRecord& record) {
    CKestovaDlg* main = AlarmMain();
    if (main == nullptr) return;
    const int index = main->GetWshReportIndex();
    if (CDlgTopTag* top = main->GetTopTag()) top->SwitchPage(kReportsPage, index);
    CDlgPaneReport* report = main->GetReportPane(index);
    if (report == nullptr) return;
    // This copy lives until the function returns, so the pointer passed below is good for the
    // length of the call.
    std::vector<uint8_t> bytes(record.Bytes().begin(), record.Bytes().end());
    report->SendPluginMsg(bytes.data(), record.SubType());
}

// The alarm commands' windows.
void WireAlarmCommandWindows(AlarmHost& host) {
    host.open808Window = &Open808Window;
    host.showSpeechWindow = [] { messaging::ShowSpeechWindow(); };
    host.addSpeechTargets = &messaging::AddSpeechTargets;
    host.showDispatchForOnlineVehicles = [] { messaging::ShowDispatchForOnlineVehicles(); };
}

}  // namespace

void WireAlarm() {
    AlarmHost host;
    host.devicePane = []() -> CDlgPaneDev* { return AlarmMain() != nullptr ? AlarmMain()->GetPaneDev() : nullptr; };
    host.camVehicle = [](int vehicleId) {
        if (CDlgPaneCam* cam = AlarmCam()) cam->SetStatusVehicle(vehicleId);
    };
    host.startVoice = [](int vehicleId, int kind, int channel) {
        if (CDlgPaneCam* cam = AlarmCam()) cam->StartVoice(vehicleId, kind, channel);
    };
    host.snapshot = [](int vehicleId, int channel) {
        if (CKestovaDlg* main = AlarmMain()) main->RequestSnapshot(vehicleId, channel);
    };
    // The return type is spelled out because the two returns differ in type and could not be
    // deduced. With vehicle 12 and channel 3 as the last snapshot the result is {12, 3}.
    host.lastSnapshot = []() -> std::optional<std::pair<int, int>> {
        CKestovaDlg* main = AlarmMain();
        if (main == nullptr) return std::nullopt;
        return std::pair{main->GetSnapshotVehicle(), main->GetSnapshotChannel()};
    };
    host.markerMap = []() -> IAlarmMarkerMap* { return AlarmMain() != nullptr ? AlarmMain()->GetPaneMap() : nullptr; };
    host.locateFollowedVehicle = [](int vehicleId) {
        CDlgPaneMap* map = AlarmMain() != nullptr ? AlarmMain()->GetPaneMap() : nullptr;
        const CMapMonitorFollower* follower = map != nullptr ? map->Follower() : nullptr;
        // An entry can be found only through a follower, and a follower only through a map, so a
        // non-null entry also proves that map is set.
        if (MapVehicleEntry* entry = follower != nullptr ? follower->EntryOf(vehicleId) : nullptr)
            map->LocateVehicle(entry);
    };
    host.showAlarmPictures = [](const model::VehiAlarmRecord& record) {
        if (CKestovaDlg* main = AlarmMain()) main->GetAlarmPicDlg()->OpenFor(record);
    };
    host.showAlarmReport = ShowAlarmReport;
    host.showAlarmPicture = [](const model::VehiAlarmRecord& record) {
        if (CKestovaDlg* main = AlarmMain()) main->ShowAlarmPicture(record);
    };
    host.dispatchPosition = [](const model::GpsRecord& gps) { return mapdispatch::ConvertedPosition(gps); };
    WireAlarmCommandWindows(host);
    // Fields must be set before this point, because the local table is given up here.
    SetAlarmHost(std::move(host));
}
