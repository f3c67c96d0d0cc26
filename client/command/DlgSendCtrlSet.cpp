/*
 * Asks for a password before a vehicle control command goes out and holds it until the caller
 * collects it. SetCommand and SetVehicleId must come before OnInitDialog, which builds the caption
 * from them once. OnOK moves the text from the edit into m_strPassword and ends with IDOK;
 * TakePassword then returns it and empties the member. OnCancel and the destructor empty it as
 * well, so a second TakePassword gives an empty string.
 */
#include "command/DlgSendCtrlSet.h"

#include <QLabel>
#include <QLineEdit>

#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/Drawing.h"
#include "controls/GlobalFont.h"
#include "foundation/Language.h"
#include "foundation/VersionsMgr.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/DlgItem.h"

namespace {
constexpr int kEmptyPasswordText = 39733;
}  // namespace

CDlgSendCtrlSet::CDlgSendCtrlSet(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_SEND_CTRL_SET"));
    resize(320, 190);
    const auto label = [this](int id, QRect rect) {
        auto* l = new QLabel(this);
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        l->setFont(g_globalFont.GetNormalFont());
        l->setGeometry(rect);
        platform::ui::SetDlgCtrlID(l, id);
        return l;
    };
    m_pHint = label(kIdHint, QRect(24, 44, 272, 20));
    m_pPassword = new QLineEdit(this);
    m_pPassword->setEchoMode(QLineEdit::Password);
    m_pPassword->setMaxLength(kMaxPassword);
    m_pPassword->setGeometry(24, 68, 272, 24);
    platform::ui::SetDlgCtrlID(m_pPassword, kIdPassword);
    m_pPasswordHint = label(kIdPasswordHint, QRect(24, 96, 272, 36));
    m_pPasswordHint->setStyleSheet(QStringLiteral("color: #808080;"));
    CreateOkCancelButtons(&m_pOk, &m_pCancel);
}

// The child widgets are deleted later, by the QWidget destructor, so Wipe can still reach
// m_pPassword here.
CDlgSendCtrlSet::~CDlgSendCtrlSet() {
    Wipe();
}

QString CDlgSendCtrlSet::CommandText(int code, int parameter) {
    switch (code) {
        case 1:
            return CLanguage::Text(16070);
        case 2:
            return CLanguage::Text(16071);
        case 3:
            return CLanguage::Text(16072);
        case 4:
            return CLanguage::Text(16073);
        case 5:
            return CLanguage::Text(16074);
        case 6:
            return CLanguage::Text(16075);
        case 7:
            return CLanguage::Text(64100);
        case 8:
            return CLanguage::Text(64101);
        case 9:
            return CLanguage::Text(16068);
        case 10:
            return CLanguage::Text(16069);
        case 13:
            return CLanguage::Text(parameter != 0 ? 64104 : 64105);
        case 14:
            // The parameter counts from zero but is shown from one: parameter 0 gives the text
            // followed by 1.
            return QStringLiteral("%1 %2").arg(CLanguage::Text(64108)).arg(parameter + 1);
        case 15:
            return CLanguage::Text(64109);
        case 18:
            return CLanguage::Text(20036);
        // Codes in the gaps, such as 11, 12, 16 and 17, end here; with a known vehicle, Caption
        // then starts directly with the dash.
        default:
            return {};
    }
}

QString CDlgSendCtrlSet::Caption() const {
    QString caption = CommandText(m_nCode, m_nParameter);
    if (const auto vehicle = g_VehicleBaseMgr.FindVehicleById(m_nVehicleId))
        caption += u'-' + vehicle->GetDisplayName();
    return caption;
}

bool CDlgSendCtrlSet::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(Caption());
    m_pHint->setText(CLanguage::Text(10102));
    m_pPasswordHint->setText(CLanguage::Text(10027));
    m_pOk->SetImages();
    m_pOk->SetButtonText(CLanguage::Text(10001));
    m_pCancel->SetImages();
    m_pCancel->SetButtonText(CLanguage::Text(10003));
    if (g_VersionsMgr.IsClientBit12()) {
        AlignButtonRow(this, 2, 2, 10, 5, 60, {m_pOk, m_pCancel});
    } else {
        CenterButtonRow(this, {m_pOk, m_pCancel});
    }
    m_pPassword->setFocus();
    return true;
}

void CDlgSendCtrlSet::OnOK() {
    // An empty password leaves the prompt open with the focus back in the edit, so IDOK implies
    // that at least one character was entered.
    if (m_pPassword->text().isEmpty()) {
        controls::ShowMsgTipById(0, kEmptyPasswordText);
        m_pPassword->setFocus();
        return;
    }
    m_strPassword = m_pPassword->text();
    m_pPassword->clear();
    done(IDOK);
}

void CDlgSendCtrlSet::OnCancel() {
    Wipe();
    done(IDCANCEL);
}

QString CDlgSendCtrlSet::TakePassword() {
    // QString data is implicitly shared. The fill in Wipe detaches the member before writing, so
    // this copy keeps its characters and must be taken before the wipe.
    QString password = m_strPassword;
    Wipe();
    return password;
}

void CDlgSendCtrlSet::Wipe() {
    m_strPassword.fill(u'\0');
    m_strPassword.clear();
    if (m_pPassword != nullptr) m_pPassword->clear();
}
