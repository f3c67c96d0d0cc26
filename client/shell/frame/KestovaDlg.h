#pragma once

// The main window: a frameless top-level window that owns the whole pane tree of the monitoring client
// (central pane, track replay, record search, top bar, "other" pane, bottom strips, report panes).
//
// Start-up, as the application object runs it on the one UI thread:
//   1. the window is made hidden (the login state exists from here on, so no answer of the login dialog
//      is lost);
//   2. OnInitDialog(): the panes are made (CreatePanes) between two cancel tests, then the host's ready
//      flag is set; false when the login was cancelled already (the window is then destroyed);
//   3. the login dialog runs and answers with SetLoginEvent(1) or SetLoginEvent(0);
//   4. OnLoginAnswered(): the rest of the set-up after login (folders, subscriptions, pane start-up,
//      callbacks, placement, timers); -1 when the login was cancelled (the window is destroyed), 1 when the
//      caller may show the window.
// Shut-down: closing the window (WM_CLOSE) hides the central pane's video and map and ends it;
// DestroyWindow() then runs the destroy order (owned dialogs closed, logout, subscriptions and timers
// stopped, panes destroyed). The destructor runs it when nobody did. The restart request lives on the
// application object.

#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <atomic>

#include "platform/WinTypes.h"

class IKestovaHost;
class CDlgMain;
class CDlgPaneTrackNew;
class CDlgRecSearch;
class CDlgTopTag;
class CDlgOtherSet;
class CDlgBottom;
class CDlgRealBottom;
class CDlgPaneReport;
class CDlgPaneEvent;
class CDlgControl;
class CDlgPaneNav;
class CDlgPaneDev;
class CDlgPaneMap;
class CDlgPanePreview;
class CDlgSystemSetup;

class CKestovaDlg : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDialogId = 102;
    static constexpr int kPageSlots = 8;
    static constexpr int kReportPanes = 10;

    // The login answer: none yet, succeeded or cancelled.
    enum class LoginState { Waiting = 0, Succeeded = 1, Cancelled = 2 };

    // Made hidden. host may be null (then nothing is asked of an application object).
    explicit CKestovaDlg(IKestovaHost* host = nullptr);
    ~CKestovaDlg() override;

    // ---- start-up ----
    bool OnInitDialog();
    void CreatePanes();
    int OnLoginAnswered();
    // From the login dialog: 1 succeeded, 0 cancelled. The first answer counts.
    void SetLoginEvent(int ok);
    BOOL IsLoginCancelled() const;
    LoginState GetLoginState() const { return m_loginState.load(); }
    bool IsLoggedIn() const { return m_bLoggedIn; }

    void SetLoginServer(const QString& server, int port);
    void SetUserName(const QString& user);
    QString GetUserName() const { return m_strUserName; }
    QString GetLoginServer() const { return m_strServer; }
    int GetLoginPort() const { return m_nPort; }

    // ---- shut-down ----
    // The destroy order; runs once (later calls do nothing).
    void DestroyWindow();

    // ---- accessors (null before the panes are made) ----
    CDlgMain* GetDlgMain() const { return m_pDlgMain; }
    CDlgPaneEvent* GetPaneEvent() const;
    CDlgControl* GetDlgControl() const;
    CDlgPaneNav* GetPaneNav() const;
    CDlgPaneDev* GetPaneDev() const;
    CDlgPaneMap* GetPaneMap() const;
    CDlgPanePreview* GetPanePreview() const;
    CDlgSystemSetup* GetSystemSetup() const;
    CDlgPaneTrackNew* GetPaneTrackNew() const { return m_pPaneTrackNew; }
    CDlgRecSearch* GetRecSearch() const { return m_pRecSearch; }
    CDlgTopTag* GetTopTag() const { return m_pTopTag; }
    CDlgOtherSet* GetOtherSet() const { return m_pOtherSet; }
    CDlgBottom* GetDlgBottom() const { return m_pBottom; }
    CDlgRealBottom* GetRealBottom() const { return m_pRealBottom; }
    CDlgPaneReport* GetReportPane(int n) const;
    CDlgPaneReport* GetWshReportPane() const { return m_pWshReportPane; }
    int GetSoundVolume() const { return 100; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    IKestovaHost* m_pHost = nullptr;
    std::atomic<LoginState> m_loginState{LoginState::Waiting};
    bool m_bInitDone = false;
    bool m_bDestroyed = false;
    bool m_bLoggedIn = false;

    CDlgMain* m_pDlgMain = nullptr;
    CDlgPaneTrackNew* m_pPaneTrackNew = nullptr;
    CDlgRecSearch* m_pRecSearch = nullptr;
    std::array<QWidget*, kPageSlots> m_apPages{};
    int m_nPageCount = 0;
    CDlgTopTag* m_pTopTag = nullptr;
    CDlgOtherSet* m_pOtherSet = nullptr;
    CDlgBottom* m_pBottom = nullptr;
    CDlgRealBottom* m_pRealBottom = nullptr;
    std::array<CDlgPaneReport*, kReportPanes> m_apReportPanes{};
    CDlgPaneReport* m_pWshReportPane = nullptr;
    int m_nWshReportIndex = 0;

    QString m_strServer;
    int m_nPort = 0;
    QString m_strUserName;
    QRect m_rcLayout;
    QRect m_rcPlacement;
};
