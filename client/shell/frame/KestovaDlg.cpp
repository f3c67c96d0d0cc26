/*
 * Runs the main window from before the login is answered until shut-down. The panes are built
 * first, and the login's outcome, kept in an atomic state, then leads either to the after-login
 * set-up or to DestroyWindow. Closing and destruction end in that same DestroyWindow, which works
 * only once and undoes the login's registrations before it deletes the panes. The accessors walk
 * down from the main pane and give null where a link is missing, which the forwarders rely on.
 */
#include "frame/KestovaDlg.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "services/EventPool.h"
#include "alarm/picture/AlarmPictureShow.h"
#include "controls/ControlsEnv.h"
#include "controls/DlgDownload.h"
#include "controls/DownJob.h"
#include "devtree/info/DlgDevInfo.h"
#include "foundation/LayoutMgr.h"
#include "foundation/TimerManager.h"
#include "foundation/UIManager.h"
#include "foundation/VersionsMgr.h"
#include "frame/DlgBottom.h"
#include "frame/DlgControl.h"
#include "frame/DlgMain.h"
#include "frame/DlgRealBottom.h"
#include "frame/DlgTopTag.h"
#include "frame/FrameLayout.h"
#include "frame/KestovaHost.h"
#include "model/ArmAction.h"
#include "model/DevUserInfo.h"
#include "model/GPSAddreeParseManager.h"
#include "model/MgrConfig.h"
#include "model/VMgrDevice.h"
#include "model/VMgrDeviceUserAlarmShield.h"
#include "panes/DlgOtherSet.h"
#include "video/panes/DlgPaneCam.h"
#include "alarm/panes/DlgPaneEvent.h"
#include "map/panes/DlgPaneMyMapInfo.h"
#include "devtree/panes/DlgPaneNav.h"
#include "video/panes/DlgPanePreview.h"
#include "panes/DlgPaneReport.h"
#include "map/panes/DlgPaneTrackNew.h"
#include "playback/ui/DlgRecSearch.h"
#include "panes/DlgSystemSetup.h"
#include "video/group/DlgPaneChannelGroup.h"
#include "platform/ui/CloseDialogs.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"
#include "services/KestovaServices.h"
#include "tips/NoticeTips.h"
#include "tips/PopupTip.h"
#include "tips/TalkbackRequestTips.h"

CKestovaDlg::CKestovaDlg(IKestovaHost* host) : QDialog(nullptr, Qt::Window | Qt::FramelessWindowHint), m_pHost(host) {
    setObjectName(QStringLiteral("IDD_KESTOVA_DIALOG"));
    // Tells Qt not to erase the window before painting, so paintEvent has to cover all of it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    InstallMessageHandlers();
    // GetMainDlg finds the window through this registration, which the destructor takes back.
    controls::SetMainWindow(platform::ui::HwndOf(this));
}

void CKestovaDlg::ShowDevInfoById(int deviceId) {
    CKestovaDlg* main = GetMainDlg();
    const auto device = g_VMgrDevice.FindDeviceById(deviceId);
    // Does nothing when there is no main window or the device is unknown.
    if (main != nullptr && device) main->ShowDevInfo(*device);
}

CKestovaDlg::~CKestovaDlg() {
    // The panes are children of this window. Deleting them here, and not in Qt's base destructor,
    // means they go while this object and its members are still whole.
    DestroyWindow();
    RemoveShellFrame();
    // Another window may have registered itself since; its entry must stay.
    if (controls::MainWindow() == platform::ui::HwndOf(this)) controls::SetMainWindow(nullptr);
}

CKestovaDlg* CKestovaDlg::GetMainDlg() {
    // The cast gives null when the registered widget is of another class, so callers have to test
    // the result.
    return qobject_cast<CKestovaDlg*>(platform::ui::WidgetOf(controls::MainWindow()));
}

// ---- start-up

bool CKestovaDlg::OnInitDialog() {
    if (IsLoginCancelled()) {
        DestroyWindow();
        return false;
    }
    CreatePanes();
    // Tested a second time because the login may be cancelled while the panes are being created.
    // The host hears that the window is ready only after both tests.
    if (IsLoginCancelled()) {
        DestroyWindow();
        return false;
    }
    if (m_pHost) m_pHost->SetMainWndReady();
    return true;
}

void CKestovaDlg::CreatePanes() {
    // m_pDlgMain marks the panes as made, so a second call changes nothing.
    if (m_pDlgMain) return;
    InstallShellFrame();
    m_pDlgMain = new CDlgMain(this);
    // Five slots share this one widget, while 4 and 5 have their own, which makes seven pages. The
    // slots therefore must not be used to delete the panes.
    for (int page : {0, 1, 2, 3, 6}) m_apPages[static_cast<size_t>(page)] = m_pDlgMain;
    m_nPageCount += 5;
    m_pPaneTrackNew = new CDlgPaneTrackNew(this);
    m_pPaneTrackNew->hide();
    m_apPages[4] = m_pPaneTrackNew;
    m_nPageCount += 1;
    m_pRecSearch = new CDlgRecSearch(this);
    m_pRecSearch->hide();
    m_apPages[5] = m_pRecSearch;
    m_nPageCount += 1;
    m_pTopTag = new CDlgTopTag(this);
    m_pOtherSet = new CDlgOtherSet(this);
    m_pOtherSet->hide();
    m_pBottom = new CDlgBottom(this);
    // The information strip shows only in the layout that uses it.
    m_pRealBottom = new CDlgRealBottom(this);
    m_pRealBottom->hide();
}

// Returns 1 after the complete set-up, or -1 when the login did not succeed and the window has
// been torn down.
int CKestovaDlg::OnLoginAnswered() {
    if (m_pHost) m_pHost->QuitLoginThread();
    // A state that is still Waiting counts as a failure here, just like Cancelled.
    if (m_loginState.load() != LoginState::Succeeded) {
        DestroyWindow();
        return -1;
    }
    if (!m_pDlgMain) CreatePanes();

    // Per-user folders and the client-wide alarm shield list; the geocoder.
    g_MgrConfig.Init(1);
    g_VMgrDeviceUserAlarmShield.LoadClientShield();
    g_GPSAddreeParseManager.OpenGeocoder();

    // The alarm subscription runs before the panes start, so the device tree's list reaches it.
    StartAlarmSubscription();
    // The panes' after-login set-up, in this order.
    m_pDlgMain->StartPanes();
    m_pTopTag->RefreshAfterLogin();
    m_pOtherSet->ApplyPrivileges();
    m_pRecSearch->ApplyServerOptions();
    m_pBottom->RefreshCamButton();
    m_pBottom->RefreshEventButton();
    m_pBottom->RefreshAll();
    m_pPaneTrackNew->StartMap();

    // DestroyWindow logs out and withdraws the callbacks only when this is set, so it is set
    // before they are registered.
    m_bLoggedIn = true;
    RaiseServerStateEvent(1);

    const KestovaServices& services = GetKestovaServices();
    void* user = platform::ui::HwndOf(this);
    // The services are optional function pointers, so each is tested before its call. The window
    // handle goes along as the callbacks' user value.
    if (services.regLoginMsg) services.regLoginMsg(user, &PostLoginStateCallback);
    if (services.mcRegMsgCB) services.mcRegMsgCB(user, &CKestovaDlg::McMsgCallback);

    g_ArmAction.Load();
    g_DevUserInfo.Load();

    PlaceOnWorkArea();
    GetPanePreview()->UpdateLayoutButtons();
    if (CDlgPaneMyMapInfo* myMap = GetPaneMyMapInfo()) myMap->InitAfterLogin();

    // The callbacks are set before Start, so the first tick already finds them; DestroyWindow goes
    // the other way, stopping first and clearing afterwards.
    g_TimerManager.SetTimerCallback(&CKestovaDlg::TimerCallback, user);
    g_TimerManager.SetVideoIdleCallback(&CKestovaDlg::VideoIdleCallback, user);
    g_TimerManager.SetLogoutIdleCallback(&CKestovaDlg::LogoutIdleCallback, user);
    g_TimerManager.Start();

    if (g_VersionsMgr.IsClientBit11()) {
        // The build without video: the track page's and the monitoring pages' event panes start the other way.
        g_LayoutMgr.SetTrackEventPaneShown(!g_LayoutMgr.IsTrackEventPaneShown());
        m_pPaneTrackNew->RecalcLayout();
        if (CDlgPaneNav* nav = GetPaneNav()) nav->ToggleCamPane();
        m_pBottom->RefreshCamButton();
        g_LayoutMgr.SetEventPaneShown(!g_LayoutMgr.IsEventPaneShown());
        m_pDlgMain->RecalcLayout();
        m_pBottom->RefreshEventButton();
    }
    return 1;
}

// Gives the window the whole work area and hands the top bar the smaller rectangle for restoring.
void CKestovaDlg::PlaceOnWorkArea() {
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen a work area of 1024 by 768 is assumed.
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const RECT restore = shell::ComputeRestoreRect(work.width(), work.height());
    // RECT excludes its right and bottom edges and QRect includes them. A work area of 1600 by 900
    // gives 200, 150, 1400, 750, so the last pixel is 1399, 749 and the size 1200 by 600.
    m_rcPlacement = QRect(QPoint(restore.left, restore.top), QPoint(restore.right - 1, restore.bottom - 1));
    m_pTopTag->SetRestoreRect(m_rcPlacement);
    // The member held the restore rectangle only for the call above; from here it is the window's
    // actual placement.
    m_rcPlacement = work;
    setGeometry(work);
    update();
}

void CKestovaDlg::RequestRestartOnExit() {
    if (m_pHost) m_pHost->RequestRestartOnExit();
}

void CKestovaDlg::SetLoginEvent(int ok) {
    LoginState expected = LoginState::Waiting;
    // Only the first answer counts: the exchange succeeds only from Waiting, so a success reported
    // after a cancel leaves the state Cancelled.
    m_loginState.compare_exchange_strong(expected, ok != 0 ? LoginState::Succeeded : LoginState::Cancelled);
}

BOOL CKestovaDlg::IsLoginCancelled() const {
    // Waiting is not a cancel, so start-up goes on while the answer is outstanding.
    return m_loginState.load() == LoginState::Cancelled ? TRUE : FALSE;
}

void CKestovaDlg::DoModal() {
    // A window torn down during start-up is never shown, and the call returns at once.
    if (m_bDestroyed) return;
    QEventLoop loop;
    // closeEvent emits closed as its last step, so the caller resumes only after the panes are
    // gone.
    connect(this, &CKestovaDlg::closed, &loop, &QEventLoop::quit);
    show();
    raise();
    activateWindow();
    loop.exec();
}

void CKestovaDlg::SetLoginServer(const QString& server, int port) {
    m_strServer = server;
    m_nPort = port;
}

void CKestovaDlg::SetUserName(const QString& user) {
    m_strUserName = user;
}

// ---- shut-down

void CKestovaDlg::closeEvent(QCloseEvent* event) {
    event->accept();
    // A further close event during the teardown is accepted but does nothing more, so closed is
    // emitted once.
    if (m_bClosing) return;
    m_bClosing = true;
    if (m_pDlgMain) m_pDlgMain->HideVideoAndMap();
    hide();
    DestroyWindow();
    emit closed();
}

// Reached from a cancelled or failed login, from closing and from the destructor; the flag lets
// only the first call work. It empties the window but does not delete the object itself.
void CKestovaDlg::DestroyWindow() {
    if (m_bDestroyed) return;
    m_bDestroyed = true;
    platform::ui::CloseOwnedDialogs(this);
    for (CPopupTip* tip : CPopupTip::LiveTips()) {
        // The list may hold tips of other windows, which stay open.
        if (tip->parentWidget() == this) tip->close();
    }
    hide();

    const KestovaServices& services = GetKestovaServices();
    if (m_bLoggedIn) {
        if (services.logoutDirSvr) services.logoutDirSvr();
        StopAlarmSubscription();
        // Results still on their way find no window: the callback releases them.
        if (services.mcRegMsgCB) services.mcRegMsgCB(nullptr, nullptr);
        if (services.closeSound) services.closeSound();
        g_TimerManager.Stop();
        g_TimerManager.SetTimerCallback(nullptr, nullptr);
        g_TimerManager.SetVideoIdleCallback(nullptr, nullptr);
        g_TimerManager.SetLogoutIdleCallback(nullptr, nullptr);
        g_GPSAddreeParseManager.CloseGeocoder();
    }

    // The panes, in this order.
    auto drop = [](auto*& pane) {
        delete pane;
        pane = nullptr;
    };
    // The slots point to panes deleted just below, so they are cleared first and GetPage gives
    // null from here on.
    m_apPages.fill(nullptr);
    m_nPageCount = 0;
    drop(m_pDlgMain);
    drop(m_pPaneTrackNew);
    drop(m_pRecSearch);
    drop(m_pTopTag);
    drop(m_pOtherSet);
    drop(m_pBottom);
    for (CDlgPaneReport*& pane : m_apReportPanes) drop(pane);
    // Only cleared, not deleted.
    m_pWshReportPane = nullptr;
    drop(m_pRealBottom);
    drop(m_pSnapshotWindow);
    m_pSnapshotJob.reset();
    m_pDevInfo.reset();
}

// ---- accessors

CDlgPaneEvent* CKestovaDlg::GetPaneEvent() const {
    // Null before CreatePanes and after DestroyWindow, so callers of the accessors must be ready
    // for it.
    return m_pDlgMain ? m_pDlgMain->GetPaneEvent() : nullptr;
}
CDlgControl* CKestovaDlg::GetDlgControl() const {
    return m_pDlgMain ? m_pDlgMain->GetDlgControl() : nullptr;
}
CDlgPaneNav* CKestovaDlg::GetPaneNav() const {
    // Each accessor builds on the one above it, so a single missing pane makes everything below it
    // null as well.
    CDlgControl* control = GetDlgControl();
    return control ? control->GetPaneNav() : nullptr;
}
CDlgPaneDev* CKestovaDlg::GetPaneDev() const {
    CDlgPaneNav* nav = GetPaneNav();
    return nav ? nav->GetPaneDev() : nullptr;
}
CDlgPaneCam* CKestovaDlg::GetPaneCam() const {
    CDlgPaneNav* nav = GetPaneNav();
    // The cast also gives null when the slot holds a pane of another class.
    return nav ? qobject_cast<CDlgPaneCam*>(nav->CamPane()) : nullptr;
}
CDlgPaneChannelGroup* CKestovaDlg::GetPaneChannelGroup() const {
    CDlgPaneNav* nav = GetPaneNav();
    return nav ? qobject_cast<CDlgPaneChannelGroup*>(nav->ChannelGroupPane()) : nullptr;
}
CDlgPaneMyMapInfo* CKestovaDlg::GetPaneMyMapInfo() const {
    CDlgPaneNav* nav = GetPaneNav();
    return nav ? qobject_cast<CDlgPaneMyMapInfo*>(nav->MyMapPane()) : nullptr;
}
CDlgPaneMap* CKestovaDlg::GetPaneMap() const {
    return m_pDlgMain ? m_pDlgMain->GetPaneMap() : nullptr;
}
CDlgPanePreview* CKestovaDlg::GetPanePreview() const {
    return m_pDlgMain ? m_pDlgMain->GetPanePreview() : nullptr;
}
CDlgSystemSetup* CKestovaDlg::GetSystemSetup() const {
    return m_pDlgMain ? m_pDlgMain->GetSystemSetup() : nullptr;
}

CDlgPaneReport* CKestovaDlg::GetReportPane(int n) const {
    // An index out of range and a report pane not yet made both give null.
    return (n >= 0 && n < kReportPanes) ? m_apReportPanes[static_cast<size_t>(n)] : nullptr;
}

QWidget* CKestovaDlg::GetPage(int nSlot) const {
    return (nSlot >= 0 && nSlot < kPageSlots) ? m_apPages[static_cast<size_t>(nSlot)] : nullptr;
}

// ---- forwarders

void CKestovaDlg::StopAllPreviewSound() {
    // Without a preview pane the request is dropped and not kept for later; the forwarders below
    // do the same.
    if (CDlgPanePreview* preview = GetPanePreview()) preview->StopAllSound();
}
void CKestovaDlg::ApplyPreviewStreamMode() {
    if (CDlgPanePreview* preview = GetPanePreview()) preview->ApplyStreamMode();
}
void CKestovaDlg::ApplyPreviewBufferTime() {
    if (CDlgPanePreview* preview = GetPanePreview()) preview->ApplyBufferTime();
}
void CKestovaDlg::CloseAllPreviewVideo() {
    if (CDlgPanePreview* preview = GetPanePreview()) preview->CloseAllVideo();
}
bool CKestovaDlg::SetColorOfSelectedCell(const int* pSetting) {
    CDlgPanePreview* preview = GetPanePreview();
    // False can also mean that there is no preview pane.
    return preview != nullptr && preview->SetColor(pSetting);
}
int CKestovaDlg::SendPtzToSelectedCell(int nCommand, int nParam, int nSpeed) {
    CDlgPanePreview* preview = GetPanePreview();
    return preview != nullptr ? preview->SendPtz(nCommand, nParam, nSpeed) : 0;
}
// The live preview and the playback page each apply the setting for themselves, and either may be
// missing.
void CKestovaDlg::ApplyVideoAspect() {
    if (CDlgPanePreview* preview = GetPanePreview()) preview->ApplyAspect();
    if (m_pRecSearch) m_pRecSearch->ApplyAspect();
}
void CKestovaDlg::RelayoutPlayback() {
    if (m_pRecSearch) m_pRecSearch->RelayoutPlayback();
}
int CKestovaDlg::ConfirmStopVoice() {
    CDlgPaneCam* cam = GetPaneCam();
    // 0 only when the pane exists and its confirmation is refused; with no pane nothing stands in
    // the way and the answer is 1.
    return (cam && !cam->ConfirmStopVoice()) ? 0 : 1;
}

// ---- painting

void CKestovaDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    platform::ui::CPaintDC dc(&painter);
    // RECT excludes its right and bottom edges, so width and height go in unchanged and the
    // rectangle spans the whole window.
    g_UIManager.FillMainBk(dc.GetSafeHdc(), RECT{0, 0, width(), height()});
}
