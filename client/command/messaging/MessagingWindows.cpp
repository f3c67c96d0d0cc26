/*
 * Keeps one instance of each messaging window and gives the rest of the client plain functions to
 * show, fill and query them. The accessors make a window on first use under the main frame and
 * return the same one afterwards. The show functions prepare targets and position first and then
 * go through Show, which reports whether the window was already up. IsDispatchWindowVisible and
 * AddMapTargetToSmsWindow look at the stored pointers directly, so they never create a window.
 */
#include "command/messaging/MessagingWindows.h"

#include <QPlainTextEdit>
#include <QPointer>

#include <unordered_set>

#include "command/messaging/DlgCmdSend.h"
#include "command/messaging/DlgSendCMD.h"
#include "command/messaging/DlgSendSMS.h"
#include "foundation/StringUtil.h"
#include "model/DevBase.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "services/ShellFrame.h"

namespace messaging {

namespace {

// The dispatch targets of the tree: online devices of type 2 whose state code has bit 0 or bit 4.
constexpr uint32_t kOnline = 0x1;
constexpr uint32_t kDeviceType2 = 0x100;
constexpr uint32_t kTakesDispatch = 0x11;
constexpr qsizetype kTargetNameChars = 31;

// A QPointer turns null when its window is destroyed, also when the parent deletes it, so the
// accessors make a new window instead of returning a dangling one.
QPointer<CDlgCmdSend> g_speech;
QPointer<CDlgCmdSend> g_portData;
QPointer<CDlgSendCMD> g_dispatch;
QPointer<CDlgSendSMS> g_sms;

// Shows the window; true when it was shown already.
bool Show(CDlgPopupBase& window) {
    window.Create();
    // Read before show, since afterwards the answer would be true for a window that had been
    // hidden too.
    const bool wasVisible = window.isVisible();
    window.show();
    window.raise();
    window.activateWindow();
    return wasVisible;
}

void CentreOnParent(QWidget& window) {
    // A window without a parent stays where it is. With a parent centred on (600, 500), a 400 by
    // 300 window moves its top left corner to (400, 350).
    if (QWidget* main = window.parentWidget())
        window.move(main->geometry().center() - QPoint(window.width() / 2, window.height() / 2));
}

CDlgCmdSend& CmdSendWindow(QPointer<CDlgCmdSend>& window, int kind) {
    if (!window) {
        window = new CDlgCmdSend(shell::FrameOwner());
        // The kind is set once, before Create, and an existing window keeps the kind it was made
        // with. Each caller therefore pairs its own pointer with one fixed kind.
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
    std::unordered_set<int32_t> listed;
    listed.reserve(devices.size());
    for (const auto& [id, device] : devices) {
        const auto vehicle = device->FindVehicle();
        // A device that belongs to no vehicle gives no row, because the rows are addressed by
        // vehicle id.
        if (!vehicle) continue;
        const int32_t vehicleId = vehicle->GetId();
        // A vehicle with two such devices is one row.
        if (!listed.insert(vehicleId).second) continue;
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
    // Deleting null does nothing, so windows that were never made need no check. The pointers
    // clear themselves, and a later accessor call starts with a new window.
    delete g_speech.data();
    delete g_portData.data();
    delete g_dispatch.data();
    delete g_sms.data();
}

bool ShowSpeechWindow() {
    return Show(SpeechWindow());
}

void AddSpeechTargets(int kind, int value, int deviceChoice) {
    SpeechWindow().AddTargets(kind, value, deviceChoice);
}

// Messages may come several a second, so the window does not take the focus.
bool ShowVehicleText(int deviceId, const QString& text) {
    CDlgCmdSend& window = SpeechWindow();
    if (!window.isVisible()) {
        CentreOnParent(window);
        window.show();
    }
    const auto device = g_VMgrDevice.FindDeviceById(deviceId);
    if (!device) return false;
    const QString name = device->GetVehicleName();
    // Both values go in with one arg call, which replaces the markers in a single pass: a "%2"
    // inside a vehicle name stays as it is. A vehicle without a name is shown by its device's
    // IDNO.
    window.AppendRecord(QStringLiteral("[%1] %2").arg(name.isEmpty() ? device->GetIdnoText() : name, text));
    return true;
}

bool ShowPortDataWindow() {
    return Show(PortDataWindow());
}

void AddPortDataTargets(int kind, int value, int deviceChoice) {
    PortDataWindow().AddTargets(kind, value, deviceChoice);
}

bool ShowDispatchForOnlineVehicles() {
    CDlgSendCMD& window = DispatchWindow();
    if (window.isVisible()) return true;
    // The hidden window may still hold an id from an earlier SetDispatchCommandId; without this
    // the new commands would go out under it.
    window.SetUseGivenId(false);
    window.SetTargets(CollectCommandTargets());
    CentreOnParent(window);
    return Show(window);
}

bool IsDispatchWindowVisible() {
    return g_dispatch && g_dispatch->isVisible();
}

void SetDispatchPosition(int32_t longitude, int32_t latitude) {
    DispatchWindow().SetPosition(&longitude, &latitude);
}

void SetDispatchCommandId(const QString& id, bool useGivenId) {
    DispatchWindow().SetCommandId(QStringToAnsi(id).c_str());
    DispatchWindow().SetUseGivenId(useGivenId);
}

bool ShowDispatchWithTargets(const std::vector<std::pair<int32_t, QString>>& targets) {
    std::vector<CDispatchRun::Target> rows;
    for (const auto& [vehicleId, name] : targets) rows.push_back({vehicleId, name});
    CDlgSendCMD& window = DispatchWindow();
    // Unlike ShowDispatchForOnlineVehicles, this replaces the rows even when the window is up. It
    // leaves the command id setting alone, so an id given through SetDispatchCommandId beforehand
    // stays in force.
    window.SetTargets(rows);
    CentreOnParent(window);
    const bool shown = Show(window);
    // Comes after Show, which activates the window, so the operator can type at once.
    window.Input()->setFocus();
    return shown;
}

bool AddMapTargetToSmsWindow(int vehicleId) {
    if (!g_sms || g_sms->isVisible()) return false;
    g_sms->AddTargets(3, vehicleId);
    CentreOnParent(*g_sms);
    Show(*g_sms);
    return true;
}

}  // namespace messaging
