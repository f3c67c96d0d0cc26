#pragma once

// The change-password dialog (template 213): checks the three fields locally, sends the change (1/9) through
// the network client library and waits for its result without blocking, with the fields disabled until it
// arrives. Passwords are never logged. UI thread; the command's result comes from the command manager's
// thread as WM_CMDRESULT.

#include <QString>

#include "controls/DlgPopupBase.h"
#include "linkara/linkara.h"

class CCxTextButton;
class QLabel;
class QLineEdit;

// What the dialog reaches outside itself; tests install doubles. The defaults are the library's calls and
// the application object's login data.
struct ModifyUsrPswServices {
    int (*changeUsrPwd)(const char* pszOldPwd, const char* pszNewPwd, void* pUser, CmdResultCallback pfnCallback,
                        void** ppHandle) = &LINKARA_MCChangeUsrPwd;
    int (*releaseHandle)(void* hCommand) = &LINKARA_MCReleaseHandle;
    int (*releaseMsg)(CmdResultMsg* pMsg) = &LINKARA_MCReleaseMsg;
};
void SetModifyUsrPswServices(ModifyUsrPswServices services);
const ModifyUsrPswServices& GetModifyUsrPswServices();

class CDlgModifyUsrPsw : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 213;
    static constexpr UINT kMsgCmdResult = WM_USER + 0x2101;  // WM_CMDRESULT, wParam: CmdResultMsg*
    static constexpr int kIdUser = 1192;
    static constexpr int kIdOld = 1000;
    static constexpr int kIdNew = 1001;
    static constexpr int kIdConfirm = 1002;
    static constexpr int kMinLength = 4;
    static constexpr int kMaxLength = 16;
    // An account of this kind may not change its password.
    static constexpr int kFixedPasswordAccount = 2;

    explicit CDlgModifyUsrPsw(QWidget* parent);
    ~CDlgModifyUsrPsw() override;

    // The first local check that fails: its text (already formatted), or empty when the fields may be sent.
    static QString CheckFields(const QString& oldPassword, const QString& newPassword, const QString& confirm);

    bool IsPending() const { return m_hCommand != nullptr; }

    void OnOK() override;
    void OnCancel() override;

protected:
    bool OnInitDialog() override;

private:
    void OnCmdResult(CmdResultMsg* pMsg);
    void EnableInputs(bool enable);
    static void CmdCallback(CmdResultMsg* pMsg, void* pUser);

    QLabel* m_userLabel = nullptr;
    QLineEdit* m_user = nullptr;
    QLabel* m_oldLabel = nullptr;
    QLineEdit* m_old = nullptr;
    QLabel* m_newLabel = nullptr;
    QLineEdit* m_new = nullptr;
    QLabel* m_confirmLabel = nullptr;
    QLineEdit* m_confirm = nullptr;
    QLabel* m_hints[3] = {};
    CCxTextButton* m_ok = nullptr;
    CCxTextButton* m_cancel = nullptr;
    void* m_hCommand = nullptr;  // the pending change
};
