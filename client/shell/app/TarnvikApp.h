#pragma once

// The application object: the whole life of the process on its one UI thread. Start-up runs steps 0-8 in
// order (logged "CTarnvikApp::InitInstance()  <n>"), makes the main window hidden, lets it build its panes,
// runs the login window modally (CMyWinThread), and on success shows the main window and runs the event loop
// until it closes; then the libraries stop (step 12) and ExitInstance releases the rest. A pending restart
// replaces the process with the program started again, without arguments, after everything is shut down.
//
// It answers the main window (IKestovaHost) and the login window (ILoginHost), and holds the values many
// windows read: the login's user and server, the last input time, the server's application information.
// Threads: the last input tick and the ready flag are atomic (the timer manager reads the tick); the
// application information is written on the loader's request thread under its own lock. Everything else is
// UI thread.

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "app/AppAutomation.h"
#include "frame/KestovaHost.h"
#include "login/LoginHost.h"
#include "model/ModelRecords.h"

class CKestovaDlg;
class CUpgradeManifest;

class CTarnvikApp : public QObject, public IKestovaHost, public ILoginHost {
    Q_OBJECT
public:
    // How the program was started (tarnvik [--tour <dir>] [--lang en|zh]).
    struct Options {
        QString tourFolder;  // non-empty: walk the screenshot tour into this folder, then exit
        QString language;    // "en" or "zh": the language for this run; empty: the language settings
    };
    static bool ParseArguments(const QStringList& arguments, Options* options, QString* error);

    CTarnvikApp();
    ~CTarnvikApp() override;

    // The one instance while it lives; null otherwise.
    static CTarnvikApp* Instance();

    // The program: makes the application (QApplication), runs InitInstance and ExitInstance and performs a
    // requested restart; the test control and the tour come from the maker when one is given. The process exit
    // code.
    static int Main(int argc, char** argv, AppAutomationMaker automation = nullptr);

    // Start-up to shut-down (the application must exist); always FALSE, as the framework's InitInstance.
    BOOL InitInstance();
    // Releases what start-up made; the restart, when asked for, follows in Main.
    int ExitInstance();
    // ExitInstance and what the automation adds (the tour's report); the exit code.
    int RunExit();
    // Once the application object has gone: the automation's last word, then the restart when asked for.
    void AfterExit();

    // ---- the login hand-over ----
    void AfterLogin(int ok) override;
    // The live streams' reports go to the device tree pane of the main window.
    void ConnectVideoToPanes();
    // The panes exist.
    void SetMainWndReady() override;
    void QuitLoginThread() override {}
    void TouchInputTime() override;
    void RequestRestartOnExit() override { m_bRestartOnExit = 1; }
    int ShowTip(int nMode, int nParam, int nContext, const QString& text1, const QString& text2) override;

    // ---- ILoginHost ----
    void SetMainWindowUser(const QString& user) override;
    HWND MainPane() override;
    void SetLoginUserServer(const QString& user, const QString& server) override;
    void SetLoginServer(const QString& server, int port) override { SetMainWndServer(server, port); }
    int GetLocalVersion() override { return GetClientVersion(); }
    QString BuildAppInfoUrl() override;
    QString GetWebUrl() override;
    int GetWebPort() override;
    bool IsMainWndReady() override;
    void SignalLoginEvent(int which) override;
    bool HasMyMap() override;
    QString UpdaterPath() override;
    bool IsKembEnabled() override;
    void RefreshKembMaps(bool) override {}

    // ---- values and helpers other windows use ----
    int GetClientVersion() const;
    // The leading integer of a version text, as the program has always read it ("100", " 7.2" -> 7, "x" -> 0).
    static int VersionNumber(const std::string& text);
    static BOOL EnsureFolder(const QString& path);
    void SetMainWndServer(const QString& server, int port);
    CKestovaDlg* MainWnd() const { return m_pMainWnd; }
    QString LoginUser() const { return m_strLoginUser; }
    QString LoginServer() const { return m_strLoginServer; }
    // The local recordings' root of the login: one safe folder per user and server in the data root.
    QString RecordingRoot() const;
    int LoginMode() const { return m_nLoginMode.load(); }
    DWORD LastInputTick() const { return m_dwLastInputTick.load(); }
    model::SvrAppInfo AppInfo() const;
    void SetAppInfo(const model::SvrAppInfo& info);
    // The language folder name of this run ("english", "chinese").
    QString LanguageFolder() const { return m_languageFolder; }
    const Options& GetOptions() const { return m_options; }

    // A setting that needs a restart sets this; the program starts again at exit.
    std::atomic<int> m_bRestartOnExit{0};
    // Replaces the process with the program (tests install a recorder). Runs after ExitInstance.
    std::function<void(const QString& program)> m_restart;

protected:
    // The main thread's message filter: input times, Esc/Return leave full screen and close no dialog, F1
    // swallowed.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RunMainWindow();
    void ShutDownLibraries();
    static void ExecProgram(const QString& program);

    Options m_options;
    QString m_strLoginUser;
    QString m_strLoginServer;
    std::atomic<int> m_nLoginMode{0};
    std::atomic<DWORD> m_dwLastInputTick;
    std::atomic<int> m_bMainWndReady{0};
    std::unique_ptr<CUpgradeManifest> m_pUpgradeManifest;
    CKestovaDlg* m_pMainWnd = nullptr;
    QString m_languageFolder;
    QString m_programPath;  // the running program, for the restart
    std::unique_ptr<IAppAutomation> m_automation;

    mutable std::mutex m_appInfoLock;  // guards m_AppInfo (written on the loader's request thread)
    model::SvrAppInfo m_AppInfo;
};
