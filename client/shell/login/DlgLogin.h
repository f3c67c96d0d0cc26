#pragma once

// The login window (template 142): server, user and password, the login through linkara, the after-login
// loader driven step by step, the client version check with the upgrade prompt, the remembered logins, and
// the hand-over to the main window. It runs modally on the UI thread while the main window waits hidden;
// linkara's login thread and the loader's request threads only post to it. Any end other than the
// hand-over (IDOK) is a cancel.
//
// States: idle -> logging in (login click) -> loading (code 0) -> finishing (step 0) -> IDOK when the main
// window is ready. A second click, a failure code or load step 2 go back to idle.

#include <QString>

#include <map>
#include <memory>
#include <vector>

#include "common/ShellMessages.h"
#include "controls/SkinPngDlg.h"
#include "login/LoginLayout.h"
#include "login/LoginStore.h"
#include "model/LoadThread.h"
#include "platform/WinTypes.h"

class CCxButton;
class CCxTextButton;
class CGuiCheckBox;
class CImgBase;
class CMRUComboBox;
class ILoginHost;
class QLabel;
class QLineEdit;

// The login window receives WM_LOGIN_STATE (the login callback, wParam: the code) as the main window does, and
// the loader's steps; it posts WM_LOGIN_DONE to the central pane.
constexpr UINT WM_MSG_LOAD = WM_LOGIN_LOADSTEP;

class CDlgLogin : public CSkinPngDlg {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 142;
    static constexpr UINT_PTR kTimerStart = 102;
    static constexpr UINT_PTR kTimerHandOver = 100;

    enum class State { Idle, LoggingIn, Loading, Finishing };

    explicit CDlgLogin(ILoginHost* host, QWidget* parent = nullptr);
    ~CDlgLogin() override;

    // Runs modally; IDOK after the hand-over, IDCANCEL otherwise.
    int DoModal();

    // linkara's login callback: posts WM_LOGIN_STATE (code) to the dialog's window. Any thread.
    static void LoginMsgProc(int nCode, void* pUser);

    State GetState() const;
    shell::LoginVariant Variant() const { return m_variant; }
    HWND Hwnd() const { return m_hWnd; }
    CLoadThread& Loader() { return m_loader; }
    // The control of an id (tests, the tour and the test control reach them this way).
    QWidget* Item(int id) const;
    // The layout the variant gave (tests).
    const shell::LoginLayout& Layout() const { return m_layout; }
    // The load steps handled so far, in order (tests and the test control).
    const std::vector<int>& StepsSeen() const { return m_steps; }
    // The per-user folder made after login.
    QString UserFolder() const { return m_userFolder; }

protected:
    void DrawSkinForeground(QPainter* dc) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void reject() override;

private:
    void BuildControls();
    void OnInitDialog();
    void ApplyVariant();
    void ApplyTexts();
    void LoadSkinImages();
    void UpdateData(bool bSave);
    void SetInputsEnabled(bool enable);
    void CenterOnScreen();

    void OnLogin();
    void OnExit();
    void OnSettings();
    void OnRememberClicked();
    void OnAutoLoginClicked();
    void OnUserChosen();
    void OnStartTimer();
    void OnHandOverTimer();
    LRESULT OnLoginState(WPARAM code);
    LRESULT OnLoadStep(WPARAM step, LPARAM value);

    void FailWith(UINT textId);
    void OnLoginSucceeded();
    void OnAppInfo(int published);
    void StartUpdater();
    void AbandonLogin();
    void EndDialog(int result);

    ILoginHost* m_pHost;
    HWND m_hWnd = nullptr;
    bool m_bInitDone = false;
    bool m_bEnded = false;
    shell::LoginVariant m_variant = shell::LoginVariant::Default;
    shell::LoginLayout m_layout;

    // controls
    QLabel* m_userLabel = nullptr;
    QLabel* m_passwordLabel = nullptr;
    QLabel* m_serverLabel = nullptr;
    QLabel* m_portLabel = nullptr;
    QLabel* m_static = nullptr;
    CMRUComboBox* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    CMRUComboBox* m_server = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_spare = nullptr;
    CGuiCheckBox* m_remember = nullptr;
    CGuiCheckBox* m_autoLogin = nullptr;
    CCxTextButton* m_login = nullptr;
    CCxTextButton* m_exit = nullptr;
    CCxButton* m_settings = nullptr;
    CCxButton* m_minimise = nullptr;
    CCxButton* m_close = nullptr;

    // members bound to the controls
    QString m_strPassword;
    QString m_strUser;
    QString m_strServer;
    QString m_strPort;
    uint16_t m_nPort = 0;

    bool m_bLoggingIn = false;
    bool m_bLoading = false;
    bool m_bFinishing = false;
    CLoadThread m_loader;
    shell::CLoginStore m_store;
    std::unique_ptr<CImgBase> m_background;
    std::map<QString, std::unique_ptr<CImgBase>> m_pictures;  // variant pictures by name
    QString m_userFolder;
    std::vector<int> m_steps;
};
