/*
 * Supplies the tour entries for the voice panel, idle and listening, and for the push-to-talk
 * window with and without its control. Two helpers build the entries from a name and a flag, and
 * each visit creates a new window that DeleteNow destroys. Both set a program-wide override around
 * the step that needs it and reset it afterwards, so it does not reach later entries.
 */
#include "app/TourVoice.h"

#include "controls/ControlsEnv.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "video/voice/DlgDravoTalkBack.h"
#include "video/voice/DlgVoIP.h"

namespace shell {

namespace {

// An online vehicle of the fleet (any vehicle when none is online).
int OnlineVehicleId() {
    VehicleMap all;
    g_VehicleBaseMgr.GetVehicles(all);
    for (const auto& [idno, vehicle] : all) {
        if (vehicle->IsOnline() && vehicle->GetMainDevice()) return vehicle->GetId();
    }
    // Without an online vehicle that has a main device, the first in the map is used; -1 means
    // that there are no vehicles at all.
    return all.empty() ? -1 : all.begin()->second->GetId();
}

// Deleted at once: the panel's session and timer must not outlive the picture.
void DeleteNow(QWidget* window) {
    delete window;
}

CTour::Entry VoicePanelEntry(const QString& name, bool listening) {
    return {name,
            [listening]() -> QWidget* {
                auto* panel = new CDlgVoIP(nullptr);
                panel->resize(260, 200);
                if (listening) {
                    // A refusal's tip would be modal: the tour only pictures the panel.
                    controls::SetMsgTipHook([](int, const QString&) { return 1; });
                    // Start must run between the two hook calls: the hook answers a tip with 1
                    // instead of letting it block the tour.
                    panel->Start(OnlineVehicleId(), CVoicePanelCore::kKindMonitor, 0);
                    controls::SetMsgTipHook({});
                }
                panel->show();
                return panel;
            },
            listening ? 600 : 150, &DeleteNow};
}

CTour::Entry PushToTalkEntry(const QString& name, bool withControl) {
    return {name,
            [withControl]() -> QWidget* {
                // The path is replaced before the window is constructed and reset only after
                // Create, so both steps see it. The reset also runs when nothing was replaced.
                if (!withControl)
                    CDlgDravoTalkBack::SetControlPathForTesting(QStringLiteral("/nonexistent/DravoPttX.ocx"));
                auto* window = new CDlgDravoTalkBack(nullptr);
                window->Create();
                CDlgDravoTalkBack::SetControlPathForTesting({});
                window->show();
                return window;
            },
            150, &DeleteNow};
}

}  // namespace

std::vector<CTour::Entry> VoiceTourEntries(CTarnvikApp*) {
    return {VoicePanelEntry(QStringLiteral("voice_panel_idle"), false),
            VoicePanelEntry(QStringLiteral("voice_panel_listening"), true),
            PushToTalkEntry(QStringLiteral("push_to_talk"), true),
            PushToTalkEntry(QStringLiteral("push_to_talk_without_control"), false)};
}

}  // namespace shell
