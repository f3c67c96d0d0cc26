/*
 * Runs a password change as one asynchronous command and brings its result back to the dialog.
 * OnOK checks the fields, disables them, queues the command and keeps its handle; CmdCallback
 * posts the result to the dialog's window, and OnCmdResult releases it, then closes the dialog or
 * gives the fields back. A non-null m_hCommand marks a change as running, so OnCancel and
 * OnCmdResult both release the handle and clear it. The service table is shared by all instances
 * of the dialog, and a missing release function in it is tolerated.
 */
#include "settings/DlgModifyUsrPsw.h"

#include <QLabel>
#include <QLineEdit>

#include "common/ShellHelpers.h"
#include "controls/CxTextButton.h"
#include "controls/Drawing.h"
#include "foundation/Language.h"
#include "model/GpsText.h"
#include "platform/CodePage.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "settings/LoginFacts.h"

namespace {

constexpr QSize kPasswordSize(400, 250);
constexpr int kResultPasswordRefused = 72;

// The table is a local static, so it is built with its default calls on first use, whichever
// caller comes first.
ModifyUsrPswServices& InstalledModifyUsrPswServices() {
    static ModifyUsrPswServices services;
    return services;
}

// Puts both limits into the text, so hints and refusals follow the constants: with 4 and 16, those
// two numbers fill the places.
QString LengthText(int id) {
    return FillPlaces(CLanguage::Text(id),
                      {QString::number(CDlgModifyUsrPsw::kMinLength), QString::number(CDlgModifyUsrPsw::kMaxLength)});
}

// Both ends are included: 4 and 16 characters fit, 3 and 17 do not. The count is of QString's
// UTF-16 units, not of the ANSI bytes that are sent.
bool LengthFits(const QString& text) {
    return text.size() >= CDlgModifyUsrPsw::kMinLength && text.size() <= CDlgModifyUsrPsw::kMaxLength;
}

}  // namespace

void SetModifyUsrPswServices(ModifyUsrPswServices services) {
    InstalledModifyUsrPswServices() = std::move(services);
}

const ModifyUsrPswServices& GetModifyUsrPswServices() {
    return InstalledModifyUsrPswServices();
}

CDlgModifyUsrPsw::CDlgModifyUsrPsw(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_MODIFY_USR_PSW"));
    resize(kPasswordSize);
    const auto row = [this](int labelId, int editId, int y, QLabel** label, QLineEdit** edit) {
        *label = new QLabel(this);
        (*label)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*label)->setGeometry(10, y, 130, 24);
        platform::ui::SetDlgCtrlID(*label, labelId);
        *edit = new QLineEdit(this);
        (*edit)->setGeometry(148, y, 130, 24);
        (*edit)->setMaxLength(kMaxLength);
        platform::ui::SetDlgCtrlID(*edit, editId);
    };
    row(1191, kIdUser, 48, &m_userLabel, &m_user);
    row(1188, kIdOld, 82, &m_oldLabel, &m_old);
    row(1189, kIdNew, 116, &m_newLabel, &m_new);
    row(1190, kIdConfirm, 150, &m_confirmLabel, &m_confirm);
    m_user->setReadOnly(true);
    for (QLineEdit* edit : {m_old, m_new, m_confirm}) edit->setEchoMode(QLineEdit::Password);
    // One hint beside each password row: n = 0, 1, 2 gives y = 82, 116, 150, the same tops as the
    // old, new and confirm rows.
    for (int n = 0; n < 3; ++n) {
        m_hints[n] = new QLabel(this);
        m_hints[n]->setGeometry(286, 82 + n * 34, 106, 24);
        platform::ui::SetDlgCtrlID(m_hints[n], 1268 + n);
    }
    CreateOkCancelButtons(&m_ok, &m_cancel);

    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    // The handler takes over the message object that CmdCallback posted, and OnCmdResult releases
    // it.
    target->SetHandler(kMsgCmdResult, [this](WPARAM wParam, LPARAM) -> LRESULT {
        OnCmdResult(reinterpret_cast<CmdResultMsg*>(wParam));
        return 0;
    });
    // A result still queued when the dialog goes is released unread.
    target->SetDiscard(kMsgCmdResult, [](WPARAM wParam, LPARAM) {
        if (auto* msg = reinterpret_cast<CmdResultMsg*>(wParam); msg && InstalledModifyUsrPswServices().releaseMsg)
            InstalledModifyUsrPswServices().releaseMsg(msg);
    });
}

// Covers a dialog destroyed while a change is still running. OnCancel and OnCmdResult clear the
// handle after releasing it, so it is not released twice.
CDlgModifyUsrPsw::~CDlgModifyUsrPsw() {
    if (m_hCommand && InstalledModifyUsrPswServices().releaseHandle)
        InstalledModifyUsrPswServices().releaseHandle(m_hCommand);
}

bool CDlgModifyUsrPsw::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(CLanguage::Text(33042));
    m_userLabel->setText(CLanguage::Text(10101));
    m_oldLabel->setText(CLanguage::Text(33039));
    m_newLabel->setText(CLanguage::Text(33040));
    m_confirmLabel->setText(CLanguage::Text(33041));
    m_user->setText(settings::LoginUser());
    for (QLabel* hint : m_hints) hint->setText(LengthText(33049));
    m_ok->SetImages();
    m_ok->SetButtonText(CLanguage::Text(10001));
    m_cancel->SetImages();
    m_cancel->SetButtonText(CLanguage::Text(10003));
    // Centred above the bottom bar.
    AlignButtonRow(this, 2, 1, 22, 12, 0, {m_ok, m_cancel});
    return true;
}

// The order decides which text the user sees: empty fields first, then lengths, then the match.
// For example "abc", "abcd", "abcd" fails on the old password's length (33046), while "abcd",
// "abcde", "abcdf" reaches the last check and gives 33038.
QString CDlgModifyUsrPsw::CheckFields(const QString& oldPassword, const QString& newPassword, const QString& confirm) {
    if (oldPassword.isEmpty()) return CLanguage::Text(33045);
    if (newPassword.isEmpty()) return CLanguage::Text(33043);
    if (confirm.isEmpty()) return CLanguage::Text(33044);
    if (!LengthFits(oldPassword)) return LengthText(33046);
    if (!LengthFits(newPassword)) return LengthText(33047);
    if (!LengthFits(confirm)) return LengthText(33048);
    if (newPassword != confirm) return CLanguage::Text(33038);
    return {};
}

void CDlgModifyUsrPsw::OnOK() {
    // A second OK during a running change would overwrite m_hCommand and lose the first handle.
    if (IsPending()) return;
    if (settings::AccountKind() == kFixedPasswordAccount) {
        ShowMsgTipById(33050, MsgTipOk);
        return;
    }
    const QString refusal = CheckFields(m_old->text(), m_new->text(), m_confirm->text());
    if (!refusal.isEmpty()) {
        ShowMsgTip(refusal, MsgTipOk);
        return;
    }
    EnableInputs(false);
    // The converted strings are named locals so that the pointers from c_str() stay valid
    // throughout the call below.
    const std::string oldAnsi = platform::Utf8ToAnsi(m_old->text().toStdString());
    const std::string newAnsi = platform::Utf8ToAnsi(m_new->text().toStdString());
    void* handle = nullptr;
    const ModifyUsrPswServices& services = InstalledModifyUsrPswServices();
    // The window handle goes along as user data and comes back in CmdCallback. Without an
    // installed function the result is 1, which takes the failure path below.
    const int sent = services.changeUsrPwd
                         ? services.changeUsrPwd(oldAnsi.c_str(), newAnsi.c_str(), platform::ui::HwndOf(this),
                                                 &CDlgModifyUsrPsw::CmdCallback, &handle)
                         : 1;
    // Success needs a handle as well as a zero result: without one IsPending would be false and
    // OnCmdResult would drop the answer.
    if (sent != 0 || !handle) {
        // Not queued: nothing will answer, so the fields take input again.
        EnableInputs(true);
        ShowMsgTip(model::FormatResultMessage(sent), MsgTipOk);
        return;
    }
    // Even a very early result finds the handle set, because it is only posted and is handled
    // after this method has returned to the event loop.
    m_hCommand = handle;
}

// Clearing the handle makes OnCmdResult drop a result that still arrives. A successful change
// closes through here too, so it also ends with IDCANCEL.
void CDlgModifyUsrPsw::OnCancel() {
    if (m_hCommand) {
        if (InstalledModifyUsrPswServices().releaseHandle) InstalledModifyUsrPswServices().releaseHandle(m_hCommand);
        m_hCommand = nullptr;
    }
    done(IDCANCEL);
}

// Touches only the window handle and never the dialog object, since it may run on another thread.
// A successful post hands the message over to the window; after a failed one it is still owned
// here and is released at once.
void CDlgModifyUsrPsw::CmdCallback(CmdResultMsg* pMsg, void* pUser) {
    if (!pMsg) return;
    if (!PostMessage(static_cast<HWND>(pUser), kMsgCmdResult, reinterpret_cast<WPARAM>(pMsg), 0)) {
        if (InstalledModifyUsrPswServices().releaseMsg) InstalledModifyUsrPswServices().releaseMsg(pMsg);
    }
}

void CDlgModifyUsrPsw::OnCmdResult(CmdResultMsg* pMsg) {
    if (!pMsg) return;
    // The code is copied out first because the message must not be read once it is released.
    const int result = pMsg->nResult;
    if (InstalledModifyUsrPswServices().releaseMsg) InstalledModifyUsrPswServices().releaseMsg(pMsg);
    if (!m_hCommand) return;  // cancelled, or not ours
    // The command is over whatever its result, so the handle goes before any text is shown and
    // OnCancel below finds nothing left to release.
    if (InstalledModifyUsrPswServices().releaseHandle) InstalledModifyUsrPswServices().releaseHandle(m_hCommand);
    m_hCommand = nullptr;
    if (result == 0) {
        ShowMsgTipById(33036, MsgTipOk);
        OnCancel();
        return;
    }
    const QString text = result == kResultPasswordRefused ? CLanguage::Text(10525) + CLanguage::Text(33037)
                                                          : model::FormatResultMessage(result);
    ShowMsgTip(text, MsgTipOk);
    EnableInputs(true);
}

// Cancel is left out on purpose of use: it stays enabled so that a running change can be
// abandoned.
void CDlgModifyUsrPsw::EnableInputs(bool enable) {
    for (QWidget* widget : {static_cast<QWidget*>(m_old), static_cast<QWidget*>(m_new),
                            static_cast<QWidget*>(m_confirm), static_cast<QWidget*>(m_ok)})
        widget->setEnabled(enable);
}
