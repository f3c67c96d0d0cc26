// The application object: start-up and shut-down order with the libraries recorded, the restart after
// shut-down, the upgrade notes' address and the manifest's version.

#include "app/TarnvikApp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "LoginTestSupport.h"
#include "PlatSim.h"
#include "app/AppLibraries.h"
#include "controls/ControlsEnv.h"
#include "controls/DlgMsgTip.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/FileUtil.h"
#include "foundation/Language.h"
#include "foundation/LogWriter.h"
#include "foundation/UpgradeManifest.h"
#include "frame/KestovaDlg.h"
#include "login/LoginLayout.h"
#include "model/LoginSvrInfo.h"
#include "model/MgrConfig.h"
#include "platform/Paths.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/Window.h"
#include "settings/SettingsWindows.h"

namespace {

// Library calls recorded by name, doing nothing.
shell::AppLibraries Recording(std::vector<std::string>* calls) {
    shell::AppLibraries l;
    // The lambdas below copy this helper and with it the pointer, so the caller's vector must
    // outlive the table returned.
    const auto note = [calls](const char* name) { calls->push_back(name); };
    l.linkaraInitialize = [=](int) {
        note("LINKARA_Initialize");
        return 0;
    };
    l.linkaraUnInitialize = [=] {
        note("LINKARA_UnInitialize");
        return 0;
    };
    l.mcStartWork = [=] {
        note("LINKARA_MCStartWork");
        return 0;
    };
    l.mcStopWork = [=] {
        note("LINKARA_MCStopWork");
        return 0;
    };
    l.regLoginMsg = [=](void* user, shell::LoginMsgProc) {
        // A null user gets a name of its own, so that the expected lists can tell taking the
        // callback back from setting it.
        note(user ? "LINKARA_RegLoginMsg" : "LINKARA_RegLoginMsg(null)");
        return 0;
    };
    l.loginDirSvr = [=](const char*, unsigned short, const char*, const char*, const char*, int) {
        note("LINKARA_LoginDirSvr");
        return 0;
    };
    l.logoutDirSvr = [=] {
        note("LINKARA_LogoutDirSvr");
        return 0;
    };
    // Answers a fixed 2 and is not recorded; neither is streamoraDecHandle. Calls to these two
    // therefore do not appear in the expected lists.
    l.getSvrVersion = [=] { return 2; };
    l.framixDecHandle = [=]() -> void* {
        // The handle returned is null, yet the start-up sequence expected below still goes on to
        // the water call.
        note("FRAMIX_GetDecHandle");
        return nullptr;
    };
    l.framixSetWater = [=](void*, int) { note("FRAMIX_SetWaterEable"); };
    l.framixSetDDrawParam = [=](void*, int) {
        note("FRAMIX_SetDDrawParam");
        return 0;
    };
    l.streamoraDecHandle = [=](int) -> void* { return nullptr; };
    l.mapInitialize = [=] {
        note("MAP_Initialize");
        return 0;
    };
    l.mapInitLanguage = [=](const char16_t*) {
        note("MAP_InitLangague");
        return 0;
    };
    l.mapLoadSkin = [=](int) {
        note("MAP_LoadSkin");
        return 0;
    };
    l.mapUnInitialize = [=] {
        note("MAP_UnInitialize");
        return 0;
    };
    l.archivraInitialize = [=](void*, const char16_t*, int, int, int) {
        note("ARCHIVRA_Initialize");
        return 0;
    };
    l.archivraSetLanguage = [=](const char16_t*) {
        note("ARCHIVRA_SetLanguage");
        return 0;
    };
    l.archivraUnInitialize = [=] {
        note("ARCHIVRA_UnInitialize");
        return 0;
    };
    return l;
}

// A run of the program that went wrong ends after this instead of waiting for ever: the login window is
// left by its Exit button, so InitInstance returns and the test fails on what it checks.
constexpr qint64 kRunLimitMs = 60000;

// The login window while it shows.
QWidget* LoginWindow() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->objectName() == QLatin1String("IDD_DLG_LOGIN")) return window;
    return nullptr;
}

void LeaveLogin() {
    // Without a visible login window this does nothing, so a timer may call it at any moment,
    // before the window is up or after it has gone.
    if (QWidget* login = LoginWindow())
        static_cast<QAbstractButton*>(platform::ui::GetDlgItem(login, shell::login_id::kExit))->click();
}

class ShownWindows : public QObject {
public:
    QStringList shown;
    // Installed on the application object, the filter sees the events of all its objects. It notes
    // top-level widgets alone, by object name, and returns false so that every event still reaches
    // its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            shown << watched->objectName();
        return false;
    }
};

}  // namespace

TEST(TarnvikApp, CancelledLoginRunsStartAndShutDownInOrderShowsNoMainWindowAndRestartsAfterwards) {
    std::vector<std::string> calls;
    // The table is replaced before the application object exists and put back after its block has
    // ended, so nothing the object does on its way out reaches the real libraries.
    shell::SetAppLibraries(Recording(&calls));
    ShownWindows windows;
    qApp->installEventFilter(&windows);
    QStringList log;
    {
        CTarnvikApp app;
        app.m_bRestartOnExit = 1;
        // Takes the place of the real restart, so no second program is launched. Writing to the
        // same vector as the library calls shows where the restart falls among them.
        app.m_restart = [&](const QString& program) {
            calls.push_back("restart");
            EXPECT_EQ(program, QCoreApplication::applicationFilePath());
        };
        // The operator leaves the login window as soon as it is up.
        QTimer leave;
        // InitInstance does not return while the login window is open, so the exit click has to
        // come from a timer within its event loop. Ticks before the window appears have no effect.
        QObject::connect(&leave, &QTimer::timeout, &LeaveLogin);
        leave.start(20);
        EXPECT_EQ(app.InitInstance(), FALSE);
        leave.stop();
        QFile file(CLogWriter::GetInstance()->GetCurrentFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        log = QString::fromUtf8(file.readAll()).split(u'\n');
        app.RunExit();
        app.AfterExit();
    }
    qApp->removeEventFilter(&windows);
    shell::SetAppLibraries(shell::RealAppLibraries());

    // No LINKARA_LoginDirSvr appears, as the operator never logged in. ARCHIVRA_UnInitialize comes
    // although ARCHIVRA_Initialize did not: shut-down makes that call either way. The restart
    // stands last, after the final library has stopped. The names are the strings Recording notes,
    // so their spelling must match.
    const std::vector<std::string> expected = {"LINKARA_Initialize",
                                               "LINKARA_MCStartWork",
                                               "FRAMIX_GetDecHandle",
                                               "FRAMIX_SetWaterEable",
                                               "MAP_Initialize",
                                               "MAP_InitLangague",
                                               "LINKARA_RegLoginMsg(null)",  // the login window goes
                                               "ARCHIVRA_UnInitialize",
                                               "MAP_UnInitialize",
                                               "LINKARA_MCStopWork",
                                               "LINKARA_UnInitialize",
                                               "restart"};
    EXPECT_EQ(calls, expected);
    EXPECT_FALSE(windows.shown.contains(QStringLiteral("IDD_KESTOVA_DIALOG"))) << windows.shown.join(',').toStdString();
    EXPECT_TRUE(windows.shown.contains(QStringLiteral("IDD_DLG_LOGIN")));
    // The counter moves on only at a line ending in the number it waits for, so it finds steps 0
    // to 8 in rising order and skips other lines. With step 4 missing it would stay at 4; reaching
    // 9 means all nine were logged.
    int next = 0;
    for (const QString& line : log) {
        if (line.trimmed().endsWith(QStringLiteral("CTarnvikApp::InitInstance()  %1").arg(next))) ++next;
    }
    EXPECT_EQ(next, 9) << log.join('\n').toStdString();
}

TEST(TarnvikApp, UpgradeNotesAddressIsTheWebAddressThePagePathAndTheLanguageBounded) {
    CTarnvikApp app;
    model::SvrAppInfo info;
    info.SetI32(model::app::kWebPort, 8088);
    info.SetText(model::app::kWebHost, 160, "127.0.0.1");
    info.SetText(168, 128, "upgrade/notes.html");
    g_LoginSvrInfo.SetAppInfo(info);
    // The information is handed over twice, to the global and to the application object; a change
    // to one copy alone would leave the two different.
    app.SetAppInfo(info);
    EXPECT_EQ(app.BuildAppInfoUrl().left(48), QStringLiteral("http://127.0.0.1:8088/upgrade/notes.html?lang="));
    EXPECT_EQ(app.GetWebPort(), 8088);
    // 127 characters leave one byte of the 128 for the terminator.
    info.SetText(168, 128, std::string(127, 'p'));
    info.SetText(model::app::kWebHost, 160, std::string(150, 'h'));
    g_LoginSvrInfo.SetAppInfo(info);
    app.SetAppInfo(info);
    // The parts add up to 7 + 150 + 5 + 1 + 127 + 6 = 296 characters before the language is added,
    // so a length of 259 proves that the address is cut rather than allowed to grow.
    EXPECT_EQ(app.BuildAppInfoUrl().size(), 259);
    // Later tests share this global, so it is left empty rather than with the overlong texts.
    g_LoginSvrInfo.SetAppInfo(model::SvrAppInfo());
}

TEST(TarnvikApp, ShippedManifestVersionIsThePlatformsPublishedOne) {
    CUpgradeManifest manifest;
    manifest.Load(GetAppDir());
    // The manifest and the simulator's constant hold the same version in two places. Raising one
    // without the other fails here.
    EXPECT_EQ(CTarnvikApp::VersionNumber(manifest.GetProduct().version), platsim::kShippedClientVersion);
    // The leading whole number counts: a space before it is skipped and reading stops at the
    // point, so " 7.2" gives 7. Text without a number gives 0.
    for (const auto& [text, value] :
         std::vector<std::pair<std::string, int>>{{"100", 100}, {" 7.2", 7}, {"x", 0}, {"", 0}})
        EXPECT_EQ(CTarnvikApp::VersionNumber(text), value) << text;
}

TEST(TarnvikApp, RecordingRootLiesInTheDataRootWhateverTheUserAndServer) {
    std::vector<std::string> calls;
    shell::AppLibraries libs = Recording(&calls);
    std::u16string root;
    // This replacement keeps the path and notes nothing, which is why ARCHIVRA_Initialize is
    // missing from the calls expected below. Assigning to the string copies the text, so it
    // outlasts the call.
    libs.archivraInitialize = [&](void*, const char16_t* path, int, int, int) {
        root = path;
        return 0;
    };
    shell::SetAppLibraries(libs);
    {
        CTarnvikApp app;
        // Both names carry path separators, and the user's would climb two folders up if it were
        // joined to the root unchanged.
        app.SetLoginUserServer(QStringLiteral("../../etc"), QStringLiteral("a/b:c"));
        // Called without InitInstance before it, so the recorded calls are those of the
        // after-login work alone.
        app.AfterLogin(1);
    }
    shell::SetAppLibraries(shell::RealAppLibraries());
    const QString path = QString::fromStdU16String(root);
    EXPECT_TRUE(platform::IsInsideFolder(g_MgrConfig.GetRootDir().toStdString(), path.toStdString()))
        << path.toStdString();
    // The expected folder comes from the same UserFolderName function, so this line checks how the
    // parts are joined, closing slash included; that the result stays inside the root is the check
    // before it.
    EXPECT_EQ(path, g_MgrConfig.GetRootDir() + CMgrConfig::UserFolderName("../../etc", "a/b:c") + u'/');
    EXPECT_EQ(calls, (std::vector<std::string>{"MAP_InitLangague", "MAP_Initialize", "MAP_LoadSkin",
                                               "ARCHIVRA_SetLanguage", "FRAMIX_SetDDrawParam"}));
}

namespace {

// The real libraries, each call recorded by name first.
template <typename R, typename... A>
std::function<R(A...)> Noted(std::vector<std::string>* calls, std::string name, std::function<R(A...)> real) {
    // The name is noted before the real call, so the list gives the order in which calls begin.
    // The closure owns copies of the name and the function but only points to the vector, which
    // must outlive it.
    return [calls, name, real](A... args) {
        calls->push_back(name);
        return real(args...);
    };
}

}  // namespace

TEST(TarnvikApp, LoginShowsTheMainWindowAndClosingItStopsTheLibrariesInOrder) {
    logintest::CSim sim;
    // Set before the application object is built, so that the login goes to this simulator's port.
    g_ConfigLumivoINI.SetDirPort(sim.Port());
    std::vector<std::string> calls;
    shell::AppLibraries real = shell::RealAppLibraries();
    // Starts as a copy of the real table, so entries not replaced below still work but leave no
    // trace: the decoder handle, the login callback and the logout are among those and do not
    // appear in the expected list.
    shell::AppLibraries l = real;
    l.linkaraInitialize = Noted(&calls, "LINKARA_Initialize", real.linkaraInitialize);
    l.linkaraUnInitialize = Noted(&calls, "LINKARA_UnInitialize", real.linkaraUnInitialize);
    l.mcStartWork = Noted(&calls, "LINKARA_MCStartWork", real.mcStartWork);
    l.mcStopWork = Noted(&calls, "LINKARA_MCStopWork", real.mcStopWork);
    l.loginDirSvr = Noted(&calls, "LINKARA_LoginDirSvr", real.loginDirSvr);
    l.framixSetWater = Noted(&calls, "FRAMIX_SetWaterEable", real.framixSetWater);
    l.framixSetDDrawParam = Noted(&calls, "FRAMIX_SetDDrawParam", real.framixSetDDrawParam);
    l.mapInitialize = Noted(&calls, "MAP_Initialize", real.mapInitialize);
    l.mapInitLanguage = Noted(&calls, "MAP_InitLangague", real.mapInitLanguage);
    l.mapLoadSkin = Noted(&calls, "MAP_LoadSkin", real.mapLoadSkin);
    l.mapUnInitialize = Noted(&calls, "MAP_UnInitialize", real.mapUnInitialize);
    l.archivraInitialize = Noted(&calls, "ARCHIVRA_Initialize", real.archivraInitialize);
    l.archivraSetLanguage = Noted(&calls, "ARCHIVRA_SetLanguage", real.archivraSetLanguage);
    l.archivraUnInitialize = Noted(&calls, "ARCHIVRA_UnInitialize", real.archivraUnInitialize);
    shell::SetAppLibraries(l);
    logintest::Recorder recorder;  // a failure's message tip is recorded, not left open waiting for an answer
    bool shown = false;
    {
        CTarnvikApp app;
        QElapsedTimer clock;
        clock.start();
        QTimer driver;
        // InitInstance blocks through the login and the main window, so the operator is played by
        // this timer. Each tick looks at what is on screen and does the step that fits, which
        // makes the order of the windows' appearance enough to drive the run.
        QObject::connect(&driver, &QTimer::timeout, [&] {
            // A message tip means that something went wrong and the clock bounds a run that hangs;
            // either way the login is left, and the checks after the block fail.
            if (!recorder.tips.isEmpty() || clock.elapsed() > kRunLimitMs) {
                LeaveLogin();
                return;
            }
            // A tick that finds the window or its button 1 disabled leaves the fields alone and
            // tries again 50 ms later.
            if (QWidget* login = LoginWindow();
                login != nullptr && login->isEnabled() && platform::ui::GetDlgItem(login, 1)->isEnabled()) {
                static_cast<QComboBox*>(platform::ui::GetDlgItem(login, 1384))->setEditText("demo");
                static_cast<QLineEdit*>(platform::ui::GetDlgItem(login, 1013))->setText("demo");
                static_cast<QComboBox*>(platform::ui::GetDlgItem(login, 1096))->setEditText("127.0.0.1");
                // The button is clicked only while it carries this text, so a tick that finds it
                // with another caption does not trigger whatever it stands for then.
                if (static_cast<QAbstractButton*>(platform::ui::GetDlgItem(login, 1))->text() == CLanguage::Text(10103))
                    static_cast<QAbstractButton*>(platform::ui::GetDlgItem(login, 1))->click();
            }
            // The flag lets the close message go out once, though the window may still be visible
            // at the next tick. PostMessage queues it, so the window closes after this callback
            // has returned and not within it.
            if (app.MainWnd() != nullptr && app.MainWnd()->isVisible() && !shown) {
                shown = true;
                PostMessage(platform::ui::HwndOf(app.MainWnd()), WM_CLOSE, 0, 0);
            }
        });
        driver.start(50);
        app.InitInstance();
        driver.stop();
        // Without AfterExit no restart can follow, and the list ends with the last library.
        app.RunExit();
    }
    shell::SetAppLibraries(real);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(recorder.tips.isEmpty()) << recorder.tips.join(';').toStdString();
    // MAP_Initialize and MAP_InitLangague each come twice and in opposite order: before the login
    // the map is initialised first, after it the language is set first. The four stops are in the
    // same order as after a cancelled login.
    const std::vector<std::string> expected = {"LINKARA_Initialize", "LINKARA_MCStartWork", "FRAMIX_SetWaterEable",
                                               "MAP_Initialize", "MAP_InitLangague", "LINKARA_LoginDirSvr",
                                               // after-login work
                                               "MAP_InitLangague", "MAP_Initialize", "MAP_LoadSkin",
                                               "ARCHIVRA_Initialize", "ARCHIVRA_SetLanguage", "FRAMIX_SetDDrawParam",
                                               // step 12
                                               "ARCHIVRA_UnInitialize", "MAP_UnInitialize", "LINKARA_MCStopWork",
                                               "LINKARA_UnInitialize"};
    EXPECT_EQ(calls, expected);
}

TEST(TarnvikApp, EscapeAndReturnCloseNoDialogWhileTheMessageTipsStillAnswerThem) {
    CTarnvikApp app;
    // The application object itself is the filter under test, so InitInstance is not needed. It
    // stays installed for the question tip at the end as well.
    qApp->installEventFilter(&app);
    struct Seen {
        QString dialog;
        bool openAfterKeys = false;
        // Stays empty when no usable edit is found, so the comparison with "typed" fails instead
        // of passing unnoticed.
        QString kept;
    };
    std::vector<Seen> seen;
    // The password prompt and the settings popup open as their commands open them; in each, text typed into the
    // focused edit survives Esc and Return, and the dialog stays.
    for (void (*open)() : {&OpenPasswordWindow, &OpenSystemSetWindow}) {
        QTimer driver;
        // Started before the dialog opens, as the opening call may not return until the dialog is
        // closed. The timer waits through ticks without a visible modal dialog.
        QObject::connect(&driver, &QTimer::timeout, [&seen, &driver] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible()) return;
            // Stopped before the keys are sent, so that no further tick can start the same steps
            // again while the dialog handles them.
            driver.stop();
            QLineEdit* edit = nullptr;
            for (QLineEdit* e : dialog->findChildren<QLineEdit*>())
                if (edit == nullptr && e->isVisible() && e->isEnabled()) edit = e;
            Seen s{dialog->objectName(), false, {}};
            if (edit != nullptr) {
                // A widget gets the keyboard focus only in the active window, so the dialog is
                // activated before the edit is focused.
                QApplication::setActiveWindow(dialog);
                edit->setFocus();
                edit->setText(QStringLiteral("typed"));
                // Key_Return and Key_Enter are different keys, the second being the one on the
                // number pad. Escape then goes to the dialog directly as well, so the path that
                // does not pass through the edit is covered.
                for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(edit, key);
                QTest::keyClick(dialog, Qt::Key_Escape);
                s.kept = edit->text();
            }
            s.openAfterKeys = dialog->isVisible();
            seen.push_back(s);
            // The keys must not close the dialog, so the test ends it itself and lets the opening
            // call finish.
            dialog->done(IDCANCEL);
        });
        driver.start(20);
        open();
        // The timer is local to this round, so the round may not end before it has fired and the
        // dialog has gone.
        ASSERT_TRUE(logintest::WaitFor(
            [&] { return !driver.isActive() && QApplication::activeModalWidget() == nullptr; }, 5000))
            << seen.size();
    }
    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& s : seen) {
        EXPECT_TRUE(s.openAfterKeys) << s.dialog.toStdString();
        EXPECT_EQ(s.kept, QStringLiteral("typed")) << s.dialog.toStdString();
    }

    // A question tip: Esc still answers Cancel.
    QTimer escape;
    QObject::connect(&escape, &QTimer::timeout, [&escape] {
        if (auto* tip = qobject_cast<CDlgMsgTip*>(QApplication::activeModalWidget())) {
            escape.stop();
            // The key goes where a real one would, to the focused widget, or to the tip itself
            // when nothing has the focus.
            QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : tip, Qt::Key_Escape);
        }
    });
    escape.start(20);
    // The call returns once the tip is answered, so the timer above has to press the key from
    // inside it.
    EXPECT_EQ(controls::ShowMsgTip(1, QStringLiteral("Go on?")), IDCANCEL);
    qApp->removeEventFilter(&app);
}
