#include "services/HandOverNames.h"

#include "services/HandOver.h"

namespace shell {

namespace {

constexpr std::string_view kNames[] = {
    "ARCHIVRA_ManageRec",
    "CDlgAlarmSetup::DoModal",
    "CDlgAlarmShiledSet::DoModal",
    "CDlgHotkeySet::DoModal",
    "CDlgLogoSetup::DoModal",
    "CDlgModifyUsrPsw::DoModal",
    "CDlgOflTask::DoModal",
    "CDlgPaneCam::StartVoice",
    "CDlgPaneDev::SendCtrlToVehicle",
    "CDlgPaneMap::AddLiveTrack",
    "CDlgPaneMap::IsVehicleTracked",
    "CDlgPaneMap::RemoveLiveTrack",
    "CDlgPanePreview::OpenPicturePreview",
    "CDlgPanePreview::StopPreviewAll",
    "CDlgPaneView::ResetIdleTicks",
    "CDlgSystem::DoModal",
    "CDlgSystemSet::DoModal",
    "CDlgTaskQuery::DoModal",
    "CKestovaDlg::EnsureDevFence",
    "CKestovaDlg::RequestSnapshot",
    "CKestovaDlg::ShowDevInfo",
    "CKestovaDlg::ShowFenceList",
    "CKestovaDlg::ShowTalkbackSetup",
    "CVoiceMonitor::IsMonitoring",
    "CVoiceTalkBackPALU::Call",
    "CVoiceTalkback::IsDevice",
    "MAP_SetVehiMenu",
    "MAP_SetVehiPopMenuName",
};

}  // namespace

std::vector<std::string> HandOverNamesWithoutReceiver() {
    std::vector<std::string> missing;
    for (const std::string_view name : kNames) {
        if (!HasHandOverReceiver(std::string(name))) missing.emplace_back(name);
    }
    return missing;
}

}  // namespace shell
