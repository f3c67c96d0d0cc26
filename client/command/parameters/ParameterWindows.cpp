/*
 * Defers each window to the event loop and then runs it as a modal dialog on the stack, which
 * lives until DoModal returns. The lambdas run after the opening function has returned, so they
 * capture ids and strings by value and never by reference.
 */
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
#include "video/snapshot/DownSnapshot.h"

namespace {

template <class Run>
void Later(Run run) {
    // A zero delay queues the call for the next pass of the event loop; with the application
    // object as context, it is dropped if that object is gone.
    QTimer::singleShot(0, QCoreApplication::instance(), run);
}

}  // namespace

bool OpenParamConfig(int deviceId, int encodingFlag) {
    if (!g_VMgrDevice.FindDeviceById(deviceId)) return false;
    Later([deviceId, encodingFlag] {
        CDlgParamerConf dialog(nullptr);
        dialog.SetDeviceId(deviceId);
        dialog.SetEncodingFlag(encodingFlag);
        dialog.DoModal();
    });
    // True means that the device was found, not that the window is open yet.
    return true;
}

void OpenGpsIntervalSetup(const QString& deviceIdno) {
    const std::string idno = platform::Utf16ToAnsi(deviceIdno.toStdU16String());
    Later([idno] {
        CDlgDevGpsIntervalSet dialog(nullptr);
        if (dialog.DoModal() == IDOK) LINKARA_MCSetGpsInterval(idno.c_str(), 1, 0, dialog.m_nInterval, 2);
    });
}

void OpenDeviceTimeSetup(const QString& deviceIdno) {
    const std::string idno = platform::Utf16ToAnsi(deviceIdno.toStdU16String());
    Later([idno] {
        CDlgDeviaTimeSetup dialog(nullptr);
        dialog.SetDevIdno(idno);
        dialog.DoModal();
    });
}

void OpenMotionDetectArea(int vehicleId, int channel) {
    Later([vehicleId, channel] {
        // The snapshot is fully set up before its ownership moves to the dialog; the pointer here
        // is empty afterwards.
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

void Open808Window(int kind, int vehicleId, const QString& alarmKey) {
    Later([kind, vehicleId, alarmKey] {
        CDlgDB dialog(kind);
        dialog.SetVehicleId(vehicleId);
        dialog.SetAlarmKey(alarmKey);
        dialog.DoModal();
    });
}
