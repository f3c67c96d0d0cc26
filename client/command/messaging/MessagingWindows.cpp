#include "command/messaging/MessagingWindows.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>

#include <algorithm>

#include "command/messaging/DlgCmdSend.h"
#include "command/messaging/DlgSendCMD.h"
#include "command/messaging/DlgSendSMS.h"
#include "foundation/StringUtil.h"
#include "model/DevBase.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBase.h"
#include "services/HandOver.h"
#include "services/ShellFrame.h"

namespace messaging {

namespace {

// The dispatch targets of the tree: online devices of type 2 whose state code has bit 0 or bit 4.
constexpr uint32_t kOnline = 0x1;
constexpr uint32_t kDeviceType2 = 0x100;
constexpr uint32_t kTakesDispatch = 0x11;
constexpr qsizetype kTargetNameChars = 31;

QPointer<CDlgCmdSend> g_speech;
QPointer<CDlgCmdSend> g_portData;
QPointer<CDlgSendCMD> g_dispatch;
QPointer<CDlgSendSMS> g_sms;

int Show(CDlgPopupBase& window) {
    window.Create();
    const bool wasVisible = window.isVisible();
    window.show();
    window.raise();
    window.activateWindow();
    return wasVisible ? 1 : 0;
}

void CentreOnParent(QWidget& window) {
    if (QWidget* main = window.parentWidget())
        window.move(main->geometry().center() - QPoint(window.width() / 2, window.height() / 2));
}

int Value(const shell::HandOverCall& call, size_t index) {
    return index < call.values.size() ? static_cast<int>(call.values[index]) : 0;
}

CDlgCmdSend& CmdSendWindow(QPointer<CDlgCmdSend>& window, int kind) {
    if (!window) {
        window = new CDlgCmdSend(shell::FrameOwner());
        window->SetSendType(kind);
        window->Create();
    }
    return *window;
}

}  // namespace

std::vector<CDispatchRun::Target> CollectCommandTargets() {
    DeviceIdMap devices;
    g_VMgrDevice.CollectDeviceIds(devices, kOnline, kDeviceType2, kTakesDispatch);
    std::vector<CDispatchRun::Target> targets;
    for (const auto& [id, device] : devices) {
        const auto vehicle = device->FindVehicle();
        if (!vehicle) continue;
        const int32_t vehicleId = vehicle->GetId();
        // A vehicle with two such devices is one row.
        if (std::any_of(targets.begin(), targets.end(), [&](const auto& t) { return t.vehicleId == vehicleId; }))
            continue;
        targets.push_back({vehicleId, vehicle->GetDisplayName().left(kTargetNameChars)});
    }
    return targets;
}

CDlgCmdSend& SpeechWindow() {
    return CmdSendWindow(g_speech, SEND_KIND_TTS);
}

CDlgCmdSend& PortDataWindow() {
    return CmdSendWindow(g_portData, SEND_KIND_TRANCEDATA);
}

CDlgSendCMD& DispatchWindow() {
    if (!g_dispatch) {
        g_dispatch = new CDlgSendCMD(shell::FrameOwner());
        g_dispatch->Create();
    }
    return *g_dispatch;
}

CDlgSendSMS& SmsWindow() {
    if (!g_sms) {
        g_sms = new CDlgSendSMS(shell::FrameOwner());
        g_sms->Create();
    }
    return *g_sms;
}

void DestroyMessagingWindows() {
    delete g_speech.data();
    delete g_portData.data();
    delete g_dispatch.data();
    delete g_sms.data();
}

void RegisterMessagingWindows() {
    using shell::HandOverCall;
    using shell::SetHandOverReceiver;
    SetHandOverReceiver("CKestovaDlg::ShowCmdSend", [](const HandOverCall&) { return Show(SpeechWindow()); });
    SetHandOverReceiver("CKestovaDlg::CmdSendAction", [](const HandOverCall& call) {
        SpeechWindow().AddTargets(Value(call, 0), Value(call, 1), Value(call, 2));
        return 1;
    });
    // A device's text message: into the first text window's record as "[device name] text". A hidden window
    // comes up centred; focus stays where the operator works (messages may come several a second).
    SetHandOverReceiver("CKestovaDlg::ShowVehicleText", [](const HandOverCall& call) {
        CDlgCmdSend& window = SpeechWindow();
        if (!window.isVisible()) {
            CentreOnParent(window);
            window.show();
        }
        const auto device = g_VMgrDevice.FindDeviceById(Value(call, 0));
        if (!device) return 0;
        const QString name = device->GetVehicleName();
        window.AppendRecord(QStringLiteral("[%1] %2").arg(name.isEmpty() ? device->GetIdnoText() : name, call.text));
        return 1;
    });
    SetHandOverReceiver("CKestovaDlg::ShowCmdSend2", [](const HandOverCall&) { return Show(PortDataWindow()); });
    SetHandOverReceiver("CKestovaDlg::CmdSend2Action", [](const HandOverCall& call) {
        PortDataWindow().AddTargets(Value(call, 0), Value(call, 1), Value(call, 2));
        return 1;
    });
    // The tree's dispatch (no-video build): a hidden window takes every online type-2 device's vehicle, all
    // ticked, and new command ids; a shown one is left as the operator has it.
    SetHandOverReceiver("CKestovaDlg::ShowSendCmd", [](const HandOverCall&) {
        CDlgSendCMD& window = DispatchWindow();
        if (window.isVisible()) return 1;
        window.SetUseGivenId(false);
        window.SetTargets(CollectCommandTargets());
        CentreOnParent(window);
        return Show(window);
    });
    SetHandOverReceiver("CDlgSendCMD::IsWindowVisible",
                        [](const HandOverCall&) { return g_dispatch && g_dispatch->isVisible() ? 1 : 0; });
    SetHandOverReceiver("CDlgSendCMD::SetPosition", [](const HandOverCall& call) {
        const int32_t longitude = Value(call, 0);
        const int32_t latitude = Value(call, 1);
        DispatchWindow().SetPosition(&longitude, &latitude);
        return 1;
    });
    // The alarm's id the next commands carry; a first value of 0 has each command make its own again.
    SetHandOverReceiver("CDlgSendCMD::SetCommandId", [](const HandOverCall& call) {
        DispatchWindow().SetCommandId(QStringToAnsi(call.text).c_str());
        DispatchWindow().SetUseGivenId(call.values.empty() || call.values[0] != 0);
        return 1;
    });
    SetHandOverReceiver("CDlgSendCMD::SetTargets", [](const HandOverCall& call) {
        const QStringList names = call.text.split(QLatin1Char('\n'));
        std::vector<CDispatchRun::Target> targets;
        for (size_t i = 0; i < call.values.size(); ++i)
            targets.push_back({static_cast<int32_t>(call.values[i]), names.value(static_cast<qsizetype>(i))});
        CDlgSendCMD& window = DispatchWindow();
        window.SetTargets(targets);
        CentreOnParent(window);
        const int shown = Show(window);
        window.Input()->setFocus();
        return shown;
    });
    // The map's vehicle goes only into a text-message window made before and hidden now.
    SetHandOverReceiver("CDlgSendSMS::AddMapTarget", [](const HandOverCall& call) {
        if (!g_sms || g_sms->isVisible()) return 0;
        g_sms->AddTargets(3, Value(call, 0));
        CentreOnParent(*g_sms);
        return Show(*g_sms);
    });
}

}  // namespace messaging
