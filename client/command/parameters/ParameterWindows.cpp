#include "command/parameters/ParameterWindows.h"

#include <QCoreApplication>
#include <QTimer>

#include "command/parameters/DlgParamerConf.h"
#include "model/VMgrDevice.h"
#include "services/HandOver.h"

namespace {

// Each window runs from the event loop, not inside the menu command that asked for it.
template <class Run>
int Later(Run run) {
    QTimer::singleShot(0, QCoreApplication::instance(), run);
    return 1;
}

int ShowParamConfig(const shell::HandOverCall& call) {
    if (call.values.empty()) return 0;
    const int deviceId = static_cast<int>(call.values[0]);
    const int flag = call.values.size() > 1 ? static_cast<int>(call.values[1]) : 0;
    if (!g_VMgrDevice.FindDeviceById(deviceId)) return 0;
    return Later([deviceId, flag] {
        CDlgParamerConf dialog(nullptr);
        dialog.SetDeviceId(deviceId);
        dialog.SetEncodingFlag(flag);
        dialog.DoModal();
    });
}

}  // namespace

void RegisterParameterWindows() {
    shell::SetHandOverReceiver("CKestovaDlg::ShowParamConfig", &ShowParamConfig);
}
