// The screenshot tour's entries for device parameters: the parameter window on-line with the type-16 device's
// plug-in, the multi-device application with its rows, the GPS interval, device time and device login
// prompts, and the motion-detection area over a fresh snapshot.

#include "automation/Tour.h"

#include <QFile>
#include <QLineEdit>
#include <QTableWidget>

#include <algorithm>
#include <memory>

#include "automation/TestControlParams.h"
#include "command/parameters/DlgDevChnMotionDetectConfig.h"
#include "command/parameters/DlgDevGpsIntervalSet.h"
#include "command/parameters/DlgDevUserInfo.h"
#include "command/parameters/DlgDeviaTimeSetup.h"
#include "command/parameters/DlgParamerConf.h"
#include "command/parameters/DlgParamerMutConf.h"
#include "command/parameters/DlgPrarmerConfDevSel.h"
#include "command/parameters/ParamReplyWait.h"
#include "command/parameters/ParamTempFile.h"
#include "controls/ControlsEnv.h"
#include "foundation/FileUtil.h"
#include "model/DevBase.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/DlgItem.h"
#include "services/PluginDeviceConfigEntity.h"
#include "video/snapshot/DownSnapshot.h"

namespace shell {

namespace {

// Deleted at once: the windows' timers and transfers must not outlive the picture.
std::vector<std::shared_ptr<CVehicleBase>> Vehicles() {
    VehicleMap all;
    g_VehicleBaseMgr.GetVehicles(all);
    std::vector<std::shared_ptr<CVehicleBase>> vehicles;
    for (const auto& [idno, vehicle] : all) vehicles.push_back(vehicle);
    return vehicles;
}

// The demo's type-16 configuration device, else the first main device.
DevicePtr ConfigDevice() {
    DevicePtr first;
    for (const auto& vehicle : Vehicles()) {
        for (const DevicePtr& device : vehicle->CopyDevices()) {
            if (device->GetKind() == 1 && device->GetSubType() == 16) return device;
            if (!first && device->IsMainDevice()) first = device;
        }
    }
    return first;
}

// The stand-in configuration plug-in that edits a downloaded file, from the test build's plug-ins (the program
// ships none that works in file mode); null when this build has none.
CPluginDeviceConfigEntity* FileModePlugin() {
    static std::unique_ptr<CPluginDeviceConfigEntity> plugin;
    if (!plugin) {
        plugin = std::make_unique<CPluginDeviceConfigEntity>();
        plugin->Load(GetAppDir() + QStringLiteral("testplugins/param_form_file.so"));
    }
    return plugin->IsBound() ? plugin.get() : nullptr;
}

// Two online vehicles, an offline one, two more online (as far as the fleet has them).
std::vector<int> MixedTargets() {
    std::vector<int> online;
    std::vector<int> offline;
    for (const auto& vehicle : Vehicles()) {
        if (!vehicle->GetMainDevice()) continue;
        (vehicle->IsOnline() ? online : offline).push_back(vehicle->GetId());
    }
    std::vector<int> targets(online.begin(), online.begin() + std::min<size_t>(online.size(), 2));
    if (!offline.empty()) targets.push_back(offline.front());
    for (size_t i = 2; i < online.size() && i < 4; ++i) targets.push_back(online[i]);
    return targets;
}

// The plug-in asks for its first page while it makes it, each request within the window's reply limit.
constexpr int kPluginPageWaitMs = 2 * static_cast<int>(CParamReplyWait::kDefaultLimitMs) + 5000;

// The on-line plug-in's page is in the window's frame once the window's posted showing has run, its requests
// answered or failed (they block until then).
bool PluginShown(CDlgParamerConf& dialog) {
    const QWidget* frame = platform::ui::GetDlgItem(&dialog, CDlgParamerConf::kIdFrame);
    return frame != nullptr && !frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty();
}

void CloseAnswering(QWidget* window) {
    CTour::CloseAndDelete(window);
    controls::SetMsgTipHook({});
}

CTour::Entry Simple(const QString& name, std::function<CDlgPopupBase*()> make) {
    return {name,
            [make]() -> QWidget* {
                CDlgPopupBase* dialog = make();
                dialog->Create();
                dialog->show();
                return dialog;
            },
            200, &CTour::CloseAndDelete};
}

}  // namespace

std::vector<CTour::Entry> ParamTourEntries(CTarnvikApp*) {
    std::vector<CTour::Entry> entries;
    entries.push_back({QStringLiteral("param_online"),
                       []() -> QWidget* {
                           const DevicePtr device = ConfigDevice();
                           if (!device) return nullptr;
                           // The window asks the platform for its page: a failed request is told in a tip, which
                           // fails the entry unless the link was lost.
                           CTour::WaitForLogin();
                           CTour::AnswerFailureTips();
                           auto* dialog = new CDlgParamerConf(nullptr);
                           dialog->SetDeviceId(device->GetId());
                           dialog->Create();
                           dialog->show();
                           CTour::Wait(kPluginPageWaitMs,
                                       [dialog] { return !dialog->isVisible() || PluginShown(*dialog); });
                           return dialog;
                       },
                       300, &CloseAnswering});
    auto vehicleIds = std::make_shared<std::vector<int>>();
    entries.push_back({QStringLiteral("param_multi_device"),
                       [vehicleIds]() -> QWidget* {
                           vehicleIds->clear();
                           for (const auto& vehicle : Vehicles())
                               if (vehicleIds->size() < 4) vehicleIds->push_back(vehicle->GetId());
                           auto* dialog = new CDlgParamerMutConf(nullptr);
                           dialog->SetVehicleList(vehicleIds.get());
                           dialog->SetUploadPath(QString());
                           dialog->Create();
                           dialog->show();
                           return dialog;
                       },
                       200, &CTour::CloseAndDelete});
    if (CPluginDeviceConfigEntity* plugin = FileModePlugin()) {
        entries.push_back({QStringLiteral("param_file_mode_transfer"),
                           [plugin]() -> QWidget* {
                               const DevicePtr device = ConfigDevice();
                               if (!device) return nullptr;
                               CTour::AnswerTips();
                               auto* dialog = new CDlgParamerConf(nullptr);
                               dialog->SetDeviceId(device->GetId());
                               dialog->SetPlugin(plugin);
                               dialog->Create();
                               dialog->show();
                               CTour::Wait(8000, [dialog] { return !dialog->IsDownloading(); });
                               // The operator's change, then Configure; the upload is held at once, before the
                               // loopback server finishes it (the closing check's OK stops it, the window stays).
                               if (auto* edit = qobject_cast<QLineEdit*>(platform::ui::GetDlgItem(dialog, 1001)))
                                   edit->setText(QStringLiteral("gps=30;stream=D1;record=on"));
                               dialog->OnConfigure();
                               dialog->CloseCheck();
                               return dialog;
                           },
                           200, &CloseAnswering});
    }
    entries.push_back({QStringLiteral("param_device_selection"),
                       []() -> QWidget* {
                           const DevicePtr device = ConfigDevice();
                           auto* dialog = new CDlgPrarmerConfDevSel(nullptr);
                           dialog->SetDeviceId(device ? device->GetId() : -1);
                           dialog->SetPaths(QString(), QString());
                           dialog->Create();
                           dialog->show();
                           CheckParamTargets(*dialog, MixedTargets());
                           return dialog;
                       },
                       200,
                       [](QWidget* window) {
                           // Its own copy file goes with the window.
                           auto* dialog = static_cast<CDlgPrarmerConfDevSel*>(window);
                           QFile::remove(dialog->CopyPath());
                           CTour::CloseAndDelete(dialog);
                       }});
    auto runTargets = std::make_shared<std::vector<int>>();
    entries.push_back({QStringLiteral("param_multi_device_running"),
                       [runTargets]() -> QWidget* {
                           *runTargets = MixedTargets();
                           CTour::AnswerTips();
                           auto* dialog = new CDlgParamerMutConf(nullptr);
                           dialog->SetVehicleList(runTargets.get());
                           dialog->SetUploadPath(QString());
                           dialog->Create();
                           dialog->show();
                           // All parameters (no plug-in has changes): the window's own copy is the file.
                           QFile copy(dialog->FullCopyPath());
                           if (copy.open(QIODevice::WriteOnly)) copy.write("gps=30;stream=D1;record=on");
                           copy.close();
                           dialog->OnConfigure();
                           // Held after the first vehicle took the file, while the next one applies it.
                           CTour::Wait(8000, [dialog] {
                               for (int r = 0; r < dialog->RowCount(); ++r)
                                   if (dialog->CellText(r, CDlgParamerMutConf::kColumnDone) == QLatin1String("SUCCESS"))
                                       return true;
                               return !dialog->IsUploading() && !dialog->IsApplying();
                           });
                           dialog->CloseCheck();
                           return dialog;
                       },
                       200, &CloseAnswering});
    entries.push_back(Simple(QStringLiteral("param_gps_interval"), [] { return new CDlgDevGpsIntervalSet(nullptr); }));
    entries.push_back(Simple(QStringLiteral("param_device_time"), [] { return new CDlgDeviaTimeSetup(nullptr); }));
    entries.push_back(Simple(QStringLiteral("param_device_login"), [] {
        auto* dialog = new CDlgDevUserInfo(nullptr);
        const auto vehicles = Vehicles();
        dialog->Init(vehicles.empty() ? -1 : vehicles.front()->GetId(), QString(), QString());
        dialog->SetShowApplyBox(true);
        return dialog;
    }));
    entries.push_back({QStringLiteral("param_motion_area"),
                       []() -> QWidget* {
                           const auto vehicles = Vehicles();
                           if (vehicles.empty()) return nullptr;
                           const int vehicleId = vehicles.front()->GetId();
                           auto snapshot = std::make_unique<CDownSnapshot>();
                           snapshot->SetSource(vehicleId, 0);
                           snapshot->SetOutputPath(MakeParamTempFile());
                           auto* dialog = new CDlgDevChnMotionDetectConfig(nullptr);
                           dialog->SetVehicleId(vehicleId);
                           dialog->SetChannel(0);
                           dialog->SetSnapshot(std::move(snapshot));
                           dialog->Create();
                           dialog->show();
                           CTour::Wait(6000, [dialog] { return dialog->EditingEnabled(); });
                           return dialog;
                       },
                       300, &CTour::CloseAndDelete});
    return entries;
}

namespace {
const CTour::Registration kParamTourEntries(1200, &ParamTourEntries);
}  // namespace

}  // namespace shell
