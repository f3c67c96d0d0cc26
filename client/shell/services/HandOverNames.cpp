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
    "CDlgPaneDev::OpenDevUpgrade",
    "CDlgPaneDev::OpenSendFile",
    "CDlgPaneDev::OpenSmsWindow",
    "CDlgSendCMD::IsWindowVisible",
    "CDlgSendCMD::SetCommandId",
    "CDlgSendCMD::SetPosition",
    "CDlgSendCMD::SetTargets",
    "CDlgSendSMS::AddMapTarget",
    "CDlgSendWifiAreaConf::DoModal",
    "CKestovaDlg::CmdSend2Action",
    "CKestovaDlg::CmdSendAction",
    "CKestovaDlg::EquipmentPromoteAction",
    "CKestovaDlg::SetVehicleServiceState",
    "CKestovaDlg::ShowCmdSend",
    "CKestovaDlg::ShowCmdSend2",
    "CKestovaDlg::ShowEquipmentPromote",
    "CKestovaDlg::ShowParamConfig",
    "CKestovaDlg::ShowSendCmd",
    "CKestovaDlg::ShowVehicleText",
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
