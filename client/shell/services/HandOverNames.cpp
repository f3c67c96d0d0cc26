#include "services/HandOverNames.h"

#include "services/HandOver.h"

#include <algorithm>

namespace shell {

namespace {

constexpr HandOverName kNames[] = {
    {"ARCHIVRA_ManageRec", HandOverState::kWired},
    {"CDlgAlarmSetup::DoModal", HandOverState::kWired},
    {"CDlgAlarmShiledSet::DoModal", HandOverState::kWired},
    {"CDlgDB::DoModal", HandOverState::kWired},
    {"CDlgDev3gConfig::DoModal", HandOverState::kWired},
    {"CDlgDev3gFlowStatistic::DoModal", HandOverState::kWired},
    {"CDlgDevChnMotionDetectConfig::DoModal", HandOverState::kWired},
    {"CDlgDevConfig::DoModal", HandOverState::kWired},
    {"CDlgDevCostsTotal::DoModal", HandOverState::kWired},
    {"CDlgDevGpsIntervalSet::DoModal", HandOverState::kWired},
    {"CDlgDevSendMsgModNum::DoModal", HandOverState::kWired},
    {"CDlgDeviaTimeSetup::DoModal", HandOverState::kWired},
    {"CDlgHotkeySet::DoModal", HandOverState::kWired},
    {"CDlgLogoSetup::DoModal", HandOverState::kWired},
    {"CDlgModifyUsrPsw::DoModal", HandOverState::kWired},
    {"CDlgOflTask::DoModal", HandOverState::kWired},
    {"CDlgPaneCam::StartVoice", HandOverState::kWired},
    {"CDlgPaneDev::OpenDevUpgrade", HandOverState::kWired},
    {"CDlgPaneDev::OpenSendFile", HandOverState::kWired},
    {"CDlgPaneDev::OpenSmsWindow", HandOverState::kWired},
    {"CDlgPaneDev::SendCtrlToVehicle", HandOverState::kWired},
    {"CDlgPaneMap::AddLiveTrack", HandOverState::kWired},
    {"CDlgPaneMap::IsVehicleTracked", HandOverState::kWired},
    {"CDlgPaneMap::RemoveLiveTrack", HandOverState::kWired},
    {"CDlgPanePreview::OpenPicturePreview", HandOverState::kWired},
    {"CDlgPanePreview::StopPreviewAll", HandOverState::kWired},
    {"CDlgPaneView::ResetIdleTicks", HandOverState::kWired},
    {"CDlgSendCMD::IsWindowVisible", HandOverState::kWired},
    {"CDlgSendCMD::SetCommandId", HandOverState::kWired},
    {"CDlgSendCMD::SetPosition", HandOverState::kWired},
    {"CDlgSendCMD::SetTargets", HandOverState::kWired},
    {"CDlgSendSMS::AddMapTarget", HandOverState::kWired},
    {"CDlgSendWifiAreaConf::DoModal", HandOverState::kWired},
    {"CDlgSystem::DoModal", HandOverState::kWired},
    {"CDlgSystemSet::DoModal", HandOverState::kWired},
    {"CDlgTaskQuery::DoModal", HandOverState::kWired},
    {"CKestovaDlg::CmdSend2Action", HandOverState::kWired},
    {"CKestovaDlg::CmdSendAction", HandOverState::kWired},
    {"CKestovaDlg::EnsureDevFence", HandOverState::kWired},
    {"CKestovaDlg::EquipmentPromoteAction", HandOverState::kWired},
    {"CKestovaDlg::RequestSnapshot", HandOverState::kWired},
    {"CKestovaDlg::SetVehicleServiceState", HandOverState::kWired},
    {"CKestovaDlg::ShowCmdSend", HandOverState::kWired},
    {"CKestovaDlg::ShowCmdSend2", HandOverState::kWired},
    {"CKestovaDlg::ShowDevInfo", HandOverState::kWired},
    {"CKestovaDlg::ShowEquipmentPromote", HandOverState::kWired},
    {"CKestovaDlg::ShowFenceList", HandOverState::kWired},
    {"CKestovaDlg::ShowParamConfig", HandOverState::kWired},
    {"CKestovaDlg::ShowSendCmd", HandOverState::kWired},
    {"CKestovaDlg::ShowTalkbackSetup", HandOverState::kWired},
    {"CKestovaDlg::ShowVehicleText", HandOverState::kWired},
    {"CVoiceMonitor::IsMonitoring", HandOverState::kWired},
    {"CVoiceTalkBackPALU::Call", HandOverState::kWired},
    {"CVoiceTalkback::IsDevice", HandOverState::kWired},
    {"MAP_SetVehiMenu", HandOverState::kWired},
    {"MAP_SetVehiPopMenuName", HandOverState::kWired},
};

}  // namespace

std::span<const HandOverName> HandOverNames() {
    return kNames;
}

bool IsHandOverName(std::string_view name) {
    return std::any_of(std::begin(kNames), std::end(kNames), [name](const HandOverName& n) { return n.name == name; });
}

std::vector<std::string> HandOverNamesWithoutReceiver() {
    std::vector<std::string> missing;
    for (const HandOverName& n : kNames) {
        if (n.state == HandOverState::kWired && !HasHandOverReceiver(std::string(n.name))) missing.emplace_back(n.name);
    }
    return missing;
}

}  // namespace shell
