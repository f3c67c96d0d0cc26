// The login window against the simulated platform on loopback, with linkara and the loader real and the
// application object replaced by a recording host.

#include "login/DlgLogin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include "LoginTestSupport.h"
#include "TempDir.h"
#include "controls/GuiCheckBox.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/FileUtil.h"
#include "foundation/Language.h"
#include "foundation/VersionsMgr.h"
#include "linkara/linkara.h"
#include "app/AppLibraries.h"
#include "login/DlgUgrade.h"
#include "login/LoginStore.h"
#include "model/LoadThreadLinkara.h"
#include "model/VehicleBaseMgr.h"
#include "platform/AppProfile.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"

using logintest::WaitFor;
using namespace shell::login_id;

namespace {

QString Text(uint32_t id) {
    return CLanguage::Text(id);
}

// Shared ground of the login tests: linkara runs once for the whole suite, while each test gets
// its own simulated platform, recording host and tip recorder. A test calls Open, Fill and Click
// in that order, then waits for a state or a tip, because the answers arrive through the event
// loop after the click has returned.
class DlgLoginTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        CLanguage::GetInstance()->SetLangFile(GetAppDir() + QStringLiteral("Language/english"));
        // The loader gets its linkara calls before linkara is initialised and its work started;
        // TearDownTestSuite undoes the last two in reverse order.
        model::SetLoadThreadNetCalls(model::LinkaraLoadThreadNetCalls());
        LINKARA_Initialize(0);
        LINKARA_MCStartWork();
    }
    static void TearDownTestSuite() {
        LINKARA_MCStopWork();
        LINKARA_UnInitialize();
    }

    // Stored logins, servers and users outlive a test, so they are deleted here together with the
    // auto-login flag; otherwise a user remembered by one test would appear in the next one's
    // window. Local version 100 is the baseline of the version tests, which let the platform
    // report 101 or 99.
    void SetUp() override {
        platform::AppProfile::DeleteSection(shell::CLoginStore::kLoginSection);
        platform::AppProfile::DeleteSection(shell::CLoginStore::kServerSection);
        platform::AppProfile::DeleteSection(shell::CLoginStore::kUserSection);
        g_ConfigLumivoINI.SetAutoLogin(0);
        host.localVersion = 100;
        host.webPort = sim.Sim().Http().Port();
        host.webUrl = QStringLiteral("http://127.0.0.1:%1/").arg(host.webPort);
        host.notesUrl = host.webUrl + QStringLiteral("upgrade/notes.html?lang=english");
    }

    // Destroys the window while host, whose address it was given, is still alive.
    void TearDown() override { dlg.reset(); }

    // Opens the window as the login run does (the first timer tick included) with the platform's port.
    void Open(unsigned short port) {
        // The port is stored before the window is constructed, so the window already finds this
        // test's platform.
        g_ConfigLumivoINI.SetDirPort(port);
        // When a test calls Open again, the new window is constructed before the assignment
        // destroys the previous one.
        dlg = std::make_unique<CDlgLogin>(&host);
        dlg->show();
        // The condition never holds, so this simply lets 50 ms pass.
        WaitFor([] { return false; }, 50);
    }
    void Fill(const QString& user, const QString& password, const QString& server = QStringLiteral("127.0.0.1")) {
        static_cast<QComboBox*>(dlg->Item(kUser))->setEditText(user);
        static_cast<QLineEdit*>(dlg->Item(kPassword))->setText(password);
        static_cast<QComboBox*>(dlg->Item(kServer))->setEditText(server);
    }
    void Click(int id) { static_cast<QAbstractButton*>(dlg->Item(id))->click(); }
    QString LoginCaption() const { return static_cast<QAbstractButton*>(dlg->Item(kLogin))->text(); }
    bool Ended() const { return dlg->isHidden(); }
    // The load steps without "a request was opened" (1).
    std::vector<int> Steps() const {
        std::vector<int> steps;
        for (int step : dlg->StepsSeen())
            if (step != 1) steps.push_back(step);
        return steps;
    }
    // Answers the upgrade prompt with button id once it is up (it runs modally inside the login window).
    void AnswerUpgradePrompt(int id) {
        auto* timer = new QTimer(dlg.get());
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, id] {
            auto* prompt = qobject_cast<CDlgUgrade*>(QApplication::activeModalWidget());
            if (prompt == nullptr) return;
            // Copied now, since the prompt may be gone by the time the test compares the address.
            promptAddress = prompt->PageAddress();
            // Stopped before the click, so that events handled while the prompt closes can't bring
            // a second answer.
            timer->stop();
            static_cast<QAbstractButton*>(platform::ui::GetDlgItem(prompt, id))->click();
        });
        timer->start(20);
    }

    logintest::CSim sim;
    logintest::CTestLoginHost host;
    logintest::Recorder recorder;
    // Declared after sim, host and recorder, so it is destroyed before them even without TearDown.
    std::unique_ptr<CDlgLogin> dlg;
    QString promptAddress;
};

TEST_F(DlgLoginTest, RefusalsOfThePlatformShowTheirTextsAndGoBackToIdle) {
    // Each user name makes the simulated platform refuse in its own way, and text is the id of the
    // message expected for it. Only demo is refused for its password; the others fail by name.
    const struct {
        const char* user;
        const char* password;
        uint32_t text;
    } cases[] = {{"nobody", "x", 10118}, {"demo", "wrong", 10119}, {"refused6", "x", 10132}, {"refused9", "x", 50008}};
    Open(sim.Port());
    for (const auto& c : cases) {
        // Cleared for each case, so that the comparison below also proves that this attempt gave
        // exactly one tip.
        recorder.tips.clear();
        Fill(c.user, c.password);
        Click(kLogin);
        // Checked without waiting: the click itself changes state and caption, and the refusal
        // comes later.
        EXPECT_EQ(dlg->GetState(), CDlgLogin::State::LoggingIn);
        EXPECT_EQ(LoginCaption(), Text(10003));
        ASSERT_TRUE(WaitFor([&] { return !recorder.tips.isEmpty(); })) << c.user;
        EXPECT_EQ(recorder.tips, QStringList{Text(c.text)}) << c.user;
        EXPECT_EQ(dlg->GetState(), CDlgLogin::State::Idle);
        EXPECT_EQ(LoginCaption(), Text(10103));
        EXPECT_TRUE(dlg->Item(kUser)->isEnabled());
        if (std::string(c.user) == "nobody") {
            EXPECT_EQ(dlg->focusWidget(), dlg->Item(kUser));
        }
    }
    // None of the refused logins may reach the host's step after login.
    EXPECT_TRUE(host.afterLogin.empty());
}

TEST_F(DlgLoginTest, EveryLoginCodeWhileLoggingIn) {
    // A silent platform: no code arrives by itself, each is posted as linkara's callback posts it.
    sim.Sim().Directory().SetSilent(true, true);
    Open(sim.Port());
    // Several codes share a text: 1, 7, 11 and 12 give 10120, while 3 and 6 give 10118. Code 2 is
    // the one that leaves the login running.
    const struct {
        int code;
        uint32_t text;  // 0: no failure
    } cases[] = {{1, 10120}, {2, 0},     {3, 10118}, {4, 10119},  {5, 10122},  {6, 10118},
                 {7, 10120}, {8, 10131}, {9, 10132}, {10, 50008}, {11, 10120}, {12, 10120}};
    for (const auto& c : cases) {
        recorder.tips.clear();
        Fill("demo", "demo");
        // Code 2 leaves the window in LoggingIn, so the round for code 3 must not click: a click
        // in that state would cancel the attempt instead of starting one.
        if (dlg->GetState() == CDlgLogin::State::Idle) Click(kLogin);
        ASSERT_EQ(dlg->GetState(), CDlgLogin::State::LoggingIn);
        PostMessage(dlg->Hwnd(), WM_LOGIN_STATE, static_cast<WPARAM>(c.code), 0);
        // For code 2 no tip is expected and the wait runs its full 200 ms, giving a wrong tip time
        // to appear. The other codes end the wait as soon as their tip arrives.
        WaitFor([&] { return !recorder.tips.isEmpty(); }, c.text == 0 ? 200 : 5000);
        if (c.text == 0) {
            EXPECT_TRUE(recorder.tips.isEmpty()) << c.code;
            EXPECT_EQ(dlg->GetState(), CDlgLogin::State::LoggingIn) << c.code;
        } else {
            EXPECT_EQ(recorder.tips, QStringList{Text(c.text)}) << c.code;
            EXPECT_EQ(dlg->GetState(), CDlgLogin::State::Idle) << c.code;
        }
    }
}

TEST_F(DlgLoginTest, EmptyUserOrServerIsRefusedBeforeAnyLogin) {
    Open(sim.Port());
    // A user name of blanks counts as empty. The tips are not cleared between the two attempts, so
    // the second comparison expects both texts in order: first the user's, then the server's.
    Fill("  ", "x");
    Click(kLogin);
    EXPECT_EQ(recorder.tips, QStringList{Text(10108)});
    EXPECT_EQ(dlg->focusWidget(), dlg->Item(kUser));
    Fill("demo", "x", " ");
    Click(kLogin);
    EXPECT_EQ(recorder.tips, QStringList({Text(10108), Text(10110)}));
    EXPECT_EQ(dlg->focusWidget(), dlg->Item(kServer));
    EXPECT_EQ(dlg->GetState(), CDlgLogin::State::Idle);
    // The refusals happen in the window itself; the platform has counted no login.
    EXPECT_EQ(sim.Sim().Directory().LoginCount(), 0);
}

TEST_F(DlgLoginTest, ASecondClickCancelsAndALateCodeIsNotDelivered) {
    // With a silent platform the attempt stays open until the second click, so no real answer can
    // end it first.
    sim.Sim().Directory().SetSilent(true, true);
    Open(sim.Port());
    Fill("demo", "demo");
    Click(kLogin);
    ASSERT_EQ(dlg->GetState(), CDlgLogin::State::LoggingIn);
    Click(kLogin);
    EXPECT_EQ(dlg->GetState(), CDlgLogin::State::Idle);
    EXPECT_EQ(LoginCaption(), Text(10103));
    // A success code of the abandoned attempt that was already on its way changes nothing.
    PostMessage(dlg->Hwnd(), WM_LOGIN_STATE, 0, 0);
    WaitFor([] { return false; }, 200);
    EXPECT_EQ(dlg->GetState(), CDlgLogin::State::Idle);
    // No load step was seen, so the late code didn't start the loading either.
    EXPECT_TRUE(dlg->StepsSeen().empty());
    EXPECT_EQ(host.LoginDoneCount(), 0);
}

TEST_F(DlgLoginTest, LoginLoadsInOrderAndHandsOverOnlyWhenTheMainWindowIsReady) {
    // Holds the window in Finishing after loading is complete, so that the steps and the data
    // given to the host can be checked before it closes.
    host.ready = false;
    Open(sim.Port());
    Fill("demo", "demo");
    static_cast<CGuiCheckBox*>(dlg->Item(kRemember))->SetCheck(1);
    Click(kLogin);
    ASSERT_TRUE(WaitFor([&] { return dlg->GetState() == CDlgLogin::State::Finishing; }, 20000))
        << recorder.tips.join(';').toStdString();
    const std::vector<int> steps = Steps();
    // Seven steps once the 1s are filtered out: five in fixed order, then 11 or 14, and 0 as the
    // last.
    ASSERT_EQ(steps.size(), 7u);
    EXPECT_EQ(std::vector<int>(steps.begin(), steps.begin() + 5), (std::vector<int>{3, 12, 4, 5, 7}));
    EXPECT_TRUE(steps[5] == 11 || steps[5] == 14) << steps[5];
    EXPECT_EQ(steps[6], 0);
    EXPECT_EQ(host.LoginDoneCount(), 1);
    EXPECT_EQ(host.afterLogin, std::vector<int>{1});
    EXPECT_EQ(host.loginUser, "demo");
    EXPECT_EQ(host.serverForMain, "127.0.0.1");
    EXPECT_EQ(host.portForMain, sim.Port());
    // The vehicles loaded must match the simulated fleet in number, which shows that the load
    // really filled the manager and didn't just report its steps.
    EXPECT_EQ(g_VehicleBaseMgr.GetVehicleCount(), static_cast<int>(sim.Sim().Fleet().vehicles.size()));

    // Not ready: the window waits.
    WaitFor([] { return false; }, 300);
    EXPECT_FALSE(Ended());
    EXPECT_TRUE(host.signalled.empty());
    host.ready = true;
    ASSERT_TRUE(WaitFor([&] { return Ended(); }, 2000));
    EXPECT_EQ(dlg->result(), IDOK);
    EXPECT_EQ(host.signalled, std::vector<int>{1});

    // A store object of the test's own, so the user is found through what the window saved and not
    // through the window's memory.
    shell::CLoginStore store;
    ASSERT_TRUE(store.Find("demo"));
    EXPECT_EQ(store.Find("demo")->password, QStringLiteral("demo"));
    EXPECT_EQ(g_ConfigLumivoINI.GetLoginName(), "demo");
    EXPECT_TRUE(QFileInfo(dlg->UserFolder()).isDir());
}

TEST_F(DlgLoginTest, LoggingInWithoutRememberRemovesTheRememberedPassword) {
    // Puts a remembered password in place before the window opens, so that there is something for
    // the login to remove.
    shell::CLoginStore().Remember("demo", "127.0.0.1", "demo", true);
    Open(sim.Port());
    EXPECT_EQ(static_cast<QLineEdit*>(dlg->Item(kPassword))->text(), QString()) << "no user in the list yet";
    Fill("demo", "demo");
    static_cast<CGuiCheckBox*>(dlg->Item(kRemember))->SetCheck(0);
    Click(kLogin);
    // Loading is far enough: the entry must be gone once the login has succeeded, without waiting
    // for the load to end.
    ASSERT_TRUE(WaitFor([&] { return dlg->GetState() == CDlgLogin::State::Loading; }));
    EXPECT_FALSE(shell::CLoginStore().Find("demo"));
}

TEST_F(DlgLoginTest, APushWhileLoadingFailsWithItsText) {
    // The unanswered request keeps the load from completing, so the window is still in Loading
    // when the push arrives.
    sim.Sim().UserData().SetSilent(6, 17, true);  // the application information never answers
    Open(sim.Port());
    Fill("demo", "demo");
    Click(kLogin);
    ASSERT_TRUE(WaitFor([&] { return dlg->GetState() == CDlgLogin::State::Loading; }));
    // Push 7 gives the same text, 10120, as login code 7 does while logging in.
    ASSERT_TRUE(sim.Sim().Directory().SendPush(7));
    ASSERT_TRUE(WaitFor([&] { return !recorder.tips.isEmpty(); }));
    EXPECT_EQ(recorder.tips, QStringList{Text(10120)});
    EXPECT_EQ(dlg->GetState(), CDlgLogin::State::Idle);
}

// Adds nothing to the fixture but gives the version tests a suite of their own, for which the
// inherited suite set-up and tear-down run again.
class DlgLoginVersionTest : public DlgLoginTest {};

TEST_F(DlgLoginVersionTest, NewerPlatformVersionPromptsAndUpgradeStartsTheUpdater) {
    testsupport::TempDir folder;
    host.updater = QString::fromStdString((folder / "Upgrade").string());
    // Opening for writing creates an empty file, which is enough for the updater to count as
    // present. The start itself is only recorded in recorder.opened.
    QFile(host.updater).open(QIODevice::WriteOnly);
    // One above the local version 100, so the platform offers an upgrade.
    sim.Sim().SetClientVersion(101);
    Open(sim.Port());
    Fill("demo", "demo");
    AnswerUpgradePrompt(IDOK);
    Click(kLogin);
    ASSERT_TRUE(WaitFor([&] { return Ended(); }, 20000));
    // Starting the updater ends the login as cancelled, although the login itself succeeded.
    EXPECT_EQ(dlg->result(), IDCANCEL);
    EXPECT_EQ(promptAddress, host.notesUrl);
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The two-argument call fills %1 and %2 together; each later call fills the lowest marker
    // left, so the platform's port goes to %3 and the web port to %4.
    EXPECT_EQ(recorder.opened, QStringList{QStringLiteral("program %1 %2;orvane;127.0.0.1,%3;orvane;%4")
                                               .arg(host.updater, program)
                                               .arg(sim.Port())
                                               .arg(host.webPort)});
}

TEST_F(DlgLoginVersionTest, LaterUpgradeOrAMissingUpdaterGoesOnLoading) {
    sim.Sim().SetClientVersion(101);
    // Both answers lead on to Finishing: IDCANCEL without a tip, IDOK with text 10141 because no
    // updater exists at the path set below.
    for (int answer : {IDCANCEL, IDOK}) {
        recorder.tips.clear();
        host.updater = QStringLiteral("/nonexistent/Upgrade/Upgrade");
        Open(sim.Port());
        Fill("demo", "demo");
        AnswerUpgradePrompt(answer);
        Click(kLogin);
        ASSERT_TRUE(WaitFor([&] { return dlg->GetState() == CDlgLogin::State::Finishing; }, 20000)) << answer;
        EXPECT_EQ(recorder.tips, answer == IDOK ? QStringList{Text(10141)} : QStringList()) << answer;
        EXPECT_TRUE(recorder.opened.isEmpty());
    }
}

TEST_F(DlgLoginVersionTest, OlderPlatformVersionOpensTheDownloadPageAndCancels) {
    // One below the local version 100. This case asks nothing: no prompt is answered here, and the
    // window closes by itself after the tip and the download page.
    sim.Sim().SetClientVersion(99);
    Open(sim.Port());
    Fill("demo", "demo");
    Click(kLogin);
    ASSERT_TRUE(WaitFor([&] { return Ended(); }, 20000));
    EXPECT_EQ(dlg->result(), IDCANCEL);
    EXPECT_EQ(recorder.opened, QStringList{QStringLiteral("url ") + host.webUrl + QStringLiteral("download.html")});
    EXPECT_EQ(recorder.tips, QStringList{Text(10137)});
}

}  // namespace

namespace {

TEST_F(DlgLoginTest, ALoginThatCannotStartSaysSoAndStaysIdle) {
    shell::AppLibraries libs = shell::RealAppLibraries();
    // Stands in for the directory login and returns 1, a failure to start, so no login code will
    // ever follow.
    libs.loginDirSvr = [](const char*, unsigned short, const char*, const char*, const char*, int) { return 1; };
    shell::SetAppLibraries(libs);
    Open(sim.Port());
    Fill("demo", "demo");
    Click(kLogin);
    // Restored right after the click, which has already made the call, so that the following tests
    // get the real functions again.
    shell::SetAppLibraries(shell::RealAppLibraries());
    EXPECT_EQ(recorder.tips, QStringList{Text(10142)});
    EXPECT_EQ(dlg->GetState(), CDlgLogin::State::Idle);
    EXPECT_EQ(LoginCaption(), Text(10103));
}

}  // namespace

namespace {

TEST_F(DlgLoginTest, TheSettingsTextOfTheSmallLayoutStartsLeftOfTheSettingsButton) {
    // Set before Open, because the window's layout variant follows from these bits; the assertion
    // on Variant confirms the choice.
    ScopedClientBits bits(ClientVersionBits{1u << 18, 1});
    Open(sim.Port());
    ASSERT_EQ(dlg->Variant(), shell::LoginVariant::D);
    const QImage shot = dlg->grab().toImage();
    const QPoint at = dlg->Layout().settingsText;
    // The text's orange (252, 127, 43), anti-aliased: its leftmost pixel in the text's line, right of the exit
    // button (orange too).
    int left = shot.width();
    for (int y = std::max(0, at.y()); y < std::min(shot.height(), at.y() + 16); ++y) {
        // The search stops at the leftmost hit so far. After a hit at 150, later rows look only at
        // pixels up to 149, so left can only shrink.
        for (int x = dlg->Item(kExit)->geometry().right() + 1; x < left; ++x) {
            const QColor c = shot.pixelColor(x, y);
            // Ranges around the text colour rather than an exact match, since anti-aliasing blends
            // edge pixels with the ground.
            if (c.red() > 200 && c.green() > 80 && c.green() < 170 && c.blue() < 100) left = x;
        }
    }
    ASSERT_LT(left, shot.width()) << "no text drawn";
    // With the layout position at 100, a first orange pixel from 99 to 104 passes.
    EXPECT_GE(left, at.x() - 1);
    EXPECT_LE(left, at.x() + 4);
}

}  // namespace

namespace {

// Every variant's window as the operator sees it: the controls stay inside the window without overlapping, the
// form keeps clear of the top band with its title, and the dark ground under white captions holds the whole form
// with its buttons.
TEST_F(DlgLoginTest, EveryVariantKeepsItsFormInsideTheWindowAndBelowTheBand) {
    // D and E share the first value, 1u << 18, and differ in the second alone: 1 selects D and 0
    // selects E.
    const struct {
        ClientVersionBits bits;
        shell::LoginVariant variant;
        bool ground;  // white captions on a painted ground
    } cases[] = {{{0, 0}, shell::LoginVariant::Default, false}, {{1u << 3, 0}, shell::LoginVariant::A, false},
                 {{1u << 5, 0}, shell::LoginVariant::B, true},  {{1u << 12, 0}, shell::LoginVariant::C, false},
                 {{1u << 18, 1}, shell::LoginVariant::D, true}, {{1u << 18, 0}, shell::LoginVariant::E, false}};
    const int form[] = {kUserLabel, kUser,     kPasswordLabel, kPassword, kServerLabel,
                        kServer,    kRemember, kAutoLogin,     kLogin,    kExit};
    // Adds the settings, minimise and close buttons to the form's controls. They must stay inside
    // the window and apart from the others, but are not held to the band or ground checks.
    const int all[] = {kUserLabel, kUser,  kPasswordLabel, kPassword, kServerLabel, kServer, kRemember,
                       kAutoLogin, kLogin, kExit,          kSettings, kMinimise,    kClose};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.variant));
        ScopedClientBits bits(c.bits);
        Open(sim.Port());
        ASSERT_EQ(dlg->Variant(), c.variant);
        const QRect window = dlg->rect();
        EXPECT_TRUE(dlg->Item(kLogin)->isVisible() && dlg->Item(kExit)->isVisible());
        std::vector<std::pair<int, QRect>> shown;
        for (int id : all)
            if (dlg->Item(id)->isVisible()) shown.emplace_back(id, dlg->Item(id)->geometry());
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_TRUE(window.contains(shown[i].second)) << shown[i].first << " outside the window";
            // Starting at i + 1 compares each pair once and never a control with itself.
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i].second.intersects(shown[j].second))
                    << shown[i].first << " overlaps " << shown[j].first;
        }
        const int band = static_cast<int>(window.height() * shell::kLoginBandShare);
        const QRect ground = dlg->Layout().panel;
        for (int id : form) {
            if (!dlg->Item(id)->isVisible()) continue;
            const QRect r = dlg->Item(id)->geometry();
            // E is exempt from the band rule and, further down, from the title check; its tiled
            // layout has a test of its own.
            if (c.variant != shell::LoginVariant::E) {
                EXPECT_GE(r.top(), band) << id << " in the top band";
            }
            if (c.ground) {
                EXPECT_TRUE(ground.contains(r)) << id << " off the ground";
            }
        }
        if (c.ground) {
            EXPECT_TRUE(window.contains(ground));
            EXPECT_GE(ground.top(), band);
        }
        if (c.variant != shell::LoginVariant::E) {
            // The white title beside the product mark.
            const QImage shot = dlg->grab().toImage();
            // Counts nearly white pixels in an area 200 wide and 50 high; of these 10000 more than
            // 100 must be white for the title to count as drawn.
            int white = 0;
            for (int y = 30; y < 80; ++y)
                for (int x = 96; x < 296; ++x) white += shot.pixelColor(x, y).lightness() > 240 ? 1 : 0;
            EXPECT_GT(white, 100) << "no title";
        }
        // Destroys the window while its client bits are still set, as bits is restored only at the
        // end of this round.
        dlg.reset();
    }
}

// The tiled layout: the inputs are as wide as the button row, and the panel's caption and its settings button
// keep apart.
TEST_F(DlgLoginTest, TheTiledLayoutLinesItsButtonsUpWithItsInputsAndKeepsItsCaptionClearOfSettings) {
    ScopedClientBits bits(ClientVersionBits{1u << 18, 0});
    Open(sim.Port());
    ASSERT_EQ(dlg->Variant(), shell::LoginVariant::E);
    const QRect user = dlg->Item(kUser)->geometry();
    // Equal left edges and widths also make the right edges equal, so the user field can stand for
    // all three inputs in the button checks below.
    for (int id : {kPassword, kServer}) {
        EXPECT_EQ(dlg->Item(id)->geometry().left(), user.left()) << id;
        EXPECT_EQ(dlg->Item(id)->geometry().width(), user.width()) << id;
    }
    EXPECT_EQ(dlg->Item(kLogin)->geometry().left(), user.left());
    EXPECT_EQ(dlg->Item(kExit)->geometry().right(), user.right());
    const QRect settings = dlg->Item(kSettings)->geometry();
    EXPECT_TRUE(dlg->Layout().pictures[8].rect.contains(settings));
    // The caption as painted: no white of it from 6 pixels before the settings button onwards.
    dlg->Item(kSettings)->hide();
    const QImage shot = dlg->grab().toImage();
    const QRect caption = dlg->Layout().panelText;
    int white = 0;
    // Both loops include their last value, because bottom() and right() of a QRect are the last
    // row and column inside it.
    for (int y = caption.top(); y <= caption.bottom(); ++y)
        for (int x = settings.left() - 6; x <= settings.right(); ++x) {
            const QColor p = shot.pixelColor(x, y);
            if (p.red() > 200 && p.green() > 200 && p.blue() > 200) ++white;
        }
    EXPECT_EQ(white, 0);
}

}  // namespace
