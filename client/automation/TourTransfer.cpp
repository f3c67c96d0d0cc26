// The screenshot tour's entries for file transfers to devices: the firmware upgrade window after a run over
// the demo devices, and the upgrade-by-message window with its targets and an uploaded file ready to send.

#include "automation/Tour.h"

#include <QFile>

#include <algorithm>

#include "command/messaging/DlgDevSendMessage.h"
#include "command/messaging/SmsCommandWindows.h"
#include "command/parameters/DlgDevUserInfo.h"
#include "command/transfer/DlgDevUpgrade.h"
#include "command/transfer/DlgEquipmentPromote.h"
#include "command/transfer/TransferWindows.h"
#include "controls/ControlsEnv.h"
#include "model/DevUserInfo.h"
#include "model/ModelEnv.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace shell {

namespace {

void CloseFirmware(QWidget* window) {
    transfer::EquipmentPromoteWindow().Run().Close();
    window->hide();
    controls::SetMsgTipHook({});
}

void CloseMessage(QWidget* window) {
    CDevUpgradeRun& run = transfer::DevUpgradeWindow().Run();
    // The quiet vehicle's wait ends now instead of in ten seconds; the rest answer at once.
    if (run.IsSending()) run.ExpireWaitForTest();
    CTour::Wait(30000, [&run] { return !run.IsSending(); });
    run.Close({});
    window->hide();
    controls::SetMsgTipHook({});
}

// An upgrade file in the tour's own folder, named as the bin-family devices expect.
QString TourUpgradeFile() {
    const QString path = CTour::ScratchFolder() + QStringLiteral("/X_V2.1.0_0405.bin");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(QByteArray(4096, '\x5a'));
    return path;
}

}  // namespace

std::vector<CTour::Entry> TransferTourEntries(CTarnvikApp*) {
    std::vector<CTour::Entry> entries;
    entries.push_back({QStringLiteral("firmware_upgrade"),
                       []() -> QWidget* {
                           CTour::AnswerTips();
                           CDlgEquipmentPromote& window = transfer::EquipmentPromoteWindow();
                           CEquipmentPromoteRun& run = window.Run();
                           window.show();
                           if (run.Rows().empty()) run.AddTargets(1, 0);
                           if (run.BeginBrowse() && run.ChooseFile(TourUpgradeFile())) {
                               run.PressUpgrade();
                               // Mid-run: the tour's platform lets one device (Bus 104) stall after its first
                               // progress notice, so the rows before it are done and it shows its percentage.
                               CTour::Wait(8000, [&run] {
                                   const auto& rows = run.Rows();
                                   const bool underWay = std::any_of(rows.begin(), rows.end(), [](const auto& row) {
                                       return !row.progress.isEmpty() && row.done.isEmpty();
                                   });
                                   return (run.IsUpgrading() && underWay) || (!run.IsUploading() && !run.IsUpgrading());
                               });
                           }
                           return &window;
                       },
                       200, &CloseFirmware});
    entries.push_back({QStringLiteral("upgrade_by_message"),
                       []() -> QWidget* {
                           CTour::AnswerTips();
                           CDlgDevUpgrade& window = transfer::DevUpgradeWindow();
                           CDevUpgradeRun& run = window.Run();
                           window.show();
                           if (run.Targets().empty()) run.AddTargets(1, 0);
                           run.ChooseFile(TourUpgradeFile());
                           CTour::Wait(8000, [&run] { return !run.IsUploading(); });
                           // The tour's platform leaves Bus 104's upgrade messages unanswered: the run waits on
                           // its row with the vehicles before it told.
                           run.PressSend();
                           const QString sending = model::LangText(40051);
                           CTour::Wait(8000, [&run, &sending] {
                               if (!run.IsSending()) return true;
                               const auto& targets = run.Targets();
                               return std::any_of(targets.begin(), targets.end(), [&sending](const auto& t) {
                                   return t.status == sending && t.name.contains(QStringLiteral("104"));
                               });
                           });
                           return &window;
                       },
                       200, &CloseMessage});
    // The device login prompt as the SMS command window asks it before it lists a vehicle: over the window,
    // filled with the vehicle's stored login, offering to apply it to the other vehicles. (The window runs it
    // modally; the tour shows it modeless.)
    entries.push_back({QStringLiteral("sms_device_login"),
                       []() -> QWidget* {
                           VehicleMap vehicles;
                           g_VehicleBaseMgr.GetVehicles(vehicles);
                           if (vehicles.empty()) return nullptr;
                           const int vehicleId = vehicles.begin()->second->GetId();
                           CDlgDevSendMessage* window = GetDevSendMessage();
                           window->SelectCommandKind(0);
                           window->show();
                           QString user;
                           QString password;
                           g_DevUserInfo.Get(vehicleId, user, password);
                           auto* prompt = new CDlgDevUserInfo(window);
                           prompt->Init(vehicleId, user, password);
                           prompt->SetShowApplyBox(true);
                           prompt->Create();
                           prompt->show();
                           return prompt;
                       },
                       150,
                       [](QWidget* prompt) {
                           delete prompt;
                           GetDevSendMessage()->hide();
                       }});
    return entries;
}

namespace {
const CTour::Registration kTransferTourEntries(2200, &TransferTourEntries);
}  // namespace

}  // namespace shell
