/*
 * Runs the dialog that sends one SMS command to a single vehicle: either a new device number or a
 * request for a state. SetDevice must name the vehicle and its login before OnInitDialog, which
 * looks the vehicle up and ends the dialog when it is gone. SelectCommand keeps m_nCommand, the
 * combo box and the visible fields in step. OnOK checks the input for that command, builds the
 * text, sends it and closes.
 */
#include "command/messaging/DlgDevSendMsgModNum.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "command/messaging/SmsCommandWindows.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/GlobalFont.h"
#include "foundation/Language.h"
#include "foundation/VersionsMgr.h"
#include "model/DevBase.h"
#include "model/SvrVersion.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/CodePage.h"
#include "platform/ui/DlgItem.h"

namespace {

constexpr int kTextStateType = LangId(91403);  // "State type:", beside the choice of state to ask for

struct ModNumLabel {
    int id;
    int text;
    QRect rect;
};
// Captions 1211 and 1221 share one place, as do the number edit and the state box beside them;
// SelectCommand shows one pair at a time. The order here is also the order of m_labels.
const ModNumLabel kModNumLabels[] = {
    {1214, 61003, {16, 42, 110, 22}},  {1211, 61004, {16, 74, 110, 22}},  {1221, kTextStateType, {16, 74, 110, 22}},
    {1229, 61005, {16, 106, 110, 22}}, {1213, 61007, {16, 158, 110, 22}}, {1265, 61027, {16, 186, 290, 20}},
    {1228, 61029, {16, 208, 290, 20}}, {1266, 61030, {16, 230, 290, 20}},
};

// The device number a vehicle's device answers to: with server version 2 the display name of the vehicle that
// owns the main device, otherwise the main device's IDNO.
QString DeviceNumberText(const CVehicleBase& vehicle) {
    const DevicePtr main = vehicle.GetMainDevice();
    // Without a main device the number field starts empty, and OnOK refuses it until something is
    // typed.
    if (!main) return QString();
    if (g_SvrVersion.IsVersion2()) {
        const auto owner = main->FindVehicle();
        return owner ? owner->GetDisplayName() : vehicle.GetDisplayName();
    }
    return main->GetIdnoText();
}

}  // namespace

CDlgDevSendMsgModNum::CDlgDevSendMsgModNum(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_DEV_SEND_MSG_MODNUM"));
    resize(330, 310);
    for (const ModNumLabel& spec : kModNumLabels) {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setFont(g_globalFont.GetNormalFont());
        label->setGeometry(spec.rect);
        platform::ui::SetDlgCtrlID(label, spec.id);
        m_labels.push_back(label);
        // These two captions are kept apart because they change with the command.
        if (spec.id == 1211) m_pNumberLabel = label;
        if (spec.id == 1221) m_pStateLabel = label;
    }
    m_pCommand = new QComboBox(this);
    m_pCommand->setGeometry(130, 42, 176, 22);
    platform::ui::SetDlgCtrlID(m_pCommand, kIdCommand);
    m_pStateType = new QComboBox(this);
    m_pStateType->setGeometry(130, 74, 176, 22);
    platform::ui::SetDlgCtrlID(m_pStateType, kIdStateType);
    m_pNumber = new QLineEdit(this);
    m_pNumber->setGeometry(130, 74, 176, 22);
    platform::ui::SetDlgCtrlID(m_pNumber, kIdNumber);
    m_pReceipt = new QCheckBox(this);
    m_pReceipt->setGeometry(130, 130, 176, 22);
    platform::ui::SetDlgCtrlID(m_pReceipt, kIdReceipt);
    m_pReceiptPhone = new QLineEdit(this);
    m_pReceiptPhone->setGeometry(130, 158, 176, 22);
    m_pReceiptPhone->setMaxLength(kMaxReceiptPhone);
    platform::ui::SetDlgCtrlID(m_pReceiptPhone, kIdReceiptPhone);
    m_pHelp = new CCxTextButton(this);
    platform::ui::SetDlgCtrlID(m_pHelp, kIdHelp);
    m_pOk = new CCxTextButton(this);
    platform::ui::SetDlgCtrlID(m_pOk, IDOK);
    m_pCancel = new CCxTextButton(this);
    platform::ui::SetDlgCtrlID(m_pCancel, IDCANCEL);
    connect(m_pHelp, &QAbstractButton::clicked, this, [] { sms::OpenHelpDocument(); });
    connect(m_pOk, &QAbstractButton::clicked, this, [this] { OnOK(); });
    connect(m_pCancel, &QAbstractButton::clicked, this, [this] { OnCancel(); });
    connect(m_pCommand, &QComboBox::activated, this, [this](int index) { SelectCommand(index); });
}

CDlgDevSendMsgModNum::~CDlgDevSendMsgModNum() = default;

void CDlgDevSendMsgModNum::SetDevice(int vehicleId, const QString& user, const QString& password) {
    m_nVehicleId = vehicleId;
    m_login = {user, password};
}

bool CDlgDevSendMsgModNum::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(m_nVehicleId);
    // A vehicle gone from the model: nothing to send to, the dialog ends at once.
    if (!vehicle) {
        controls::ShowMsgTipById(0, 10544);
        done(IDCANCEL);
        return false;
    }
    setWindowTitle(CLanguage::Text(61002) + QStringLiteral("-") + vehicle->GetDisplayName());
    for (size_t i = 0; i < m_labels.size(); ++i) m_labels[i]->setText(CLanguage::Text(kModNumLabels[i].text));
    m_pReceipt->setText(CLanguage::Text(61006));
    m_pCommand->addItems({CLanguage::Text(61011), CLanguage::Text(61012)});
    // These texts are not translated: the chosen one is passed as it stands to GetStateText.
    m_pStateType->addItems({QStringLiteral("VIDEO"), QStringLiteral("3G")});
    m_pStateType->setCurrentIndex(0);
    for (CCxTextButton* button : {m_pHelp, m_pOk, m_pCancel}) {
        button->SetImages();
        button->resize(80, 26);
    }
    m_pOk->SetButtonText(CLanguage::Text(10001));
    m_pCancel->SetButtonText(CLanguage::Text(10003));
    m_pHelp->SetButtonText(CLanguage::Text(61028));
    // Send and Cancel share this line while Help keeps its own. At a height of 310 it is 266, or
    // 261 with the client bit set.
    const int bottom = height() - 44 - (g_VersionsMgr.IsClientBit12() ? 5 : 0);
    m_pHelp->move(16, height() - 44);
    m_pOk->move(width() - 196, bottom);
    m_pCancel->move(width() - 100, bottom);
    // This comes after the items are added, since an index cannot be selected in an empty box. It
    // also shows the right fields for the first time.
    SelectCommand(m_nCommand);
    return true;
}

void CDlgDevSendMsgModNum::SelectCommand(int index) {
    // Any other index, such as the -1 of an empty box, leaves the command and the fields
    // unchanged.
    if (index != 0 && index != 1) return;
    m_nCommand = index;
    m_pCommand->setCurrentIndex(index);
    const bool getState = index == 1;
    m_pStateLabel->setVisible(getState);
    m_pStateType->setVisible(getState);
    m_pNumberLabel->setVisible(!getState);
    m_pNumber->setVisible(!getState);
    // Asking for a state forces the receipt on and locks the box. Setting a number unlocks it and
    // starts unticked, so each selection discards an earlier tick.
    m_pReceipt->setChecked(getState);
    m_pReceipt->setEnabled(!getState);
    if (!getState) {
        const auto vehicle = g_VehicleBaseMgr.FindVehicleById(m_nVehicleId);
        // The number is filled in afresh whenever this command is selected, which replaces what
        // the user had typed. A vehicle that is gone leaves it empty.
        m_pNumber->setText(vehicle ? DeviceNumberText(*vehicle) : QString());
    }
}

// A refused input shows its message and leaves the dialog open with the fields as they were; only
// a vanished vehicle or a sent message closes it.
void CDlgDevSendMsgModNum::OnOK() {
    const QString phone = m_pReceiptPhone->text();
    const QString number = m_pNumber->text();
    const bool receipt = m_pReceipt->isChecked();
    // A state request cannot do without the phone number, whatever the receipt box says;
    // GetStateText takes the phone but no receipt flag.
    if (m_nCommand == 1 && phone.isEmpty()) {
        controls::ShowMsgTipById(0, 61008);
        return;
    }
    if (m_nCommand == 0) {
        if (number.isEmpty()) {
            controls::ShowMsgTipById(0, 61009);
            return;
        }
        // For a new number the phone is needed only when a receipt is wanted.
        if (receipt && phone.isEmpty()) {
            controls::ShowMsgTipById(0, 61008);
            return;
        }
    }
    // The vehicle is looked up again because it may have left the model while the dialog was open.
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(m_nVehicleId);
    if (!vehicle) {
        controls::ShowMsgTipById(0, 10544);
        done(IDCANCEL);
        return;
    }
    const QString sim = vehicle->GetSim();
    if (sim.isEmpty()) {
        controls::ShowMsgTipById(0, 61010);
        return;
    }
    if (m_nCommand == 0 || m_nCommand == 1) {
        const QString text = m_nCommand == 0 ? sms::SetNumberText(m_login, receipt, phone, number)
                                             : sms::GetStateText(m_login, phone, m_pStateType->currentText());
        const auto bytes = sms::SmsBytes(text);
        // A text that cannot be turned into SMS bytes is refused before anything is sent, and the
        // user can still change the fields.
        if (!bytes) {
            controls::ShowMsgTipById(0, 91401);
            return;
        }
        // Both commands go out under the same message type; only the text tells them apart.
        sms::Send(vehicle->GetIdno(), sms::kTypeSetting, platform::Utf16ToAnsi(sim.toStdU16String()), *bytes);
    }
    done(IDOK);
}
