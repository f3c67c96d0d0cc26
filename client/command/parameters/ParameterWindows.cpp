#include "command/parameters/ParameterWindows.h"

#include <QCoreApplication>
#include <QTimer>

#include "command/parameters/DlgDB.h"
#include "command/parameters/DlgDevChnMotionDetectConfig.h"
#include "command/parameters/DlgDevGpsIntervalSet.h"
#include "command/parameters/DlgDeviaTimeSetup.h"
#include "command/parameters/DlgParamerConf.h"
#include "command/parameters/ParamTempFile.h"
#include "linkara/linkara.h"
#include "platform/CodePage.h"
#include "model/VMgrDevice.h"
#include "services/HandOver.h"
#include "video/snapshot/DownSnapshot.h"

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

// (device id) with the device's IDNO as text: on OK the interval goes to the device, without waiting.
int GpsInterval(const shell::HandOverCall& call) {
    const std::string idno = platform::Utf16ToAnsi(call.text.toStdU16String());
    return Later([idno] {
        CDlgDevGpsIntervalSet dialog(nullptr);
        if (dialog.DoModal() == IDOK) LINKARA_MCSetGpsInterval(idno.c_str(), 1, 0, dialog.m_nInterval, 2);
    });
}

// The main device's IDNO as text.
int DeviceTime(const shell::HandOverCall& call) {
    const std::string idno = platform::Utf16ToAnsi(call.text.toStdU16String());
    return Later([idno] {
        CDlgDeviaTimeSetup dialog(nullptr);
        dialog.SetDevIdno(idno);
        dialog.DoModal();
    });
}

// (vehicle id, channel): the area over a fresh snapshot of the channel.
int MotionArea(const shell::HandOverCall& call) {
    if (call.values.size() < 2) return 0;
    const int vehicleId = static_cast<int>(call.values[0]);
    const int channel = static_cast<int>(call.values[1]);
    return Later([vehicleId, channel] {
        auto snapshot = std::make_unique<CDownSnapshot>();
        snapshot->SetSource(vehicleId, channel);
        snapshot->SetOutputPath(MakeParamTempFile());
        CDlgDevChnMotionDetectConfig dialog(nullptr);
        dialog.SetVehicleId(vehicleId);
        dialog.SetChannel(channel);
        dialog.SetSnapshot(std::move(snapshot));
        dialog.DoModal();
    });
}

// (kind, vehicle id) with the alarm key as text for kind 11: the JT/T 808 set-up window of that kind.
int Window808(const shell::HandOverCall& call) {
    if (call.values.empty()) return 0;
    const int kind = static_cast<int>(call.values[0]);
    const int vehicleId = call.values.size() > 1 ? static_cast<int>(call.values[1]) : 0;
    const QString alarmKey = call.text;
    return Later([kind, vehicleId, alarmKey] {
        CDlgDB dialog(kind);
        dialog.SetVehicleId(vehicleId);
        dialog.SetAlarmKey(alarmKey);
        dialog.DoModal();
    });
}

}  // namespace

void RegisterParameterWindows() {
    shell::SetHandOverReceiver("CKestovaDlg::ShowParamConfig", &ShowParamConfig);
    shell::SetHandOverReceiver("CDlgDevGpsIntervalSet::DoModal", &GpsInterval);
    shell::SetHandOverReceiver("CDlgDeviaTimeSetup::DoModal", &DeviceTime);
    shell::SetHandOverReceiver("CDlgDevChnMotionDetectConfig::DoModal", &MotionArea);
    shell::SetHandOverReceiver("CDlgDB::DoModal", &Window808);
}
