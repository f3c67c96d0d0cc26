// The screenshot tour's entries for the pan-tilt-zoom tab (standard, compact and reduced variants) and the SMS
// device-command windows (the three command kinds, set number and get state).

#include "automation/Tour.h"

#include <QComboBox>
#include <QLineEdit>

#include "command/messaging/DlgDevSendMessage.h"
#include "command/messaging/DlgDevSendMsgModNum.h"
#include "command/messaging/SmsCommandWindows.h"
#include "command/panes/DlgPanePtz.h"
#include "foundation/VersionsMgr.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace shell {

namespace {

// The build's feature bits while a variant's picture is taken; the close puts the program's own back.
ClientVersionBits g_savedBits;

// The open step swaps the feature bits before it constructs the pane, so the pane is built under
// the variant's bits. The saved bits live in one shared variable: each picture must be closed
// before the next variant opens, or the second open would save the first variant's bits as the
// program's own.
CTour::Entry PtzEntry(const QString& name, uint32_t bits) {
    return {name,
            [bits]() -> QWidget* {
                g_savedBits = g_VersionsMgr.GetBits();
                g_VersionsMgr.SetBitsForTesting({bits, 0});
                auto* pane = new CDlgPanePtz(nullptr);
                // Nothing goes to a device from the tour.
                pane->SetSender([](int, int, int) { return 0; });
                pane->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
                // Bit 18 (0x40000) gives the 250-pixel height; with bits 0 or 1 << 19 the pane is
                // 180 high.
                pane->resize(bits != 0 && (bits & (1u << 18)) != 0 ? QSize(290, 250) : QSize(290, 180));
                pane->show();
                return pane;
            },
            150,
            [](QWidget* window) {
                // Deleted at once, not later, so the pane is gone before the bits change back
                // under it.
                delete window;
                g_VersionsMgr.SetBitsForTesting(g_savedBits);
            }};
}

// The set is sorted as text, so IDNO "10" is tried before "9"; the first one that resolves to a
// vehicle wins. With none, the callers pass -1 on to SetDevice.
int PtzVehicleId() {
    std::set<std::string> idnos;
    g_VehicleBaseMgr.CollectVehicles(idnos, 0x11, 0x1111);
    for (const std::string& idno : idnos)
        if (const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(idno)) return vehicle->GetId();
    return -1;
}

// The window comes from GetDevSendMessage and is not created here, so closing only hides it. The
// kind is captured by value because the lambda runs after this function has returned.
CTour::Entry SmsEntry(const QString& name, int kind) {
    return {name,
            [kind]() -> QWidget* {
                CDlgDevSendMessage* window = GetDevSendMessage();
                window->SelectCommandKind(kind);
                window->SetDevice(PtzVehicleId(), QStringLiteral("admin"), QStringLiteral("admin"));
                window->AddTargets(1, 0);
                window->show();
                return window;
            },
            150, [](QWidget* window) { window->hide(); }};
}

// Unlike the SMS command window, this dialog is created on each opening, and the close step
// deletes it.
CTour::Entry ModNumEntry(const QString& name, int index) {
    return {name,
            [index]() -> QWidget* {
                auto* dialog = new CDlgDevSendMsgModNum(nullptr);
                dialog->SetCommandIndex(index);
                dialog->SetDevice(PtzVehicleId(), QStringLiteral("admin"), QStringLiteral("admin"));
                dialog->Create();
                // Only the get-state entry, index 1, fills in a receipt phone.
                if (index == 1) dialog->ReceiptPhone()->setText(QStringLiteral("13800000000"));
                dialog->show();
                return dialog;
            },
            150, [](QWidget* window) { delete window; }};
}

}  // namespace

std::vector<CTour::Entry> PtzTourEntries(CTarnvikApp*) {
    return {
        PtzEntry(QStringLiteral("ptz_standard"), 0),
        PtzEntry(QStringLiteral("ptz_compact_bit18"), 1u << 18),
        PtzEntry(QStringLiteral("ptz_reduced_bit19"), 1u << 19),
        SmsEntry(QStringLiteral("sms_command_reboot"), 0),
        SmsEntry(QStringLiteral("sms_command_centre"), 1),
        SmsEntry(QStringLiteral("sms_command_mobile_data"), 2),
        ModNumEntry(QStringLiteral("sms_set_number"), 0),
        ModNumEntry(QStringLiteral("sms_get_state"), 1),
    };
}

namespace {
// Constructed during static initialization, passing on the function's address.
const CTour::Registration kPtzTourEntries(3100, &PtzTourEntries);
}  // namespace

}  // namespace shell
