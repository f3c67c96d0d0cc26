/*
 * Opens the windows for SMS device commands, obtains the device login they need and passes
 * finished texts to the network library. The two Open functions only schedule their work; it runs
 * from the event loop, where AskDevLogin may show a modal prompt. Logins come from the pane that
 * keeps them, when there is one, or from that prompt. The device-command window is a single shared
 * instance, while the number dialog is made for each call.
 */
#include "command/messaging/SmsCommandWindows.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "command/CommandHost.h"
#include "command/messaging/DlgDevSendMessage.h"
#include "command/messaging/DlgDevSendMsgModNum.h"
#include "command/messaging/TargetVehicles.h"
#include "command/parameters/DlgDevUserInfo.h"
#include "controls/ControlsEnv.h"
#include "devtree/DevLoginKeeper.h"
#include "foundation/FileUtil.h"
#include "foundation/LangMgr.h"
#include "linkara/linkara.h"
#include "model/DevUserInfo.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "services/ShellFrame.h"

namespace sms {

namespace {

Sender& CurrentSender() {
    // Constructed on first use, so it exists however early SetSender is called. It starts empty,
    // which makes Send use the library.
    static Sender sender;
    return sender;
}

}  // namespace

void SetSender(Sender sender) {
    CurrentSender() = std::move(sender);
}

int Send(const std::string& idno, int type, const std::string& phone, const std::string& text) {
    // The condition tests whether a function is set, not its result; the result of either path
    // goes back to the caller unchanged.
    if (const Sender& sender = CurrentSender()) return sender(idno, type, phone, text);
    return LINKARA_MCSendSMSEx(idno.c_str(), type, phone.c_str(), text.c_str());
}

QString HelpDocumentPath() {
    QString path = GetAppDir() + QStringLiteral("SendMessageDoc");
    const QString language = g_LangMgr.GetLanguageName();
    // For any other language the path stays at the folder itself.
    if (language == QLatin1String("chinese")) path += QStringLiteral("/chinese.pdf");
    if (language == QLatin1String("english")) path += QStringLiteral("/english.pdf");
    return path;
}

void OpenHelpDocument() {
    QDesktopServices::openUrl(QUrl::fromLocalFile(HelpDocumentPath()));
}

bool AskDevLogin(int vehicleId, IDevLoginKeeper* pane, QWidget* parent, QString* user, QString* password) {
    // A login the operator chose to keep answers at once, without looking up this vehicle's own
    // login.
    if (pane != nullptr && pane->GetKeepDevLogin() != 0) {
        *user = pane->GetDevLoginUser();
        *password = pane->GetDevLoginPassword();
        return true;
    }
    // Fills the caller's strings as the prompt's starting values, so they may have changed even
    // when the prompt is cancelled; they count only when the function returns true.
    g_DevUserInfo.Get(vehicleId, *user, *password);
    CDlgDevUserInfo prompt(parent);
    prompt.Init(vehicleId, *user, *password);
    // Commands for a group or the whole fleet would otherwise ask once per vehicle.
    prompt.SetShowApplyBox(pane != nullptr);
    if (prompt.DoModal() != IDOK) return false;
    *user = prompt.User();
    *password = prompt.Password();
    if (pane != nullptr) {
        // The pane gets the login after each accepted prompt, but the keep flag is set only when
        // the operator ticks the box. From then on the remaining vehicles of the same batch take
        // the early return above.
        pane->SetDevLogin(*user, *password);
        if (prompt.ApplyToOthers()) pane->SetKeepDevLogin(1);
    }
    return true;
}

}  // namespace sms

namespace {

QPointer<CDlgDevSendMessage> g_window;

IDevLoginKeeper* PaneDev() {
    const auto& keeper = GetCommandHost().devLoginKeeper;
    // The host may have no such function, or it may return null. AskDevLogin accepts null: the
    // prompt then has no apply box and nothing is kept.
    return keeper ? keeper() : nullptr;
}

// Shows the window hidden before; 0 when it was hidden, 1 when it was already shown.
int ShowDevSendMessage() {
    CDlgDevSendMessage* window = GetDevSendMessage();
    const bool shown = window->isVisible();
    window->show();
    window->raise();
    window->activateWindow();
    return shown ? 1 : 0;
}

// The vehicles of an SMS entry, each after its device login, listed at once (one refresh however many); the
// window keeps the last vehicle and login as its current ones. One vehicle listed already is told (61021).
void AddSmsTargets(const std::vector<int32_t>& vehicleIds, int kind, bool single) {
    CDlgDevSendMessage* window = GetDevSendMessage();
    IDevLoginKeeper* pane = PaneDev();
    // With nothing to add, the command kind selected in the window stays as it is.
    if (!vehicleIds.empty()) window->SelectCommandKind(kind);
    std::vector<std::pair<int, sms::DevLogin>> targets;
    for (const int32_t vehicleId : vehicleIds) {
        // Checked before the login, so the operator is not asked about a vehicle that is listed
        // already. In a batch it is passed over without a message.
        if (window->HasVehicle(vehicleId)) {
            if (single) controls::ShowMsgTipById(0, 61021);
            continue;
        }
        QString user;
        QString password;
        // Cancelling skips this vehicle alone; the loop goes on and may prompt for the next one.
        if (!sms::AskDevLogin(vehicleId, pane, nullptr, &user, &password)) continue;
        window->SetDevice(vehicleId, user, password);
        window->SetPaneDev(pane);
        targets.emplace_back(vehicleId, sms::DevLogin{user, password});
    }
    window->AddVehicles(targets);
}

}  // namespace

void OpenSmsCommandWindow(int kind, int vehicleId, int groupId) {
    // The zero timer lets the caller return before any modal prompt starts its own event loop. The
    // values are captured by copy because the caller's frame is gone by then.
    QTimer::singleShot(0, QCoreApplication::instance(), [kind, vehicleId, groupId] {
        ShowDevSendMessage();
        // A vehicle that is found wins over the group. Otherwise group id 4 takes the vehicles of
        // group 4, and group id 0 takes every vehicle.
        if (g_VehicleBaseMgr.FindVehicleById(vehicleId)) {
            AddSmsTargets({vehicleId}, kind, true);
            return;
        }
        const int targets = groupId > 0 ? targetvehicles::kGroup : targetvehicles::kEveryVehicle;
        AddSmsTargets(targetvehicles::Collect(targets, groupId), kind, false);
    });
}

bool OpenSmsNumberCommand(int vehicleId, int commandIndex) {
    if (!g_VehicleBaseMgr.FindVehicleById(vehicleId)) return false;
    QTimer::singleShot(0, QCoreApplication::instance(), [vehicleId, index = commandIndex] {
        QString user;
        QString password;
        // Cancelling the login ends the command before the dialog is made.
        if (!sms::AskDevLogin(vehicleId, PaneDev(), nullptr, &user, &password)) return;
        CDlgDevSendMsgModNum dialog(nullptr);
        dialog.SetCommandIndex(index);
        dialog.SetDevice(vehicleId, user, password);
        dialog.DoModal();
    });
    // True means the vehicle is known and the dialog is scheduled, not that a command was sent.
    return true;
}

CDlgDevSendMessage* GetDevSendMessage() {
    if (!g_window) {
        g_window = new CDlgDevSendMessage(shell::FrameOwner());
        g_window->Create();
    }
    return g_window.data();
}

void DestroySmsCommandWindows() {
    // The pointer clears itself, so a later GetDevSendMessage makes a new window; if none was
    // made, this does nothing.
    delete g_window.data();
}
