// The test control's "voice" commands, on the camera pane's voice panel (vehicles by display name):
//   voice talkback <name>             talk-back to the vehicle, as the cell's talk-back item starts it: "ok"
//   voice listen <channel> <name>     listening to the vehicle's channel (0-based): "ok"
//   voice broadcast <name>,<name>...  a broadcast to the vehicles: "ok"
//   voice stop                        stops the running session: "ok"
//   voice state                       "ok running=<0|1> mode=<0|1|2> status=<status line> target=<target line>"

#include "automation/TestControl.h"

#include "frame/KestovaDlg.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "video/panes/DlgPaneCam.h"
#include "video/voice/DlgVoIP.h"

namespace shell {

namespace {

int VehicleIdByName(const QString& name) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleByName(name.trimmed());
    return vehicle ? vehicle->GetId() : -1;
}

}  // namespace

QString RunVoiceCommand(const QStringList& words) {
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    CDlgPaneCam* cam = main != nullptr ? main->GetPaneCam() : nullptr;
    auto* panel = cam != nullptr ? dynamic_cast<CDlgVoIP*>(cam->GetVoicePanel()) : nullptr;
    if (panel == nullptr) return QStringLiteral("error no voice panel");
    CVoicePanelCore& core = panel->Core();
    const QString verb = words.value(1);
    if (verb == QLatin1String("state")) {
        return QStringLiteral("ok running=%1 mode=%2 status=%3 target=%4")
            .arg(core.IsRunning() ? 1 : 0)
            .arg(core.GetMode())
            .arg(panel->StatusText(), panel->TargetText());
    }
    if (verb == QLatin1String("stop")) {
        core.StopAndReset();
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("talkback") || verb == QLatin1String("listen")) {
        const bool listen = verb == QLatin1String("listen");
        const int id = VehicleIdByName(words.mid(listen ? 3 : 2).join(u' '));
        if (id < 0) return QStringLiteral("error no such vehicle");
        cam->StartVoice(id, listen ? CVoicePanelCore::kKindMonitor : CVoicePanelCore::kKindTalkback,
                        listen ? words.value(2).toInt() : CVoicePanelCore::kAnyChannel);
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("broadcast")) {
        std::vector<int> ids;
        for (const QString& name : words.mid(2).join(u' ').split(u',', Qt::SkipEmptyParts)) {
            const int id = VehicleIdByName(name);
            if (id < 0) return QStringLiteral("error no vehicle ") + name;
            ids.push_back(id);
        }
        core.StartBroadcast(ids);
        return QStringLiteral("ok");
    }
    return QStringLiteral("error usage: voice state|stop|talkback <name>|listen <channel> <name>|broadcast <names>");
}

namespace {
const CTestControl::Verb kVoiceVerb("voice", &RunVoiceCommand);
}  // namespace

}  // namespace shell
