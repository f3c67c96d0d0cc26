#include "services/HandOverNames.h"

#include "services/HandOver.h"

namespace shell {

namespace {

constexpr std::string_view kNames[] = {
    "CDlgDB::DoModal",
    "CDlgDev3gConfig::DoModal",
    "CDlgDev3gFlowStatistic::DoModal",
    "CDlgDevChnMotionDetectConfig::DoModal",
    "CDlgDevConfig::DoModal",
    "CDlgDevCostsTotal::DoModal",
    "CDlgDevGpsIntervalSet::DoModal",
    "CDlgDevSendMsgModNum::DoModal",
    "CDlgDeviaTimeSetup::DoModal",
    "CDlgOflTask::DoModal",
    "CDlgPaneCam::StartVoice",
    "CDlgPaneDev::OpenDevUpgrade",
    "CDlgPaneDev::OpenSendFile",
    "CDlgPaneDev::OpenSmsWindow",
    "CDlgPaneDev::SendCtrlToVehicle",
    "CDlgPaneMap::AddLiveTrack",
    "CDlgPaneMap::IsVehicleTracked",
    "CDlgPaneMap::RemoveLiveTrack",
    "CDlgPanePreview::OpenPicturePreview",
    "CDlgPanePreview::StopPreviewAll",
    "CDlgPaneView::ResetIdleTicks",
    "CDlgSendCMD::IsWindowVisible",
    "CDlgSendCMD::SetCommandId",
    "CDlgSendCMD::SetPosition",
    "CDlgSendCMD::SetTargets",
    "CDlgSendSMS::AddMapTarget",
    "CDlgSendWifiAreaConf::DoModal",
    "CDlgTaskQuery::DoModal",
    "CKestovaDlg::CmdSend2Action",
    "CKestovaDlg::CmdSendAction",
    "CKestovaDlg::EquipmentPromoteAction",
    "CKestovaDlg::RequestSnapshot",
    "CKestovaDlg::SetVehicleServiceState",
    "CKestovaDlg::ShowCmdSend",
    "CKestovaDlg::ShowCmdSend2",
    "CKestovaDlg::ShowDevInfo",
    "CKestovaDlg::ShowEquipmentPromote",
    "CKestovaDlg::ShowParamConfig",
    "CKestovaDlg::ShowSendCmd",
    "CKestovaDlg::ShowTalkbackSetup",
    "CKestovaDlg::ShowVehicleText",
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
