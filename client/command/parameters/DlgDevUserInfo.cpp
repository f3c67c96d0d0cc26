/*
 * Asks for the login of one vehicle's device and hands it back to the opener. Init supplies the
 * starting texts before the dialog opens, OnInitDialog shows them, and OnOK checks the edits,
 * stores a changed login if asked and keeps the result for the getters. The starting texts stay in
 * their own members because OnOK compares against them to tell whether anything changed.
 */
#include "command/parameters/DlgDevUserInfo.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <cstdint>

#include "command/parameters/DeviceSettingChecks.h"
#include "common/ShellHelpers.h"
#include "controls/CxTextButton.h"
#include "controls/Drawing.h"
#include "controls/GlobalFont.h"
#include "foundation/Language.h"
#include "foundation/VersionsMgr.h"
#include "model/DevUserInfo.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageBox.h"

namespace {
const QString kDefaultUser = QStringLiteral("ruvek");
// Told when the login store could not keep a changed login.
constexpr uint32_t kTextNotSaved = LangId(39737);

// Overwrites the characters before emptying the string, since clear alone would let go of the
// buffer with the text still in it.
void Wipe(QString& text) {
    text.fill(u'\0');
    text.clear();
}
}  // namespace

CDlgDevUserInfo::CDlgDevUserInfo(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_DEV_USER_INFO"));
    resize(300, 200);
    const auto label = [this](int id, QRect rect) {
        auto* l = new QLabel(this);
        l->setTextFormat(Qt::PlainText);
        l->setFont(g_globalFont.GetNormalFont());
        l->setGeometry(rect);
        platform::ui::SetDlgCtrlID(l, id);
        return l;
    };
    m_pUserLabel = label(kIdUserLabel, QRect(20, 46, 80, 24));
    m_pPasswordLabel = label(kIdPasswordLabel, QRect(20, 76, 80, 24));
    m_pUser = new QLineEdit(this);
    m_pUser->setMaxLength(10);
    m_pUser->setGeometry(100, 46, 170, 24);
    platform::ui::SetDlgCtrlID(m_pUser, kIdUser);
    m_pPassword = new QLineEdit(this);
    m_pPassword->setMaxLength(kDevLoginMaxChars);
    m_pPassword->setEchoMode(QLineEdit::Password);
    m_pPassword->setGeometry(100, 76, 170, 24);
    platform::ui::SetDlgCtrlID(m_pPassword, kIdPassword);
    m_pSave = new QCheckBox(this);
    m_pSave->setGeometry(20, 106, 270, 22);
    platform::ui::SetDlgCtrlID(m_pSave, kIdSave);
    m_pApplyOthers = new QCheckBox(this);
    m_pApplyOthers->setGeometry(20, 128, 270, 22);
    platform::ui::SetDlgCtrlID(m_pApplyOthers, kIdApplyOthers);
    CreateOkCancelButtons(&m_pOk, &m_pCancel);
}

// Password() has nothing to give once the dialog is gone, so the opener must take its copy before
// that.
CDlgDevUserInfo::~CDlgDevUserInfo() {
    Wipe(m_strPassword);
    Wipe(m_strInitialPassword);
}

// Must run before OnInitDialog, which fills the edits from these members. The default user
// replaces an empty one here, so accepting that default unchanged does not count as a change in
// OnOK.
void CDlgDevUserInfo::Init(int vehicleId, const QString& user, const QString& password) {
    m_nVehicleId = vehicleId;
    m_strInitialPassword = password;
    m_strInitialUser = user.isEmpty() ? kDefaultUser : user;
}

bool CDlgDevUserInfo::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    QString title = CLanguage::Text(39731);
    if (const auto vehicle = g_VehicleBaseMgr.FindVehicleById(m_nVehicleId)) title += u'-' + vehicle->GetDisplayName();
    setWindowTitle(title);
    m_pUserLabel->setText(CLanguage::Text(10101));
    m_pPasswordLabel->setText(CLanguage::Text(10102));
    m_pSave->setText(CLanguage::Text(39732));
    m_pUser->setText(m_strInitialUser);
    m_pPassword->setText(m_strInitialPassword);
    // After Init the user is never empty, so in practice the box starts ticked exactly when a
    // password was given.
    m_pSave->setChecked(!m_strInitialUser.isEmpty() && !m_strInitialPassword.isEmpty());
    m_pApplyOthers->setVisible(m_bShowApplyBox);
    if (m_bShowApplyBox) m_pApplyOthers->setText(CLanguage::Text(39736));
    m_pOk->SetImages();
    m_pOk->SetButtonText(CLanguage::Text(10001));
    m_pCancel->SetImages();
    m_pCancel->SetButtonText(CLanguage::Text(10003));
    if (g_VersionsMgr.IsClientBit12()) {
        m_pOk->move(m_pOk->x() - 7, m_pOk->y());
        AlignButtonRow(this, 2, 2, 10, 5, 45, {m_pOk, m_pCancel});
    } else {
        CenterButtonRow(this, {m_pOk, m_pCancel});
    }
    return true;
}

// The login store is written only if the save box is ticked and the user or the password differs
// from the starting text.
void CDlgDevUserInfo::OnOK() {
    const QString user = m_pUser->text();
    QString password = m_pPassword->text();
    const int text = CheckDevLogin(user, password);
    // The text for this result has a place for the length limit, so it is filled in and shown in a
    // message box; other refusals are shown by id. Both then meet at the next test, which wipes
    // the local password and leaves the dialog open.
    if (text == 39734) {
        platform::ui::MessageBox(this, FillPlaces(CLanguage::Text(39734), {QString::number(kDevLoginMaxChars)}),
                                 windowTitle(), MB_OK);
    } else if (text != 0) {
        ShowMsgTipById(static_cast<UINT>(text), MsgTipOk);
    }
    if (text != 0) {
        Wipe(password);
        return;
    }
    // A login the store could not keep is still used now; the operator learns that it was not saved.
    if (m_pSave->isChecked() && (user != m_strInitialUser || password != m_strInitialPassword) &&
        !g_DevUserInfo.Set(m_nVehicleId, user, password))
        ShowMsgTipById(kTextNotSaved, MsgTipOk);
    m_strUser = user;
    m_strPassword = password;
    // QString copies share one buffer until one of them is changed. Filling the local string
    // detaches it first, so m_strPassword keeps its text.
    Wipe(password);
    // Read before done, because the children of a hidden dialog report themselves as not visible.
    // The visibility test makes the answer false whenever the box was not offered.
    m_bApplyOthers = m_pApplyOthers->isVisible() && m_pApplyOthers->isChecked();
    done(IDOK);
}
