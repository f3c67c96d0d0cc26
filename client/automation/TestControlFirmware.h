#pragma once

// The test control's "firmware" commands, on the firmware upgrade window (made on first use):
//   firmware file <path...>   browses to the upgrade file as the operator would: "ok"
//   firmware state            "ok running=<0|1> rows=<name>:<progress>:<state>:<done>|..." (done: "SUCCESS" once
//                             the device finished)

#include <QString>
#include <QStringList>

namespace shell {

QString RunFirmwareCommand(const QStringList& words);

}  // namespace shell
