// The screenshot tour's entries for the voice functions: the voice panel idle and listening, and the
// push-to-talk settings window with and without its control.

#include "automation/Tour.h"

#include "controls/ControlsEnv.h"
#include "model/DevBase.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "video/voice/DlgDravoTalkBack.h"
#include "video/voice/DlgVoIP.h"

namespace shell {

namespace {

// An online vehicle of the fleet whose device talks back itself (any vehicle when none is online).
int VoiceVehicleId() {
    VehicleMap all;
    g_VehicleBaseMgr.GetVehicles(all);
    for (const auto& [idno, vehicle] : all) {
        const auto device = vehicle->GetMainDevice();
        if (vehicle->IsOnline() && device && !device->HasFeatureBit4()) return vehicle->GetId();
    }
    return all.empty() ? -1 : all.begin()->second->GetId();
}

// The panel idle (kind 0), or running a session of the camera pane's kind; a running panel's picture waits for
// the voice server's answer in its status line.
CTour::Entry VoicePanelEntry(const QString& name, int kind) {
    return {name,
            [kind]() -> QWidget* {
                auto* panel = new CDlgVoIP(nullptr);
                panel->resize(260, 200);
                if (kind != 0) {
                    // A refusal's tip would be modal: the tour only pictures the panel.
                    controls::SetMsgTipHook([](int, const QString&) { return 1; });
                    panel->Start(VoiceVehicleId(), kind, kind == CVoicePanelCore::kKindMonitor ? 0 : 98);
                    controls::SetMsgTipHook({});
                }
                panel->show();
                return panel;
            },
            kind != 0 ? 1500 : 150, &CTour::CloseAndDelete};
}

CTour::Entry PushToTalkEntry(const QString& name, bool withControl) {
    return {name,
            [withControl]() -> QWidget* {
                if (!withControl)
                    CDlgDravoTalkBack::SetControlPathForTesting(QStringLiteral("/nonexistent/DravoPttX.ocx"));
                auto* window = new CDlgDravoTalkBack(nullptr);
                window->Create();
                CDlgDravoTalkBack::SetControlPathForTesting({});
                window->show();
                return window;
            },
            150, &CTour::CloseAndDelete};
}

}  // namespace

std::vector<CTour::Entry> VoiceTourEntries(CTarnvikApp*) {
    return {VoicePanelEntry(QStringLiteral("voice_panel_idle"), 0),
            VoicePanelEntry(QStringLiteral("voice_panel_listening"), CVoicePanelCore::kKindMonitor),
            VoicePanelEntry(QStringLiteral("voice_panel_talking"), CVoicePanelCore::kKindTalkback),
            PushToTalkEntry(QStringLiteral("push_to_talk"), true),
            PushToTalkEntry(QStringLiteral("push_to_talk_without_control"), false)};
}

namespace {
const CTour::Registration kVoiceTourEntries(1600, &VoiceTourEntries);
}  // namespace

}  // namespace shell
