#include "frame/KestovaDlg.h"

#include <QCloseEvent>

#include "frame/KestovaHost.h"

CKestovaDlg::CKestovaDlg(IKestovaHost* host) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_pHost(host) {
    setObjectName(QStringLiteral("IDD_KESTOVA_DIALOG"));
}

CKestovaDlg::~CKestovaDlg() {
    DestroyWindow();
}

bool CKestovaDlg::OnInitDialog() {
    if (IsLoginCancelled()) {
        DestroyWindow();
        return false;
    }
    CreatePanes();
    if (IsLoginCancelled()) {
        DestroyWindow();
        return false;
    }
    if (m_pHost) m_pHost->SetMainWndReady();
    m_bInitDone = true;
    return true;
}

void CKestovaDlg::CreatePanes() {}

int CKestovaDlg::OnLoginAnswered() {
    if (m_pHost) m_pHost->QuitLoginThread();
    if (m_loginState.load() != LoginState::Succeeded) {
        DestroyWindow();
        return -1;
    }
    m_bLoggedIn = true;
    return 1;
}

void CKestovaDlg::SetLoginEvent(int ok) {
    LoginState expected = LoginState::Waiting;
    m_loginState.compare_exchange_strong(expected, ok != 0 ? LoginState::Succeeded : LoginState::Cancelled);
}

BOOL CKestovaDlg::IsLoginCancelled() const {
    return m_loginState.load() == LoginState::Cancelled ? TRUE : FALSE;
}

void CKestovaDlg::SetLoginServer(const QString& server, int port) {
    m_strServer = server;
    m_nPort = port;
}

void CKestovaDlg::SetUserName(const QString& user) {
    m_strUserName = user;
}

void CKestovaDlg::DestroyWindow() {
    if (m_bDestroyed) return;
    m_bDestroyed = true;
    hide();
}

CDlgPaneEvent* CKestovaDlg::GetPaneEvent() const {
    return nullptr;
}
CDlgControl* CKestovaDlg::GetDlgControl() const {
    return nullptr;
}
CDlgPaneNav* CKestovaDlg::GetPaneNav() const {
    return nullptr;
}
CDlgPaneDev* CKestovaDlg::GetPaneDev() const {
    return nullptr;
}
CDlgPaneMap* CKestovaDlg::GetPaneMap() const {
    return nullptr;
}
CDlgPanePreview* CKestovaDlg::GetPanePreview() const {
    return nullptr;
}
CDlgSystemSetup* CKestovaDlg::GetSystemSetup() const {
    return nullptr;
}

CDlgPaneReport* CKestovaDlg::GetReportPane(int n) const {
    return (n >= 0 && n < kReportPanes) ? m_apReportPanes[static_cast<size_t>(n)] : nullptr;
}

void CKestovaDlg::closeEvent(QCloseEvent* event) {
    event->accept();
    DestroyWindow();
}
