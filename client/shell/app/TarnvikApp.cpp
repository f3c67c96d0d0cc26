/*
 * Carries the process from its arguments to its exit code or restart. Main creates QApplication
 * and this object, InitInstance starts the libraries, and RunMainWindow blocks there through the
 * login and the event loop. AfterLogin starts the parts that depend on the logged-in user, such as
 * video and recording. Shut-down is spread over RunMainWindow, ExitInstance and AfterExit, because
 * windows, streams and libraries have to go in a fixed order. The object is also the
 * application-wide event filter, which tracks input times and handles the leave keys.
 */
#include "app/TarnvikApp.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProgressDialog>
#include <QThreadPool>

#include <memory>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "alarm/AlarmServices.h"
#include "app/AppLibraries.h"
#include "app/MyWinThread.h"
#include "app/WireSubsystems.h"
#include "command/panes/DlgPanePtz.h"
#include "common/ProgramIcon.h"
#include "controls/ControlsEnv.h"
#include "controls/DlgMsgTip.h"
#include "controls/DlgPopupBase.h"
#include "controls/ImgBase.h"
#include "controls/WebBrowser2.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/FileUtil.h"
#include "foundation/LangMgr.h"
#include "foundation/Language.h"
#include "foundation/LayoutMgr.h"
#include "foundation/LogWriter.h"
#include "foundation/PathManager.h"
#include "foundation/PluginHttpEntity.h"
#include "foundation/UIManager.h"
#include "foundation/UpgradeManifest.h"
#include "foundation/VersionsMgr.h"
#include "frame/DlgMain.h"
#include "frame/KestovaDlg.h"
#include "map/MapWindowCallsCartola.h"
#include "map/track/FileGPS.h"
#include "model/LoadThread.h"
#include "model/LoadThreadLinkara.h"
#include "model/LoginSvrInfo.h"
#include "model/MapLibraryCartola.h"
#include "model/MgrConfig.h"
#include "model/UserPrivilegeManger.h"
#include "devtree/panes/DlgPaneDev.h"
#include "alarm/panes/DlgPaneEvent.h"
#include "platform/AppProfile.h"
#include "platform/CodePage.h"
#include "platform/Profile.h"
#include "platform/Time.h"
#include "platform/ui/Window.h"
#include "services/PluginDeviceConfigMgr.h"
#include "services/SvrConfig.h"
#include "tips/DlgCountdownTip.h"
#include "video/VideoServices.h"
#include "video/record/VideoRecord.h"
#include "video/snapshot/DownSnapshot.h"
#include "video/stream/VideoDataRecv.h"
#include "video/voice/DlgVoIP.h"

namespace {

// Set by the constructor; the destructor clears it only if it still points to the object being
// destroyed.
CTarnvikApp* g_pApp = nullptr;

// A dialog that Esc and Return reach unused drops them instead of closing: the program's dialogs never end on
// them (the input in them would be lost). The message tips answer them as their buttons do, a popup that names the
// button Enter presses (a picker's OK) takes Enter, and the toolkit's own dialogs keep their keys.
bool DropsLeaveKeys(QObject* watched, int key) {
    if (qobject_cast<QDialog*>(watched) == nullptr || qobject_cast<CDlgMsgTip*>(watched) != nullptr) return false;
    const auto* popup = qobject_cast<CDlgPopupBase*>(watched);
    // The exemption covers Enter only: Escape is still dropped in a popup that takes Enter.
    if (key != Qt::Key_Escape && popup != nullptr && popup->TakesEnter()) return false;
    return qobject_cast<QFileDialog*>(watched) == nullptr && qobject_cast<QMessageBox*>(watched) == nullptr &&
           qobject_cast<QColorDialog*>(watched) == nullptr && qobject_cast<QFontDialog*>(watched) == nullptr &&
           qobject_cast<QInputDialog*>(watched) == nullptr && qobject_cast<QProgressDialog*>(watched) == nullptr;
}

void LogStep(int step) {
    CLogWriter::GetInstance()->Print(2, "CTarnvikApp::InitInstance()  %d", step);
}

// The last path component names the language: ".../Language/english" gives "english".
QString LanguageFolderOf(const QString& languageFile) {
    return QFileInfo(languageFile).fileName();
}

}  // namespace

CTarnvikApp::CTarnvikApp() : m_pUpgradeManifest(std::make_unique<CUpgradeManifest>()) {
    // Starting from the current tick makes idle time count from the program's start and not from
    // tick zero.
    m_dwLastInputTick.store(GetTickCount());
    m_restart = &CTarnvikApp::ExecProgram;
    // The path is taken now because the restart in AfterExit comes after QApplication has been
    // destroyed.
    if (QCoreApplication::instance() != nullptr) m_programPath = QCoreApplication::applicationFilePath();
    g_pApp = this;
    CLogWriter::GetInstance()->Print(2, "CTarnvikApp::");
}

// The loader services hold lambdas that capture this object, so they are replaced by an empty set
// before its members go.
CTarnvikApp::~CTarnvikApp() {
    m_automation.reset();
    model::SetLoaderServices({});
    if (g_pApp == this) g_pApp = nullptr;
}

CTarnvikApp* CTarnvikApp::Instance() {
    return g_pApp;
}

// Starts at 1 to skip the program name. An option takes the next argument as its value, so
// "--tour" in last place falls through to the usage error. A repeated option keeps its last value,
// and on failure the options read so far stay filled in.
bool CTarnvikApp::ParseArguments(const QStringList& arguments, Options* options, QString* error) {
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg == QLatin1String("--tour") && i + 1 < arguments.size()) {
            options->tourFolder = arguments[++i];
        } else if (arg == QLatin1String("--lang") && i + 1 < arguments.size()) {
            options->language = arguments[++i];
            if (options->language != QLatin1String("en") && options->language != QLatin1String("zh")) {
                *error = QStringLiteral("--lang takes en or zh");
                return false;
            }
        } else {
            *error = QStringLiteral("usage: tarnvik [--tour <folder>] [--lang en|zh]");
            return false;
        }
    }
    return true;
}

// The order at the end matters: the event filter comes off while both objects live, QApplication
// goes next, and AfterExit runs last because a restart does not return. Bad arguments give exit
// code 2 before InitInstance has run.
int CTarnvikApp::Main(int argc, char** argv, AppAutomationMaker automation) {
    CWebBrowser2::PrepareApplication();
    auto application = std::make_unique<QApplication>(argc, argv);
    // Without this, closing a window while no other is visible could end the program. The event
    // loop is ended by eventFilter when the main window hides.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::ui::InstallWindowLayer();
    controls::InstallControls();
    CVideoRecord::InstallLocalRecordServices();
    CDownSnapshot::InstallSnapshotJobs();
    CDlgVoIP::InstallVoiceServices();
    InstallAlarmServices();
    WireSubsystems();
    CDlgPanePtz::InstallPtzPanel();

    CTarnvikApp app;
    QString error;
    if (!ParseArguments(QApplication::arguments(), &app.m_options, &error)) {
        std::fprintf(stderr, "tarnvik: %s\n", qPrintable(error));
        return 2;
    }
    // A filter on the application object sees the events of the UI thread's objects before they
    // do, and returning true from it swallows them.
    application->installEventFilter(&app);
    QApplication::setWindowIcon(ProgramIcon());
    if (automation != nullptr) app.m_automation = automation(app);
    // Returns once the main window's whole run is over; its FALSE is not an error, and the exit
    // code comes from RunExit.
    app.InitInstance();
    const int code = app.RunExit();
    // The application's own threads (Qt's image and worker pools) end with it, before the count and the restart.
    application->removeEventFilter(&app);
    if (app.m_automation) app.m_automation->ApplicationEnding();
    application.reset();
    app.AfterExit();
    return code;
}

void CTarnvikApp::SetMainWndReady() {
    m_bMainWndReady.store(1);
}

// Waits for the pool's workers before the automation is asked, so its report is made with no
// pooled job still running. The automation may replace the exit code.
int CTarnvikApp::RunExit() {
    int code = ExitInstance();
    QThreadPool::globalInstance()->waitForDone();
    if (m_automation) code = m_automation->Finished(code);
    return code;
}

// The restart comes last: when it succeeds the process image is replaced, so no later statement
// and no destructor runs.
void CTarnvikApp::AfterExit() {
    if (m_automation) m_automation->ApplicationGone();
    if (m_bRestartOnExit.load() != 0) m_restart(m_programPath);
}

BOOL CTarnvikApp::InitInstance() {
    const shell::AppLibraries& libs = shell::Libs();
    const QString appDir = GetAppDir();

    LogStep(0);  // OLE: nothing to start here.
    LogStep(1);  // Control containment and DPI awareness: Qt's own.
    LogStep(2);
    InitGdiPlus();  // Winsock needs no start on this system.
    LogStep(3);
    m_pUpgradeManifest->Load(appDir);
    // The running-client mutex marked a running client and refused nothing: it has no stand-in.
    platform::AppProfile::SetRegistryKey("orvane", "tarnvik");
    CLogWriter::GetInstance()->SetModuleName(QStringLiteral("orvane"));
    LogStep(4);
    g_MgrConfig.Init(0);
    // The layout's gates ask the logged-in user's privileges.
    CLayoutMgr::SetPrivilegeTest([](int id) { return g_UserPrivilegeManger.HasPrivilege(id) != 0; });
    g_UIManager.Init(GetSkinFolder());
    LogStep(5);
    QString languageFile = g_LangMgr.GetLanguageDir();
    // A language from the command line overrides the settings for this run. ParseArguments let
    // through only "en" and "zh", so anything but "zh" is English: "zh" gives appDir +
    // "Language/chinese", and m_languageFolder becomes "chinese".
    if (!m_options.language.isEmpty()) {
        const QString name =
            m_options.language == QLatin1String("zh") ? QStringLiteral("chinese") : QStringLiteral("english");
        // The plug-ins take their texts from the same language file name.
        g_LangMgr.SetRunLanguageFile(name);
        languageFile = appDir + QStringLiteral("Language/") + name;
    }
    CLanguage::GetInstance()->SetLangFile(languageFile);
    m_languageFolder = LanguageFolderOf(languageFile);
    libs.linkaraInitialize(0);
    libs.mcStartWork();
    model::SetLoadThreadNetCalls(model::LinkaraLoadThreadNetCalls());
    const int water =
        platform::ProfileGetInt(g_ConfigLumivoINI.GetConfigPath().toStdString(), "WATER", "DATA_WATER", 0);
    libs.framixSetWater(libs.framixDecHandle(), water);
    LogStep(6);
    // Kept in a local so that the pointer from c_str() stays valid during the call.
    const std::u16string language = m_languageFolder.toStdU16String();
    libs.mapInitialize();
    libs.mapInitLanguage(language.c_str());
    model::SetMapLibraryCalls(model::CartolaMapLibraryCalls());
    mappane::SetMapWindowCalls(mappane::CartolaMapWindowCalls());
    model::SetLineMarkerCalls(mappane::LineMarkersOnMap());
    LogStep(7);
    // The desktop drawing object was for one Windows version only.
    if (g_VersionsMgr.IsClientBit15()) g_PluginHttpEntity.LoadFromProgramFolder();
    // The login runs on this thread (CMyWinThread), once the main window waits for it.
    LogStep(8);

    // Installed before the login can start a load. The application information is stored under its
    // lock and the account type in an atomic, since the loader works on a thread of its own.
    model::LoaderServices services;
    services.setServerConfig = [](uint32_t word) { g_SvrConfig.Set(word); };
    services.setAppInfo = [this](const model::SvrAppInfo& info) { SetAppInfo(info); };
    services.appInfoUtf8Flag = [this] { return static_cast<int8_t>(AppInfo().U8(model::app::kUtf8Flag)); };
    services.setAccountType = [this](int32_t type) { m_nLoginMode.store(type); };
    model::SetLoaderServices(std::move(services));

    RunMainWindow();
    return FALSE;
}

// The inner block sets the order: the libraries stop while the window still exists, the window is
// destroyed at the closing brace, and only then are the remaining streams cleared and the media
// library stopped. If OnInitDialog fails, the login is skipped but the shut-down still runs.
void CTarnvikApp::RunMainWindow() {
    {
        CKestovaDlg mainWnd(this);
        m_pMainWnd = &mainWnd;
        if (mainWnd.OnInitDialog()) {
            if (m_automation) m_automation->LoginWindowComing();
            // Blocks until the login window closes. A cancel has by then gone through
            // AfterLogin(0) to the main window, so OnLoginAnswered has an answer to judge.
            CMyWinThread::InitInstance(*this);
            if (mainWnd.OnLoginAnswered() == 1) {
                mainWnd.show();
                mainWnd.installEventFilter(this);
                if (m_automation) m_automation->MainWindowShown();
                QApplication::exec();
            }
        }
        ShutDownLibraries();
        // Cleared before the window's destructor runs, so events raised while it is torn down find
        // no main window and the null checks in the other methods hold.
        m_pMainWnd = nullptr;
    }
    // The cells have closed their streams with the main window; whatever is left closes before the media
    // library stops.
    g_VideoDataRecv.Clear();
    // The entry can be empty, in which case there is nothing to stop.
    if (const auto& stop = shell::Libs().streamoraUnInitialize) stop();
}

// Leaves the media library running, because the window's video cells still have streams to close;
// RunMainWindow stops it afterwards.
void CTarnvikApp::ShutDownLibraries() {
    const shell::AppLibraries& libs = shell::Libs();
    // Recordings end before the recording manager does.
    g_VideoRecord.StopAll();
    libs.archivraUnInitialize();
    libs.mapUnInitialize();
    libs.mcStopWork();
    libs.linkaraUnInitialize();
    CLanguage::ReleaseInstance();
}

// Meant to run once: the manifest is gone afterwards, and GetClientVersion then answers 0. The log
// writer is released last so that the steps before it can still log.
int CTarnvikApp::ExitInstance() {
    m_pUpgradeManifest->ClearModules();
    m_pUpgradeManifest.reset();
    ShutdownGdiPlus();
    CPluginDeviceConfigMgr::Release();
    CLogWriter::ReleaseInstance();
    return 0;
}

void CTarnvikApp::ExecProgram(const QString& program) {
    // The same process becomes the program again, without arguments.
    const QByteArray path = QFile::encodeName(program);
    char* const argv[] = {const_cast<char*>(path.constData()), nullptr};
    // Returns only on failure. The message is then printed and the process ends normally with its
    // exit code.
    execv(path.constData(), argv);
    std::fprintf(stderr, "tarnvik: restart failed: %s\n", std::strerror(errno));
}

bool CTarnvikApp::eventFilter(QObject* watched, QEvent* event) {
    // An open configuration plug-in sees each key first, once, at the focused window; non-zero consumes it.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const QWidget* focus = QApplication::focusWidget();
        // Qt offers an unhandled key to the focused widget and then to its parents, and each offer
        // passes this filter. Testing for the focused widget lets the plug-in see the key once;
        // with no focus, the receiving widget counts.
        if (watched->isWidgetType() && (focus == nullptr || watched == focus)) {
            MSG message = CPluginDeviceConfigMgr::KeyMessageOf(*static_cast<QKeyEvent*>(event));
            if (CPluginDeviceConfigMgr::Instance()->PreTranslateMessage(&message) != 0) return true;
        }
    }
    switch (event->type()) {
        case QEvent::KeyRelease:
            // Input time moves on release, so a key held down counts once it is let go. Of the
            // mouse buttons, only left and right count.
            TouchInputTime();
            break;
        case QEvent::MouseButtonRelease: {
            const auto button = static_cast<QMouseEvent*>(event)->button();
            if (button == Qt::LeftButton || button == Qt::RightButton) TouchInputTime();
            break;
        }
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_F1) return true;
            // Esc and Return leave full screen; the key then goes on to the focused window as an ordinary key.
            const bool leaveKey = key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
            const QWidget* focus = QApplication::focusWidget();
            const bool target = watched->isWidgetType() && (focus == nullptr || watched == focus);
            // The target test matters here: a key passed on to parent widgets would toggle again
            // and bring full screen back.
            if (leaveKey && target && g_LayoutMgr.IsFullScreen() && m_pMainWnd != nullptr)
                m_pMainWnd->ToggleFullScreen();
            // Asked for each receiver, not only the focused one, because an unused key climbs from
            // the focused child to its dialog, and that is where QDialog would close.
            if (leaveKey && DropsLeaveKeys(watched, key)) return true;
            break;
        }
        case QEvent::Hide:
            // The main window hidden after it was shown: the modal run of the main window ends.
            if (watched == m_pMainWnd && m_pMainWnd->IsLoggedIn()) QCoreApplication::exit(0);
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

// Zero is a cancel and only signals the main window. Any other value starts the user's session,
// and SetLoginUserServer must have been called before that, because the recording root is built
// from the user and server stored there.
void CTarnvikApp::AfterLogin(int ok) {
    if (ok == 0) {
        if (m_pMainWnd != nullptr) m_pMainWnd->SetLoginEvent(0);
        return;
    }
    const shell::AppLibraries& libs = shell::Libs();
    const std::u16string language = m_languageFolder.toStdU16String();
    libs.mapInitLanguage(language.c_str());
    libs.mapInitialize();
    libs.mapLoadSkin(0);
    // Live video asks the user server of this login for its media servers; the streams report to the device
    // tree pane.
    if (libs.streamoraInitialize) libs.streamoraInitialize(0);
    if (libs.streamoraConnect) libs.streamoraConnect();
    ConnectVideoToPanes();
    const QString root = RecordingRoot();
    // The temporary UTF-16 copy of the root lives until this call ends, which is as long as its
    // pointer may be used.
    libs.archivraInitialize(libs.streamoraDecHandle(0), root.toStdU16String().c_str(), 0, 0, 0);
    libs.archivraSetLanguage(language.c_str());
    g_ConfigLumivoINI.LoadMapSettings();
    g_ConfigLumivoINI.LoadViewSettings();
    g_ConfigLumivoINI.LoadStreamModes();
    g_ConfigLumivoINI.LoadGeneral();
    g_ConfigLumivoINI.LoadVideoCover();
    g_FileGPS.InitFolder();
    libs.framixSetDDrawParam(libs.streamoraDecHandle(0), g_ConfigLumivoINI.GetDDrawRGB16());
}

// Valid once the login's user and server are stored. The result ends in a slash, so file names can
// be appended directly.
QString CTarnvikApp::RecordingRoot() const {
    // The recording root lies in the data root, one safe folder per user and server.
    return g_MgrConfig.GetRootDir() + CMgrConfig::UserFolderName(m_strLoginUser, m_strLoginServer) + u'/';
}

// Reads the current services, replaces the two pane entries and writes the set back, so entries
// installed earlier survive. The lambdas hold window handles and not pane pointers, so calling
// them touches no widget; a missing pane yields a null handle.
void CTarnvikApp::ConnectVideoToPanes() {
    VideoServices services = GetVideoServices();
    CDlgPaneDev* pane = m_pMainWnd != nullptr ? m_pMainWnd->GetPaneDev() : nullptr;
    CDlgPaneEvent* events = m_pMainWnd != nullptr ? m_pMainWnd->GetPaneEvent() : nullptr;
    // Taken here on the UI thread; a post to them after a pane has gone simply fails.
    HWND paneWindow = pane != nullptr ? platform::ui::HwndOf(pane) : nullptr;
    HWND eventWindow = events != nullptr ? platform::ui::HwndOf(events) : nullptr;
    services.devTreePane = [paneWindow] { return paneWindow; };
    services.eventPane = [eventWindow] { return eventWindow; };
    SetVideoServices(std::move(services));
}

void CTarnvikApp::TouchInputTime() {
    m_dwLastInputTick.store(GetTickCount());
}

// Blocks until the tip closes and returns its result. The callback lets the tip renew the last
// input time while it is open.
int CTarnvikApp::ShowTip(int nMode, int nParam, int nContext, const QString& text1, const QString& text2) {
    CDlgCountdownTip tip(nullptr);
    if (tip.objectName().isEmpty()) tip.setObjectName(QStringLiteral("IDD_DLG_COUNTDOWN_TIP"));
    tip.SetMode(nMode);
    tip.SetParam(nParam);
    tip.SetContext(nContext);
    tip.SetText1(text1);
    tip.SetText2(text2);
    tip.SetTouchInput([this] { TouchInputTime(); });
    return tip.DoModal();
}

void CTarnvikApp::SetMainWindowUser(const QString& user) {
    if (m_pMainWnd != nullptr) m_pMainWnd->SetUserName(user);
}

// Null until the main window and its inner dialog both exist, and again once the main window is on
// its way out.
HWND CTarnvikApp::MainPane() {
    if (m_pMainWnd == nullptr || m_pMainWnd->GetDlgMain() == nullptr) return nullptr;
    return platform::ui::HwndOf(m_pMainWnd->GetDlgMain());
}

void CTarnvikApp::SetLoginUserServer(const QString& user, const QString& server) {
    m_strLoginUser = user;
    m_strLoginServer = server;
}

void CTarnvikApp::SetMainWndServer(const QString& server, int port) {
    if (m_pMainWnd != nullptr) m_pMainWnd->SetLoginServer(server, port);
}

// Returns a copy made under the lock, so a caller keeps one consistent state even if the loader's
// thread stores a new one meanwhile.
model::SvrAppInfo CTarnvikApp::AppInfo() const {
    std::lock_guard<std::mutex> lock(m_appInfoLock);
    return m_AppInfo;
}

void CTarnvikApp::SetAppInfo(const model::SvrAppInfo& info) {
    std::lock_guard<std::mutex> lock(m_appInfoLock);
    m_AppInfo = info;
}

QString CTarnvikApp::GetWebUrl() {
    return g_LoginSvrInfo.GetWebUrl();
}

int CTarnvikApp::GetWebPort() {
    return AppInfo().I32(model::app::kWebPort);
}

// Works from one snapshot of the application information. The parts join as web address, page
// path, "?lang=" and the language folder, for example "?lang=english" at the end. The cut keeps
// the first 259 characters, so an address that is too long loses its language part first.
QString CTarnvikApp::BuildAppInfoUrl() {
    constexpr size_t kPagePath = 168;
    constexpr size_t kPagePathSize = 128;
    const model::SvrAppInfo info = AppInfo();
    const std::string_view path = info.Text(kPagePath, kPagePathSize);
    const QString page = QString::fromStdU16String(platform::AnsiToUtf16(path));
    const QString url = GetWebUrl() + page + QStringLiteral("?lang=") + m_languageFolder;
    return url.left(259);  // the prompt's address buffer holds 259 characters and the terminator
}

// The ready flag is not set back once it is 1, so the pointer test is what makes the answer false
// during shut-down.
bool CTarnvikApp::IsMainWndReady() {
    return m_pMainWnd != nullptr && m_bMainWndReady.load() != 0;
}

void CTarnvikApp::SignalLoginEvent(int which) {
    if (m_pMainWnd == nullptr) return;
    m_pMainWnd->SetLoginEvent(which);
}

bool CTarnvikApp::HasMyMap() {
    return g_SvrConfig.IsMapObjectsEnabled() != 0;
}

QString CTarnvikApp::UpdaterPath() {
    return GetAppDir() + QStringLiteral("Upgrade/Upgrade");
}

// The same client bit decides in InitInstance whether the HTTP plug-in is loaded.
bool CTarnvikApp::IsKembEnabled() {
    return g_VersionsMgr.IsClientBit15() != 0;
}

int CTarnvikApp::GetClientVersion() const {
    return m_pUpgradeManifest ? VersionNumber(m_pUpgradeManifest->GetProduct().version) : 0;
}

// Reading stops at the first character that is not a digit, so "7.2" and "7.9" both give 7 and
// compare as equal.
int CTarnvikApp::VersionNumber(const std::string& text) {
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

// Creates the last level only: the parent must exist, or the result is FALSE. A plain file of the
// same name also gives FALSE, since mkdir cannot replace it.
BOOL CTarnvikApp::EnsureFolder(const QString& path) {
    if (QFileInfo(path).isDir()) return TRUE;
    return QDir().mkdir(path) ? TRUE : FALSE;
}
