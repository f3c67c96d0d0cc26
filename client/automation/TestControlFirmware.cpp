// The test control's "firmware" commands, on the firmware upgrade window (made on first use):
//   firmware file <path...>   browses to the upgrade file as the operator would: "ok"
//   firmware state            "ok running=<0|1> rows=<name>:<progress>:<state>:<done>|..." (done: "SUCCESS" once
//                             the device finished)

#include "automation/TestControl.h"

#include "automation/TestControlSendFile.h"
#include "command/transfer/DlgEquipmentPromote.h"
#include "command/transfer/TransferWindows.h"

namespace shell {

QString RunFirmwareCommand(const QStringList& words) {
    CDlgEquipmentPromote& window = transfer::EquipmentPromoteWindow();
    const QString sub = words.value(1);
    if (sub == QLatin1String("file")) return BrowseToFile(words, [&window] { window.OnBrowse(); });
    if (sub == QLatin1String("state")) {
        const CEquipmentPromoteRun& run = window.Run();
        QStringList rows;
        for (const auto& row : run.Rows())
            rows << row.vehicleName + u':' + row.progress + u':' + row.status + u':' + row.done;
        const bool running = run.IsUploading() || run.IsUpgrading();
        return QStringLiteral("ok running=%1 rows=%2").arg(running ? 1 : 0).arg(rows.join(u'|'));
    }
    return QStringLiteral("error usage: firmware file <path> | firmware state");
}

namespace {
const CTestControl::Verb kFirmwareVerb("firmware", &RunFirmwareCommand);
}  // namespace

}  // namespace shell
