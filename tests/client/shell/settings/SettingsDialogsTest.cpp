// The small settings dialogs: hot keys, change password, logo set-up, and the other-settings pane.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "DevicePictures.h"
#include "Fifo.h"
#include "FormFit.h"
#include "SettingsTestSupport.h"
#include "ShellTestSupport.h"
#include "TempDir.h"
#include "archivra/archivra.h"
#include "common/External.h"
#include "common/FileChooser.h"
#include "common/ShellHelpers.h"
#include "controls/ControlsEnv.h"
#include "controls/CxButton.h"
#include "controls/ImgBase.h"
#include "controls/PicZoomCtrl.h"
#include "foundation/ConfigSystemName.h"
#include "foundation/LogWriter.h"
#include "foundation/MgrLogo.h"
#include "foundation/PathManager.h"
#include "foundation/VersionsMgr.h"
#include "frame/DlgTopTag.h"
#include "model/LoginSvrInfo.h"
#include "model/SvrVersion.h"
#include "panes/DlgOtherSet.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/PictureFile.h"
#include "platform/ui/Window.h"
#include "settings/DlgHotkeySet.h"
#include "settings/DlgLogoSetup.h"
#include "settings/DlgModifyUsrPsw.h"
#include "settings/LoginFacts.h"
#include "settings/SettingsWindows.h"

using namespace shelltest;
using settingstest::Item;
using settingstest::Pump;

namespace {

// Message tips answered at once, their texts kept.
class ScopedTips {
public:
    // The hook takes the place of the message box, so a tip does not stop the test in a modal
    // loop. It captures this, so the object has to outlive any tip that is shown.
    ScopedTips() {
        controls::SetMsgTipHook([this](int, const QString& text) {
            texts.push_back(text);
            return IDOK;
        });
    }
    ~ScopedTips() { controls::SetMsgTipHook({}); }
    std::vector<QString> texts;
};

// The login as the settings dialogs see it, restored afterwards.
class ScopedLogin {
public:
    // The facts are callables that hold copies of the two values, so a dialog may ask for them at
    // any time while the facts are set.
    explicit ScopedLogin(int accountKind, const QString& user = QStringLiteral("demo")) {
        settings::SetLoginFacts({[accountKind] { return accountKind; }, [user] { return user; }});
    }
    // Empty facts are set, not the ones found at the start. After an inner scope has ended, an
    // outer one's values are no longer in force.
    ~ScopedLogin() { settings::SetLoginFacts({}); }
};

// Sorted by name, so that two listings of the same folder can be compared directly.
QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// ---- hot keys

TEST(HotkeySetTest, OkLeavesItOpenCancelClosesAndNothingIsWritten) {
    PrepareEnvironment();
    ScopedConfig config;
    const QStringList before = FilesIn(config.Folder());
    CDlgHotkeySet dialog(nullptr);
    dialog.show();
    Pump();
    EXPECT_EQ(dialog.windowTitle(), English(90100));
    EXPECT_EQ(Item<QAbstractButton>(&dialog, 1414)->text(), English(90104));
    // OK leaves the dialog showing, so the Cancel click that follows works on the same open
    // dialog.
    shelltest::ClickDlgButton(&dialog, IDOK);
    Pump();
    EXPECT_TRUE(dialog.isVisible());
    shelltest::ClickDlgButton(&dialog, IDCANCEL);
    Pump();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), IDCANCEL);
    EXPECT_EQ(FilesIn(config.Folder()), before);
}

// The two free hot-key fields carry a label on their left and a prompt of the program's language.
TEST(HotkeySetTest, HotKeyFieldsAreLabelledAndPromptInTheProgramsLanguage) {
    PrepareEnvironment();
    struct Case {
        bool chinese;
        const char* label;
        const char* prompt;
    };
    for (const Case& c : {Case{false, "Hot keys:", "Press keys"}, Case{true, "热键:", "请按键"}}) {
        // The optional lets the second pass alone switch the language. It is declared before the
        // dialog, so the switch is in place when the dialog is built and ends after the dialog is
        // gone.
        std::optional<ScopedChinese> chinese;
        if (c.chinese) chinese.emplace();
        CDlgHotkeySet dialog(nullptr);
        dialog.show();
        Pump();
        const auto* first = Item<QKeySequenceEdit>(&dialog, CDlgHotkeySet::kIdFirstHotkey);
        ASSERT_NE(first, nullptr);
        // The label is searched for by its text, which also proves that the text is in the right
        // language.
        const QLabel* label = nullptr;
        for (const QLabel* candidate : dialog.findChildren<QLabel*>())
            if (candidate->text() == QString::fromUtf8(c.label)) label = candidate;
        ASSERT_NE(label, nullptr) << c.label;
        EXPECT_TRUE(label->isVisible());
        // Measures where the text ends, not the label widget, which may be wider than its text. A
        // label at x 20 with a text 60 wide needs the field at 80 or further right.
        EXPECT_LE(label->x() + label->fontMetrics().horizontalAdvance(label->text()), first->x()) << c.label;
        EXPECT_EQ(label->geometry().center().y(), first->geometry().center().y());
        // The two fields have consecutive ids, so the offset n reaches both.
        for (int n = 0; n < 2; ++n) {
            const auto* field = Item<QKeySequenceEdit>(&dialog, CDlgHotkeySet::kIdFirstHotkey + n);
            ASSERT_NE(field, nullptr);
            EXPECT_LE(field->geometry().right(), dialog.width());
            // A QKeySequenceEdit shows its prompt through an inner QLineEdit, so the placeholder
            // text is read from there.
            const auto* edit = field->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->placeholderText(), QString::fromUtf8(c.prompt));
        }
        // The second field must not lie over the first, whichever way the two are arranged.
        EXPECT_FALSE(Item<QKeySequenceEdit>(&dialog, CDlgHotkeySet::kIdFirstHotkey + 1)
                         ->geometry()
                         .intersects(first->geometry()));
        dialog.hide();
    }
}

// ---- change password

struct PasswordCall {
    // Copies of the texts: Change is given bare pointers, and the tests look at the passwords
    // after the call has returned.
    std::string oldPassword;
    std::string newPassword;
};

// The library's calls recorded; the handle handed out is a fixed token.
struct PasswordLibrary {
    // The services are set as plain functions without an object of their own, so the records are
    // static. They outlive a test, and SetUp empties them.
    static inline std::vector<PasswordCall> calls;
    static inline std::vector<void*> releasedHandles;
    static inline std::vector<CmdResultMsg*> releasedMsgs;
    // The callback and the user pointer belong to the latest request. Deliver goes through them,
    // so a request must have been sent before a result is delivered.
    static inline CmdResultCallback callback = nullptr;
    static inline void* user = nullptr;
    // The address serves as the handle; the value is not used.
    static inline int token = 0;

    // Answers 0 without calling back, which leaves the dialog waiting. The result comes when the
    // test calls Deliver.
    static int Change(const char* oldPassword, const char* newPassword, void* pUser, CmdResultCallback cb,
                      void** handle) {
        calls.push_back({oldPassword, newPassword});
        callback = cb;
        user = pUser;
        *handle = &token;
        return 0;
    }
    // Records the handle and frees nothing, as the token is static. A handle released twice shows
    // up as a second entry.
    static int ReleaseHandle(void* handle) {
        releasedHandles.push_back(handle);
        return 0;
    }
    // The message was allocated in Deliver and ends here, so whoever receives it must release it
    // exactly once. The recorded pointers are dangling afterwards and serve for counting.
    static int ReleaseMsg(CmdResultMsg* msg) {
        releasedMsgs.push_back(msg);
        delete msg;
        return 0;
    }
    // Delivers a result the way the command manager's thread would.
    static void Deliver(int result) {
        // Value-initialised, so the fields not set here are zero. Ownership passes to the callback
        // with the call.
        auto* msg = new CmdResultMsg{};
        msg->nKind = 6;
        msg->nResult = result;
        // Runs on the test's own thread. The tests call Pump afterwards, because the dialog deals
        // with the result through the event loop.
        callback(msg, user);
    }
};

// Ties the dialog to the recording library: SetUp installs the three functions, Open fills in a
// dialog, OnOK leads to Change, and the test plays the answer back with Deliver.
class ModifyUsrPswTest : public testing::Test {
protected:
    void SetUp() override {
        PrepareEnvironment();
        PasswordLibrary::calls.clear();
        PasswordLibrary::releasedHandles.clear();
        PasswordLibrary::releasedMsgs.clear();
        ModifyUsrPswServices services;
        services.changeUsrPwd = &PasswordLibrary::Change;
        services.releaseHandle = &PasswordLibrary::ReleaseHandle;
        services.releaseMsg = &PasswordLibrary::ReleaseMsg;
        SetModifyUsrPswServices(services);
    }
    // Takes the recording functions out again, so that no later test sends its requests to them.
    void TearDown() override { SetModifyUsrPswServices({}); }

    // The fields are filled after the dialog has been shown and the events have run, so setting up
    // the dialog cannot overwrite them. The caller owns the dialog and can destroy it early, as
    // the test with a queued result does.
    std::unique_ptr<CDlgModifyUsrPsw> Open(const QString& oldPassword, const QString& newPassword,
                                           const QString& confirm) {
        auto dialog = std::make_unique<CDlgModifyUsrPsw>(nullptr);
        dialog->show();
        Pump();
        Item<QLineEdit>(dialog.get(), CDlgModifyUsrPsw::kIdOld)->setText(oldPassword);
        Item<QLineEdit>(dialog.get(), CDlgModifyUsrPsw::kIdNew)->setText(newPassword);
        Item<QLineEdit>(dialog.get(), CDlgModifyUsrPsw::kIdConfirm)->setText(confirm);
        return dialog;
    }
    // True only if both fields and the OK button are enabled, so a false says that at least one of
    // the three is disabled.
    static bool InputsEnabled(CDlgModifyUsrPsw* dialog) {
        return Item<QLineEdit>(dialog, CDlgModifyUsrPsw::kIdOld)->isEnabled() &&
               Item<QLineEdit>(dialog, CDlgModifyUsrPsw::kIdConfirm)->isEnabled() &&
               Item<QWidget>(dialog, IDOK)->isEnabled();
    }

    // Account kind 0 and the user "demo" hold for the tests that set no login of their own.
    ScopedLogin m_login{0};
    ScopedTips m_tips;
};

TEST_F(ModifyUsrPswTest, LocalChecksStopBeforeAnythingIsSent) {
    // Builds the expected text of a length check from the program's own text with its two limits
    // filled in.
    const auto fill = [](int id) {
        QString text = English(id);
        text.replace(text.indexOf(QStringLiteral("%d")), 2, QStringLiteral("4"));
        // The first %d is gone by now, so the same search finds the second one: "%d to %d" becomes
        // "4 to %d" and then "4 to 16".
        text.replace(text.indexOf(QStringLiteral("%d")), 2, QStringLiteral("16"));
        return text;
    };
    struct Case {
        const char* oldPassword;
        const char* newPassword;
        const char* confirm;
        QString text;
    };
    // The first three cases leave one field empty, the next three make one field three characters
    // long, and the last has two valid but different new passwords. The confirmation "abc" differs
    // from "abcd" as well, yet its text is that of the length, so lengths are checked before the
    // two are compared.
    const Case cases[] = {
        {"", "abcd", "abcd", English(33045)},       {"abcd", "", "abcd", English(33043)},
        {"abcd", "abcd", "", English(33044)},       {"abc", "abcd", "abcd", fill(33046)},
        {"abcd", "abc", "abc", fill(33047)},        {"abcd", "abcd", "abc", fill(33048)},
        {"abcd", "abcde", "abcdf", English(33038)},
    };
    for (const Case& c : cases) {
        // The tips are kept for the whole test, so they are cleared to make the count of one hold
        // per case.
        m_tips.texts.clear();
        auto dialog =
            Open(QString::fromUtf8(c.oldPassword), QString::fromUtf8(c.newPassword), QString::fromUtf8(c.confirm));
        dialog->OnOK();
        ASSERT_EQ(m_tips.texts.size(), 1u) << c.newPassword;
        EXPECT_EQ(m_tips.texts[0], c.text);
        // A refused entry leaves the fields open for correction.
        EXPECT_TRUE(InputsEnabled(dialog.get()));
    }
    // Pins one filled text to its full English wording; otherwise the expected texts would be
    // built from the same resource as the shown ones and a wrong wording would pass.
    EXPECT_EQ(fill(33047), QStringLiteral("The new password must have 4 to 16 characters."));
    EXPECT_TRUE(PasswordLibrary::calls.empty());
}

TEST_F(ModifyUsrPswTest, AccountKind2IsRefusedWhateverTheFields) {
    // Takes the place of the fixture's kind 0 before the dialog opens.
    ScopedLogin fixed(CDlgModifyUsrPsw::kFixedPasswordAccount);
    // These entries pass the local checks: seven characters each, and the confirmation matches.
    // The refusal can therefore come from the account kind alone.
    auto dialog = Open(QStringLiteral("secret1"), QStringLiteral("secret2"), QStringLiteral("secret2"));
    dialog->OnOK();
    EXPECT_EQ(m_tips.texts, std::vector<QString>{English(33050)});
    EXPECT_TRUE(PasswordLibrary::calls.empty());
}

TEST_F(ModifyUsrPswTest, SentWithTheOldPasswordFirstAndFieldsDisabledUntilTheResult) {
    auto dialog = Open(QStringLiteral("old-pass"), QStringLiteral("new-pass"), QStringLiteral("new-pass"));
    // The user field is filled from the login facts, not typed in.
    EXPECT_EQ(Item<QLineEdit>(dialog.get(), CDlgModifyUsrPsw::kIdUser)->text(), QStringLiteral("demo"));
    dialog->OnOK();
    ASSERT_EQ(PasswordLibrary::calls.size(), 1u);
    EXPECT_EQ(PasswordLibrary::calls[0].oldPassword, "old-pass");
    EXPECT_EQ(PasswordLibrary::calls[0].newPassword, "new-pass");
    EXPECT_TRUE(dialog->IsPending());
    EXPECT_FALSE(InputsEnabled(dialog.get()));
    dialog->OnOK();  // no second request while one is pending
    EXPECT_EQ(PasswordLibrary::calls.size(), 1u);

    // 72: the old password was wrong; a new try is possible.
    PasswordLibrary::Deliver(72);
    Pump();
    // The tip is two texts joined into one message, so a single entry is expected.
    EXPECT_EQ(m_tips.texts, std::vector<QString>{English(10525) + English(33037)});
    EXPECT_TRUE(InputsEnabled(dialog.get()));
    EXPECT_FALSE(dialog->IsPending());
    // A result ends its request: the handle and the message have each been released once before
    // the next try.
    EXPECT_EQ(PasswordLibrary::releasedHandles.size(), 1u);
    EXPECT_EQ(PasswordLibrary::releasedMsgs.size(), 1u);
    EXPECT_TRUE(dialog->isVisible());

    // 0: changed, and the dialog closes.
    m_tips.texts.clear();
    // The same dialog sends again with its fields as they are. The delivery that follows uses the
    // callback stored by this second request.
    dialog->OnOK();
    PasswordLibrary::Deliver(0);
    Pump();
    EXPECT_EQ(m_tips.texts, std::vector<QString>{English(33036)});
    EXPECT_FALSE(dialog->isVisible());
    // The dialog closes with IDCANCEL even after a successful change, so its result does not tell
    // a caller whether the password was changed.
    EXPECT_EQ(dialog->result(), IDCANCEL);
    EXPECT_EQ(PasswordLibrary::releasedMsgs.size(), 2u);
}

TEST_F(ModifyUsrPswTest, AResultAfterCancelIsReleasedAndChangesNothing) {
    auto dialog = Open(QStringLiteral("old-pass"), QStringLiteral("new-pass"), QStringLiteral("new-pass"));
    dialog->OnOK();
    dialog->OnCancel();
    // Cancel gives the handle back at once, without waiting for the result.
    EXPECT_EQ(PasswordLibrary::releasedHandles, std::vector<void*>{&PasswordLibrary::token});
    // The dialog object still exists at this point, though cancelled. The late message has to be
    // released, but no tip may appear and the handle must not be released again, so its count
    // stays at one.
    PasswordLibrary::Deliver(0);
    Pump();
    EXPECT_TRUE(m_tips.texts.empty());
    EXPECT_EQ(PasswordLibrary::releasedMsgs.size(), 1u);
    EXPECT_EQ(PasswordLibrary::releasedHandles.size(), 1u);

    // A result still queued when the dialog goes is released too.
    auto second = Open(QStringLiteral("old-pass"), QStringLiteral("new-pass"), QStringLiteral("new-pass"));
    second->OnOK();
    // The result is delivered before the dialog is destroyed and the events run afterwards, so it
    // is still waiting when the dialog goes.
    PasswordLibrary::Deliver(0);
    second.reset();
    Pump();
    // The count covers both halves of the test: one message from the cancelled dialog and one from
    // the destroyed one.
    EXPECT_EQ(PasswordLibrary::releasedMsgs.size(), 2u);
    EXPECT_TRUE(m_tips.texts.empty());
}

// ---- logo set-up

QString WritePng(const QString& path, int width, int height, QColor colour = Qt::darkCyan) {
    // One plain colour without alpha. PNG keeps it exactly, so a single pixel tells later which
    // picture is in a file.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns a QString.
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

// Works in the real skin folder, with the login picture swapped for a plain white one during a
// test. The logo, the configuration and the source pictures lie in temporary folders. A bare
// widget takes the place of the top bar and records the messages the dialog sends it.
class LogoSetupTest : public testing::Test {
protected:
    void SetUp() override {
        PrepareEnvironment();
        m_skin = GetSkinFolder();
        m_savedLogin = m_skin + QStringLiteral("login_bg.png.saved");
        // QFile::rename does not replace an existing file, so a saved picture that is still lying
        // there has to go first.
        QFile::remove(m_savedLogin);
        QFile::rename(m_skin + QStringLiteral("login_bg.png"), m_savedLogin);
        // White differs from the colours of the pictures the tests choose, so the pixel at (5, 5)
        // shows whether one was installed. The size of 376 x 283 is what a login picture has to
        // match.
        WritePng(m_skin + QStringLiteral("login_bg.png"), 376, 283, Qt::white);
        // The logo path is asked for below, after the manager has been pointed at the temporary
        // user folder; asked earlier, it would not lie in that folder.
        g_MgrLogo.Init(QString::fromStdString(m_user.Folder()));
        g_ConfigSystemName.Init(m_config.Folder(), m_config.Folder());
        m_logo = g_MgrLogo.GetUserLogoPath();
        ASSERT_FALSE(m_logo.isEmpty());
        // Ends in a slash, so the tests can append bare file names.
        m_source = QString::fromStdString(m_files.Folder()) + u'/';
        platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(&m_topBar);
        for (UINT message : {CDlgLogoSetup::kMsgLogoRelease, CDlgLogoSetup::kMsgLogoChanged}) {
            // The message is captured by value, as the loop variable is gone by the time the
            // handler runs.
            target->SetHandler(message, [this, message](WPARAM, LPARAM) -> LRESULT {
                m_notes.push_back(message == CDlgLogoSetup::kMsgLogoRelease ? "release" : "changed");
                // Kept in step with m_notes: entry n tells whether the logo file existed when note
                // n came.
                m_logoAtNote.push_back(QFile::exists(m_logo));
                return 0;
            });
        }
    }
    void TearDown() override {
        // The test picture is removed before the rename for the same reason as in SetUp: the
        // rename would fail on an existing file and the real picture would stay aside.
        QFile::remove(m_skin + QStringLiteral("login_bg.png"));
        QFile::rename(m_savedLogin, m_skin + QStringLiteral("login_bg.png"));
        QFile::remove(m_logo);
    }
    std::unique_ptr<CDlgLogoSetup> Open() {
        auto dialog = std::make_unique<CDlgLogoSetup>(nullptr);
        // The receiver of the notes is set before the dialog is shown, so it is known whatever the
        // test does next.
        dialog->SetNotifyWindow(platform::ui::HwndOf(&m_topBar));
        dialog->show();
        Pump();
        return dialog;
    }
    // The dialogs' own files of one kind in the skin folder ("temp.*.png": copies of chosen login pictures).
    QStringList OwnFiles(const QString& stem) const {
        QStringList files;
        // The dot after the stem keeps the kinds apart: "temp" gives the pattern "temp.*.png",
        // which does not match a name that starts with "tempLogo.".
        for (const QString& name : QDir(m_skin).entryList({stem + QStringLiteral(".*.png")}, QDir::Files))
            files << m_skin + name;
        return files;
    }
    void Choose(CDlgLogoSetup* dialog, const QString& path, bool login) {
        // Answers the file chooser with the path for the length of this call, so no real chooser
        // window opens.
        shell::ScopedFileChooser chooser([path](const shell::FileChoiceRequest&) { return path; });
        if (login)
            dialog->ChooseLoginPicture();
        else
            dialog->ChooseClientLogo();
    }

    ScopedConfig m_config;
    // The pictures offered to the choosers are made here, away from the skin folder, so they are
    // not counted among the dialog's own files.
    testsupport::TempDir m_files;
    testsupport::TempDir m_user;  // the operator's own folder, which holds the client logo
    ScopedTips m_tips;
    QWidget m_topBar;
    QString m_skin;
    // Where the real login picture waits until TearDown.
    QString m_savedLogin;
    QString m_logo;
    QString m_source;
    std::vector<std::string> m_notes;
    std::vector<bool> m_logoAtNote;
};

TEST_F(LogoSetupTest, LoginPictureMustMatchTheCurrentSize) {
    const QString good = WritePng(m_source + QStringLiteral("good.png"), 376, 283);
    // A valid picture of another size than the current login picture, so nothing but its size can
    // be the reason for refusing it.
    const QString big = WritePng(m_source + QStringLiteral("big.png"), 400, 300);
    QFile text(m_source + QStringLiteral("text.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();

    auto dialog = Open();
    auto* chosenView = Item<CPicZoomCtrl>(dialog.get(), CDlgLogoSetup::kIdChosenView);
    auto* path = Item<QLineEdit>(dialog.get(), CDlgLogoSetup::kIdLoginPath);
    Choose(dialog.get(), big, true);
    Choose(dialog.get(), text.fileName(), true);
    // The two refusals are told apart: 80013 for the wrong size, 80014 for a file that is no
    // picture.
    EXPECT_EQ(m_tips.texts, (std::vector<QString>{English(80013), English(80014)}));
    EXPECT_TRUE(path->text().isEmpty());
    EXPECT_TRUE(chosenView->PictureRect().isEmpty());

    Choose(dialog.get(), good, true);
    // Still the two earlier tips, so the good picture was taken without one.
    EXPECT_EQ(m_tips.texts.size(), 2u);
    EXPECT_EQ(path->text(), good);
    EXPECT_FALSE(chosenView->PictureRect().isEmpty());
    // Choosing already makes a copy in the skin folder. OK installs from that copy and leaves none
    // behind, as checked below.
    EXPECT_EQ(OwnFiles(QStringLiteral("temp")).size(), 1);

    shelltest::ClickDlgButton(dialog.get(), CDlgLogoSetup::kIdOk);
    EXPECT_EQ(QImage(m_skin + QStringLiteral("login_bg.png")).pixelColor(5, 5), QColor(Qt::darkCyan));
    EXPECT_TRUE(OwnFiles(QStringLiteral("temp")).isEmpty());
    EXPECT_FALSE(QFile::exists(m_logo));  // no logo: its empty edit keeps it so
}

TEST_F(LogoSetupTest, ARefusedPictureAfterAnAcceptedOneLeavesTheAcceptedOneToInstall) {
    const QString good = WritePng(m_source + QStringLiteral("good.png"), 376, 283);
    // Red and of another size, so an installed refused picture would show in both checks below.
    const QString big = WritePng(m_source + QStringLiteral("big.png"), 400, 300, Qt::red);
    QFile text(m_source + QStringLiteral("text.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    for (const QString& refused : {big, text.fileName()}) {
        // Back to white in each round. Otherwise the second round would find the dark cyan picture
        // of the first and pass without an install.
        WritePng(m_skin + QStringLiteral("login_bg.png"), 376, 283, Qt::white);
        auto dialog = Open();
        Choose(dialog.get(), good, true);
        Choose(dialog.get(), refused, true);
        EXPECT_EQ(Item<QLineEdit>(dialog.get(), CDlgLogoSetup::kIdLoginPath)->text(), good);
        shelltest::ClickDlgButton(dialog.get(), CDlgLogoSetup::kIdOk);
        const QImage installed(m_skin + QStringLiteral("login_bg.png"));
        EXPECT_EQ(installed.size(), QSize(376, 283)) << refused.toStdString();
        EXPECT_EQ(installed.pixelColor(5, 5), QColor(Qt::darkCyan)) << refused.toStdString();
    }
}

TEST_F(LogoSetupTest, LogoIsReplacedBetweenTheTwoNotesAndRemovedOnlyWhenCleared) {
    // The size of 60 x 20 identifies the old logo in the checks that follow.
    WritePng(m_logo, 60, 20, Qt::red);
    g_ConfigSystemName.SetLogoPosition(0);

    // The edit opens with the current logo: OK keeps it.
    auto dialog = Open();
    EXPECT_EQ(Item<QLineEdit>(dialog.get(), CDlgLogoSetup::kIdLogoPath)->text(), m_logo);
    shelltest::ClickDlgButton(dialog.get(), CDlgLogoSetup::kIdOk);
    EXPECT_TRUE(QFile::exists(m_logo));
    // An unchanged logo is not written again, so the top bar is not asked to let go of it.
    EXPECT_TRUE(m_notes.empty());

    // A new logo on the right.
    dialog = Open();
    // WritePng returns the path it was given, so the picture is made and chosen in one step.
    Choose(dialog.get(), WritePng(m_source + QStringLiteral("logo.png"), 80, 30, Qt::blue), false);
    Item<QComboBox>(dialog.get(), CDlgLogoSetup::kIdPosition)->setCurrentIndex(1);
    shelltest::ClickDlgButton(dialog.get(), CDlgLogoSetup::kIdOk);
    // The top bar is told to let go before the file is replaced and to load again afterwards.
    EXPECT_EQ(m_notes, (std::vector<std::string>{"release", "changed"}));
    EXPECT_EQ(QImage(m_logo).size(), QSize(80, 30));
    EXPECT_EQ(g_ConfigSystemName.GetLogoPosition(), 1);
    EXPECT_TRUE(OwnFiles(QStringLiteral("tempLogo")).isEmpty());

    // Cleared: the logo goes, the position is not written.
    m_notes.clear();
    // The new logo above has added two entries here as well, so both lists start empty for the
    // removal.
    m_logoAtNote.clear();
    dialog = Open();
    Item<QLineEdit>(dialog.get(), CDlgLogoSetup::kIdLogoPath)->clear();
    // The stored position is 1 at this point. Choosing 0 makes a difference that the last check
    // would notice if clearing the logo wrote the position.
    Item<QComboBox>(dialog.get(), CDlgLogoSetup::kIdPosition)->setCurrentIndex(0);
    shelltest::ClickDlgButton(dialog.get(), CDlgLogoSetup::kIdOk);
    EXPECT_EQ(m_notes, (std::vector<std::string>{"release", "changed"}));
    // The file is still there at the first note and gone at the second, so the removal happens
    // between the two.
    EXPECT_EQ(m_logoAtNote, (std::vector<bool>{true, false}));
    EXPECT_FALSE(QFile::exists(m_logo));
    EXPECT_EQ(g_ConfigSystemName.GetLogoPosition(), 1);
}

// The operator's route: the top bar's logo command, then the logo's choose button. A FIFO named .png and a file
// that is no picture are refused with text 80014, a file beyond the limit of an operator's picture with text 80018,
// at once: nothing is read from the FIFO, nothing copied, and the earlier choice stays the one OK would install.
TEST_F(LogoSetupTest, TheLogoChooserTakesOnlyARegularPictureFileWithinTheLimit) {
    const QString good = WritePng(m_source + QStringLiteral("logo.png"), 80, 30, Qt::blue);
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    // The bytes serve twice: as what the FIFO hands to a reader and as what the dialog's copy must
    // equal.
    const QByteArray goodBytes = goodFile.readAll();
    // A reader that waits on the FIFO gets a real picture, so it cannot pass for one that refused it.
    const QString fifoPath = m_source + QStringLiteral("x.png");
    testsupport::ScopedFifo fifo(fifoPath.toStdString(), 2000, goodBytes.toStdString());
    ASSERT_TRUE(fifo.Made());
    const QString large = WritePng(m_source + QStringLiteral("large.png"), 80, 30);
    // The file begins as a valid PNG and is lengthened to one byte over the limit, so the length
    // is the one thing wrong with it.
    std::filesystem::resize_file(large.toStdString(), platform::ui::kDevicePicture.nMaxFileBytes + 1);
    const QString text = m_source + QStringLiteral("text.png");
    testsupport::WriteFile(text.toStdString(), "not a picture");

    QWidget window;
    // The window owns the bar as its child and deletes it, so the test does not.
    auto* bar = new CDlgTopTag(&window);
    std::vector<QString> edits;
    std::vector<bool> copyIsTheLogo;
    // OnCommand blocks while the dialog is open, so the clicks on the choose button are made from
    // this callback, which runs inside the modal loop.
    ModalCloser closer([&](QWidget* modal) {
        auto* dialog = qobject_cast<CDlgLogoSetup*>(modal);
        if (dialog == nullptr) return;
        // The good file comes first, so that the three refusals after it have an earlier choice
        // they could damage.
        for (const QString& chosen : {good, fifoPath, large, text}) {
            shell::ScopedFileChooser chooser([chosen](const shell::FileChoiceRequest&) { return chosen; });
            shelltest::ClickDlgButton(dialog, CDlgLogoSetup::kIdChooseLogo);
            edits.push_back(Item<QLineEdit>(dialog, CDlgLogoSetup::kIdLogoPath)->text());
            const QStringList copies = OwnFiles(QStringLiteral("tempLogo"));
            // value(0) gives an empty name instead of failing when there is no copy; the size
            // check below then turns that into a false entry.
            QFile copy(copies.value(0));
            copyIsTheLogo.push_back(copies.size() == 1 && copy.open(QIODevice::ReadOnly) &&
                                    copy.readAll() == goodBytes);
        }
    });
    bar->OnCommand(CDlgTopTag::kCmdLogoSetup);
    ASSERT_TRUE(closer.WaitFor(1));
    EXPECT_EQ(closer.opened, QStringList{QStringLiteral("IDD_DLG_LOGO_SETUP")});
    // One tip for each refused file, in the order FIFO, large, text; the good file gives none.
    EXPECT_EQ(m_tips.texts, (std::vector<QString>{English(80014), English(80018), English(80014)}));
    EXPECT_EQ(edits, (std::vector<QString>{good, good, good, good}));
    EXPECT_EQ(copyIsTheLogo, (std::vector<bool>{true, true, true, true}));
    // Refusing the right files is not enough: the FIFO must be turned down without being opened
    // for reading.
    EXPECT_FALSE(fifo.ReaderWaited());
}

// The operator's route with a picture as large as a camera makes it, or wider than any screen: each is taken as
// the logo, scaled once to what the top bar has use for (at most 3840 x 192, keeping its shape) and kept as a PNG
// under the logo's name, which the top bar then shows; one beyond any camera is told as too large, not as no
// picture, and keeps the earlier choice. A login picture beyond any camera is told the same way.
TEST_F(LogoSetupTest, APhotoOrAWideBannerBecomesTheLogoScaledToWhatTheTopBarHasUseFor) {
    const QString beyond = m_source + QStringLiteral("beyond.png");
    QFile beyondFile(beyond);
    ASSERT_TRUE(beyondFile.open(QIODevice::WriteOnly));
    beyondFile.write(testsupport::BeyondAnyCameraPng());
    beyondFile.close();
    // The smaller of the two scale factors counts. For 4032 x 3024 the height decides: 192 / 3024
    // gives a width of 256, while fitting the width alone would leave 2880 lines. For 7680 x 100
    // the width decides: halved to 3840, it takes the height to 50.
    const struct {
        QSize chosen;
        QSize kept;
    } cases[] = {
        {{4032, 3024}, {256, 192}},  // a phone's photo: held to the height the bar has use for
        {{7680, 100}, {3840, 50}},   // a banner wider than any screen: held to its width
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.chosen.width()).arg(c.chosen.height()).toStdString());
        // Without this the second round would start with the first round's logo in place.
        QFile::remove(m_logo);
        m_tips.texts.clear();
        // The size is part of the name, and the login picture check at the end takes the file
        // "4032x3024.png" up again.
        const QString chosen =
            WritePng(m_source + QStringLiteral("%1x%2.png").arg(c.chosen.width()).arg(c.chosen.height()),
                     c.chosen.width(), c.chosen.height(), Qt::darkCyan);
        QWidget window;
        auto* bar = new CDlgTopTag(&window);
        std::vector<QString> edits;
        ModalCloser closer([&](QWidget* modal) {
            auto* dialog = qobject_cast<CDlgLogoSetup*>(modal);
            if (dialog == nullptr) return;
            // The accepted picture goes first, so the refusal of the second one has to leave it
            // chosen for OK.
            for (const QString& path : {chosen, beyond}) {
                shell::ScopedFileChooser chooser([path](const shell::FileChoiceRequest&) { return path; });
                shelltest::ClickDlgButton(dialog, CDlgLogoSetup::kIdChooseLogo);
                edits.push_back(Item<QLineEdit>(dialog, CDlgLogoSetup::kIdLogoPath)->text());
            }
            // OK is pressed inside the callback too: it installs the logo and closes the dialog,
            // which lets OnCommand return.
            shelltest::ClickDlgButton(dialog, CDlgLogoSetup::kIdOk);
        });
        bar->OnCommand(CDlgTopTag::kCmdLogoSetup);
        ASSERT_TRUE(closer.WaitFor(1));
        EXPECT_EQ(m_tips.texts, std::vector<QString>{English(80018)});
        EXPECT_EQ(edits, (std::vector<QString>{chosen, chosen}));
        QImageReader stored(m_logo);
        EXPECT_EQ(stored.format(), QByteArray("png"));
        const QImage logo = stored.read();
        EXPECT_EQ(logo.size(), c.kept);
        // Looks at the middle of the picture, away from edges that scaling could blend.
        EXPECT_EQ(logo.pixelColor(logo.width() / 2, logo.height() / 2), QColor(Qt::darkCyan));
        // Here the real top bar opened the dialog, so its own image has to follow the new file.
        // The check for null protects the size query on the next line.
        ASSERT_NE(bar->LogoImage(), nullptr);
        EXPECT_EQ(QSize(int(bar->LogoImage()->GetWidth()), int(bar->LogoImage()->GetHeight())), c.kept);
    }

    // The login picture chooser: one beyond any camera is too large, one of another size is of another size.
    auto dialog = Open();
    m_tips.texts.clear();
    Choose(dialog.get(), beyond, true);
    Choose(dialog.get(), m_source + QStringLiteral("4032x3024.png"), true);
    // The 4032 x 3024 picture is readable and within the limits, so its refusal is about its size
    // against the current login picture; the one beyond the limits is told as too large.
    EXPECT_EQ(m_tips.texts, (std::vector<QString>{English(80018), English(80013)}));
    EXPECT_TRUE(Item<QLineEdit>(dialog.get(), CDlgLogoSetup::kIdLoginPath)->text().isEmpty());
}

// Makes writing into the skin folder fail while its pictures stay readable: the folder is made read-only; root
// writes through any mode, so for root the folder is made immutable instead (no file is made or removed in it), as
// the file system allows; Made() says whether it did.
class ScopedUnwritableSkin {
public:
    // The permissions are read in the initialiser list, before the body changes them, so the
    // destructor can put them back.
    explicit ScopedUnwritableSkin(const QString& skin) : m_skin(skin), m_permissions(QFile::permissions(skin)) {
        if (geteuid() != 0) {
            // Reading and entering stay allowed, so the pictures can still be opened. Without the
            // write right no file can be made, renamed or removed in the folder.
            m_bMade = QFile::setPermissions(skin, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
            return;
        }
        m_fd = open(QFile::encodeName(skin).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Leaves Made() false when the folder cannot be opened or the file system does not keep
        // such flags.
        if (m_fd < 0 || ioctl(m_fd, FS_IOC_GETFLAGS, &m_flags) != 0) return;
        // The flag is added to those found. m_flags itself stays as read, since the destructor
        // writes it back.
        int immutable = m_flags | FS_IMMUTABLE_FL;
        m_bMade = ioctl(m_fd, FS_IOC_SETFLAGS, &immutable) == 0;
    }
    ~ScopedUnwritableSkin() {
        if (geteuid() != 0) {
            QFile::setPermissions(m_skin, m_permissions);
        } else if (m_fd >= 0) {
            if (m_bMade) {
                // Checked, because a folder that stayed immutable would keep TearDown from putting
                // the real login picture back.
                EXPECT_EQ(ioctl(m_fd, FS_IOC_SETFLAGS, &m_flags), 0);
            }
            close(m_fd);
        }
    }
    // Not copyable: a second object would close the same descriptor and restore the folder a
    // second time.
    ScopedUnwritableSkin(const ScopedUnwritableSkin&) = delete;
    ScopedUnwritableSkin& operator=(const ScopedUnwritableSkin&) = delete;
    bool Made() const { return m_bMade; }

private:
    QString m_skin;
    QFileDevice::Permissions m_permissions;
    // -1 means that no folder was opened, as for a user who is not root, and the destructor then
    // has nothing to close.
    int m_fd = -1;
    int m_flags = 0;
    bool m_bMade = false;
};

// The operator's route with a skin folder that takes no file: each chooser takes a valid PNG for what it is and
// says that the folder could not be written (not 80014, "not a valid picture"); no choice is kept for OK.
TEST_F(LogoSetupTest, ASkinFolderThatTakesNoFileIsToldByTheChoosers) {
    const QString login = WritePng(m_source + QStringLiteral("login.png"), 376, 283);
    const QString logo = WritePng(m_source + QStringLiteral("logo.png"), 80, 30, Qt::blue);
    // A local object, so the folder is writable again when the test body ends and TearDown can
    // swap the login pictures back.
    ScopedUnwritableSkin unwritable(m_skin);
    if (!unwritable.Made()) GTEST_SKIP() << "the skin folder cannot be made unwritable here";
    QWidget window;
    auto* bar = new CDlgTopTag(&window);
    std::vector<QString> edits;
    ModalCloser closer([&](QWidget* modal) {
        auto* dialog = qobject_cast<CDlgLogoSetup*>(modal);
        if (dialog == nullptr) return;
        // Both pictures are valid for their chooser, the login picture also in its size, so the
        // folder is the one reason left for a tip.
        const std::pair<int, QString> choices[] = {{CDlgLogoSetup::kIdChooseLogin, login},
                                                   {CDlgLogoSetup::kIdChooseLogo, logo}};
        for (const auto& [button, chosen] : choices) {
            shell::ScopedFileChooser chooser([chosen](const shell::FileChoiceRequest&) { return chosen; });
            shelltest::ClickDlgButton(dialog, button);
        }
        // The edits are read after both choices, so a path that either choice left behind would be
        // seen.
        for (const int edit : {CDlgLogoSetup::kIdLoginPath, CDlgLogoSetup::kIdLogoPath})
            edits.push_back(Item<QLineEdit>(dialog, edit)->text());
    });
    bar->OnCommand(CDlgTopTag::kCmdLogoSetup);
    ASSERT_TRUE(closer.WaitFor(1));
    // absolutePath() gives the folder without the file name and without a closing slash, which is
    // the form the text names it in.
    const QString told = English(80017).replace(QStringLiteral("%s"), QFileInfo(m_skin + "temp.png").absolutePath());
    EXPECT_EQ(m_tips.texts, (std::vector<QString>{told, told}));
    EXPECT_EQ(edits, (std::vector<QString>{QString(), QString()}));
    EXPECT_EQ(QImage(m_skin + QStringLiteral("login_bg.png")).pixelColor(5, 5), QColor(Qt::white));
}

// A chosen picture whose copy OK cannot install (gone from the skin folder by then): OK says so, leaves the file
// it was to replace and stays open; a login picture that was not installed leaves the logo alone too.
TEST_F(LogoSetupTest, OkTellsACopyItCouldNotInstallAndStaysOpen) {
    const QString login = WritePng(m_source + QStringLiteral("login.png"), 376, 283);
    const QString logo = WritePng(m_source + QStringLiteral("logo.png"), 80, 30, Qt::blue);
    // OK installs the login picture first. With "temp" lost it stops there: the login picture
    // stays white and the top bar hears nothing. With "tempLogo" lost the login picture is already
    // installed, so it is dark cyan, and both notes have been sent although the old logo stays.
    const struct {
        const char* lost;
        QString folder;
        QColor loginAfter;
        std::vector<std::string> notes;  // the top bar lets go of the logo only when it is to be replaced
    } cases[] = {{"temp", QFileInfo(m_skin + "login_bg.png").absolutePath(), Qt::white, {}},
                 {"tempLogo", QFileInfo(m_logo).absolutePath(), Qt::darkCyan, {"release", "changed"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lost);
        // The second round needs the white picture again to show that its own OK installed the
        // dark cyan one; the logo, the position and the records are reset likewise.
        WritePng(m_skin + QStringLiteral("login_bg.png"), 376, 283, Qt::white);
        WritePng(m_logo, 60, 20, Qt::red);
        g_ConfigSystemName.SetLogoPosition(0);
        m_tips.texts.clear();
        m_notes.clear();
        auto dialog = Open();
        Choose(dialog.get(), login, true);
        Choose(dialog.get(), logo, false);
        // Differs from the stored 0, so a position written in spite of the failure would be
        // noticed below.
        Item<QComboBox>(dialog.get(), CDlgLogoSetup::kIdPosition)->setCurrentIndex(1);
        ASSERT_TRUE(m_tips.texts.empty());
        const QStringList copies = OwnFiles(QLatin1String(c.lost));
        ASSERT_EQ(copies.size(), 1);
        // Taking the copy away after the choice was accepted makes OK the step that fails, not the
        // chooser.
        ASSERT_TRUE(QFile::remove(copies[0]));
        shelltest::ClickDlgButton(dialog.get(), CDlgLogoSetup::kIdOk);
        EXPECT_EQ(m_tips.texts, (std::vector<QString>{English(80017).replace(QStringLiteral("%s"), c.folder)}));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(QImage(m_skin + QStringLiteral("login_bg.png")).pixelColor(5, 5), c.loginAfter);
        // 60 x 20 is the old logo: it survives even where the top bar had been told to let go of
        // it.
        EXPECT_EQ(QImage(m_logo).size(), QSize(60, 20));
        EXPECT_EQ(g_ConfigSystemName.GetLogoPosition(), 0);
        EXPECT_EQ(m_notes, c.notes);
    }
}

TEST_F(LogoSetupTest, FailuresLeaveTheOldFilesAndCancelRemovesTheCopies) {
    WritePng(m_logo, 60, 20, Qt::red);
    // A copy that cannot be read leaves the target as it was.
    EXPECT_EQ(CopyPictureFile(m_source + QStringLiteral("missing.png"), m_logo, platform::ui::kBackgroundPicture),
              PictureCopy::kRefused);
    EXPECT_EQ(QImage(m_logo).size(), QSize(60, 20));

    // Cancel after choosing: the real files stay, the temporary copies go.
    auto dialog = Open();
    Choose(dialog.get(), WritePng(m_source + QStringLiteral("good.png"), 376, 283), true);
    Choose(dialog.get(), WritePng(m_source + QStringLiteral("logo.png"), 80, 30), false);
    // Makes sure that a copy exists before Cancel; without one the checks for no copies would
    // prove nothing.
    EXPECT_EQ(OwnFiles(QStringLiteral("tempLogo")).size(), 1);
    shelltest::ClickDlgButton(dialog.get(), CDlgLogoSetup::kIdCancel);
    EXPECT_TRUE(OwnFiles(QStringLiteral("temp")).isEmpty());
    EXPECT_TRUE(OwnFiles(QStringLiteral("tempLogo")).isEmpty());
    EXPECT_EQ(QImage(m_logo).size(), QSize(60, 20));
    EXPECT_EQ(QImage(m_skin + QStringLiteral("login_bg.png")).pixelColor(5, 5), QColor(Qt::white));

    // A logo folder that cannot be written (a file stands in its place): a text, nothing changed, the
    // dialog stays.
    const QString folder = QFileInfo(m_logo).absolutePath();
    const QString aside = folder + QStringLiteral(".aside");
    ASSERT_TRUE(QDir().rename(folder, aside));
    QFile blocker(folder);
    // Opening for writing is what creates the file; it stays empty.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    dialog = Open();
    Item<QLineEdit>(dialog.get(), CDlgLogoSetup::kIdLogoPath)->setText(QStringLiteral("kept"));
    // Takes the picture written for the cancelled dialog; its source file is untouched, since
    // Cancel removes the copies alone.
    Choose(dialog.get(), m_source + QStringLiteral("logo.png"), false);
    shelltest::ClickDlgButton(dialog.get(), CDlgLogoSetup::kIdOk);
    // The folder is put back before the checks. An ASSERT that fails ends the test, and the folder
    // would otherwise stay displaced.
    QFile::remove(folder);
    ASSERT_TRUE(QDir().rename(aside, folder));
    // The one tip of the whole test: choosing and cancelling earlier gave none.
    ASSERT_EQ(m_tips.texts.size(), 1u);
    EXPECT_TRUE(m_tips.texts[0].contains(folder));
    EXPECT_EQ(QImage(m_logo).size(), QSize(60, 20));
    // The top bar was not even told to let go of the logo, unlike in the case of a lost copy,
    // where both notes are sent.
    EXPECT_TRUE(m_notes.empty());
    EXPECT_TRUE(dialog->isVisible());
}

// Two logo dialogs on one installation (two programs, or two in one) each keep their preview and copies in files
// of their own: what one chose is what its OK installs, whatever the other chose meanwhile; and neither leaves a
// file in the skin folder once closed.
TEST_F(LogoSetupTest, TwoDialogsOnOneInstallationKeepPreviewsAndCopiesOfTheirOwnAndLeaveNone) {
    // Listed before a dialog is open, as the state the folder has to return to once both are
    // closed.
    const QStringList before = QDir(m_skin).entryList(QDir::Files);
    // Colour and width tell whose choice was installed: red and 80 wide for the first dialog, blue
    // and 90 wide for the second.
    const QString red = WritePng(m_source + QStringLiteral("red.png"), 376, 283, Qt::red);
    const QString blue = WritePng(m_source + QStringLiteral("blue.png"), 376, 283, Qt::blue);
    const QString redLogo = WritePng(m_source + QStringLiteral("red-logo.png"), 80, 30, Qt::red);
    const QString blueLogo = WritePng(m_source + QStringLiteral("blue-logo.png"), 90, 30, Qt::blue);
    auto first = Open();
    auto second = Open();
    // The second dialog chooses after the first for both kinds of picture, so with shared files
    // the first one's OK would install the second one's choice.
    Choose(first.get(), red, true);
    Choose(second.get(), blue, true);
    Choose(first.get(), redLogo, false);
    Choose(second.get(), blueLogo, false);
    // Two files of each kind while both dialogs are open: a preview, a login copy and a logo copy
    // for each of them.
    for (const char* stem : {"login_bg2", "temp", "tempLogo"})
        EXPECT_EQ(OwnFiles(QLatin1String(stem)).size(), 2) << stem;

    shelltest::ClickDlgButton(first.get(), CDlgLogoSetup::kIdOk);
    EXPECT_EQ(QImage(m_skin + QStringLiteral("login_bg.png")).pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(QImage(m_logo).size(), QSize(80, 30));
    shelltest::ClickDlgButton(second.get(), CDlgLogoSetup::kIdCancel);
    // The first dialog closed with OK and the second with Cancel, so this covers both ways of
    // cleaning up.
    EXPECT_EQ(QDir(m_skin).entryList(QDir::Files), before);
}

// ---- other settings pane

class OtherSetTest : public testing::Test {
protected:
    void SetUp() override {
        PrepareEnvironment();
        m_main.resize(1024, 700);
        // The recorder collects what would be opened outside the program, so no browser starts and
        // the tests can compare the address.
        shell::SetExternalRecorder([this](const QString& what) { m_opened.push_back(what); });
        OtherSetServices services;
        services.getSession = [](char* session, int size) {
            // qstrncpy cuts the text to the buffer and terminates it, so the session fits whatever
            // size the pane passes.
            qstrncpy(session, "S3ss10nT0ken", static_cast<size_t>(size));
            return 0;
        };
        SetOtherSetServices(services);
        model::SvrAppInfo info{};
        // The web port, not the login port 6605 set below, is the one expected in the web client's
        // address.
        info.SetI32(model::app::kWebPort, 8123);
        g_LoginSvrInfo.Set(QStringLiteral("127.0.0.1"), 6605, QString(), QStringLiteral("demo"), QString());
        g_LoginSvrInfo.SetAppInfo(info);
    }
    // These settings are global, so they are emptied here and the next test does not inherit a
    // server version, a port or a recorder.
    void TearDown() override {
        shell::SetExternalRecorder({});
        SetOtherSetServices({});
        g_SvrVersion.Clear();
        g_LoginSvrInfo.SetAppInfo(model::SvrAppInfo{});
    }
    // The main window owns the pane. Tests that open several delete each one themselves before
    // opening the next.
    CDlgOtherSet* Open() {
        auto* pane = new CDlgOtherSet(&m_main);
        pane->show();
        Pump();
        return pane;
    }

    QWidget m_main;
    std::vector<QString> m_opened;
};

TEST_F(OtherSetTest, PrivilegesDisableOnlyTheirButtons) {
    ScopedPrivileges privileges({661, 662, 664});
    CDlgOtherSet* pane = Open();
    // Opening the pane does not settle which buttons are enabled for this test; the privileges in
    // force are applied by this call.
    pane->ApplyPrivileges();
    EXPECT_FALSE(pane->Button(CDlgOtherSet::kIdSystem)->isEnabled());
    for (int id : {1004, 1007, 1005, 1009}) EXPECT_TRUE(pane->Button(id)->isEnabled()) << id;
    EXPECT_TRUE(pane->Button(CDlgOtherSet::kIdFence)->isHidden());

    // The buttons open their windows.
    for (const auto& [button, window] : {std::pair{CDlgOtherSet::kIdAlarmSetup, "IDD_DLG_ALARM_SETUP"},
                                         std::pair{CDlgOtherSet::kIdAlarmShield, "IDD_DLG_ALARM_SHIELD_SET"}}) {
        // A new closer per round, so its list holds the window of this button alone.
        shelltest::ModalCloser closer;
        shelltest::ClickDlgButton(pane, button);
        EXPECT_TRUE(closer.WaitFor(1)) << window;
        EXPECT_EQ(closer.opened, QStringList{QString::fromLatin1(window)});
    }
}

// Every tile's caption lies within its tile in both languages ("Local record management" in English).
TEST_F(OtherSetTest, TileCaptionsFitTheirTilesInBothLanguages) {
    m_main.resize(1000, 600);
    m_main.show();  // the pane lays out its bars as a shown child of the main window
    for (const bool chinese : {false, true}) {
        std::optional<ScopedChinese> language;
        if (chinese) language.emplace();
        // Bit 12 moves the captions from 66 down to 85, as the table of the feature bits test
        // shows, so both positions have to leave room for the text.
        for (const uint32_t bits : {0u, 1u << 12}) {
            ScopedClientBits build({bits, 0});
            CDlgOtherSet* pane = Open();
            EXPECT_EQ(shelltest::CutTexts(pane), std::vector<std::string>{}) << chinese << " " << bits;
            // Deleted while its build bits and language are still in force, and before the next
            // pane opens in the same window.
            delete pane;
        }
    }
}

// The shield dialog that the shield tile opens shows its OK and Cancel as framed buttons.
TEST_F(OtherSetTest, TheShieldTileOpensADialogWithFramedButtons) {
    CDlgOtherSet* pane = Open();
    // Starts with an entry, so the check for an empty list fails if the callback never ran.
    std::vector<std::string> frameless{"not opened"};
    shelltest::ModalCloser closer([&frameless](QWidget* modal) { frameless = shelltest::FramelessButtons(modal); });
    shelltest::ClickDlgButton(pane, CDlgOtherSet::kIdAlarmShield);
    ASSERT_TRUE(closer.WaitFor(1));
    EXPECT_EQ(closer.opened, QStringList{QStringLiteral("IDD_DLG_ALARM_SHIELD_SET")});
    EXPECT_EQ(frameless, std::vector<std::string>{});
}

TEST_F(OtherSetTest, TheRecordingsButtonOpensTheLocalRecordManagerOverTheMainWindow) {
    testsupport::TempDir root;
    // The record manager works on a library, which is started on an empty temporary folder; the
    // folder outlives ARCHIVRA_UnInitialize at the end.
    ASSERT_EQ(ARCHIVRA_Initialize(nullptr, root.Path().u16string().c_str(), 0, 0, 0), 0);
    CDlgOtherSet* pane = Open();
    const QWidget* owner = nullptr;
    QTimer poll;
    // The click may not return until the manager is closed, so a timer that also runs in a modal
    // loop looks for the window.
    QObject::connect(&poll, &QTimer::timeout, [&owner] {
        QWidget* modal = QApplication::activeModalWidget();
        // Looks for the window by its object name, so another modal window is neither measured nor
        // closed.
        if (modal == nullptr || modal->objectName() != QLatin1String("ArchivraManageRec")) return;
        // The parent is read before the window is closed, while it surely still exists.
        owner = modal->parentWidget();
        modal->close();
    });
    poll.start(10);
    shelltest::ClickDlgButton(pane, CDlgOtherSet::kIdRecords);
    // A non-null owner doubles as the sign that the manager appeared; it is waited for up to five
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([&owner] { return owner != nullptr; }, 5000));
    EXPECT_EQ(owner, &m_main);
    ARCHIVRA_UnInitialize();
}

// The manager's window is titled as the command that opens it (text 33035), in the program's language.
TEST_F(OtherSetTest, TheLocalRecordManagerIsTitledAsTheButtonThatOpensIt) {
    testsupport::TempDir root;
    ASSERT_EQ(ARCHIVRA_Initialize(nullptr, root.Path().u16string().c_str(), 0, 0, 0), 0);
    CDlgOtherSet* pane = Open();
    for (const bool chinese : {false, true}) {
        std::optional<ScopedChinese> language;
        if (chinese) language.emplace();
        // The library has a language setting of its own, so it is switched along with the
        // program's language.
        ARCHIVRA_SetLanguage(chinese ? u"chinese" : u"english");
        // Empty in each round, since a title is the sign that the window appeared; one left from
        // the first round would end the wait at once.
        QString title;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&title] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || modal->objectName() != QLatin1String("ArchivraManageRec")) return;
            title = modal->windowTitle();
            modal->close();
        });
        poll.start(10);
        shelltest::ClickDlgButton(pane, CDlgOtherSet::kIdRecords);
        EXPECT_TRUE(QTest::qWaitFor([&title] { return !title.isEmpty(); }, 5000)) << chinese;
        EXPECT_EQ(title, English(33035)) << chinese;
    }
    ARCHIVRA_UnInitialize();
}

TEST_F(OtherSetTest, WebClientAddressCarriesTheSessionButTheLogDoesNot) {
    CDlgOtherSet* pane = Open();
    // Version 2 leads to the page zelvor/index.html and version 1 to login.html. Version 1 runs
    // last, and the log is searched for its address.
    for (int version : {2, 1}) {
        g_SvrVersion.Set(version);
        m_opened.clear();
        shelltest::ClickDlgButton(pane, CDlgOtherSet::kIdWebClient);
        const QString page = version == 2 ? QStringLiteral("zelvor/index.html") : QStringLiteral("login.html");
        EXPECT_EQ(m_opened, std::vector<QString>{QStringLiteral("url http://127.0.0.1:8123/") + page +
                                                 QStringLiteral("?userSession=S3ss10nT0ken")});
    }
    CLogWriter* log = CLogWriter::GetInstance();
    QFile file(log->GetCurrentFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The address has to be in the log up to the equals sign. Without this check the next one
    // would also pass if nothing had been logged.
    EXPECT_TRUE(text.contains("other-urlhttp://127.0.0.1:8123/login.html?userSession="));
    EXPECT_FALSE(text.contains("S3ss10nT0ken"));

    // No address of a valid host: the session goes nowhere.
    g_LoginSvrInfo.Set(QStringLiteral("bad host"), 6605, QString(), QStringLiteral("demo"), QString());
    // Emptied so that the address opened in the last round does not count as opened for the bad
    // host.
    m_opened.clear();
    // An empty address is how the call reports that it opened nothing.
    EXPECT_TRUE(CDlgOtherSet::OpenWebClient().isEmpty());
    EXPECT_TRUE(m_opened.empty());
}

TEST_F(OtherSetTest, FeatureBitsChangeCaptionsAndButtons) {
    struct Case {
        uint32_t bits;
        int accountKind;
        bool webShown;
        bool recordsShown;
        bool fenceShown;
        int captionY;
    };
    // Bit 11 takes away the web client and the recordings and brings the fence, the latter for
    // account kind 1 but not for kind 0. Bit 12 takes away the web client alone and lowers the
    // captions to 85. No bit leaves web client and recordings in place.
    const Case cases[] = {
        {0, 1, true, true, false, 66},
        {1u << 11, 1, false, false, true, 66},
        {1u << 11, 0, false, false, false, 66},
        {1u << 12, 1, false, true, false, 85},
    };
    for (const Case& c : cases) {
        // Build bits and login are set before the pane is opened, so it sees them while it is
        // built and when the privileges are applied.
        ScopedClientBits bits({c.bits, 0});
        ScopedLogin login(c.accountKind);
        CDlgOtherSet* pane = Open();
        pane->ApplyPrivileges();
        // Names the failing case, for example "2048/1" for bit 11 with account kind 1.
        const std::string name = std::to_string(c.bits) + "/" + std::to_string(c.accountKind);
        // isVisibleTo asks whether the button would show if the pane did. The main window is not
        // shown in this test, so isVisible would be false for all buttons.
        EXPECT_EQ(pane->Button(CDlgOtherSet::kIdWebClient)->isVisibleTo(pane), c.webShown) << name;
        EXPECT_EQ(Item<QLabel>(pane, CDlgOtherSet::kIdWebGroup)->isVisibleTo(pane), c.webShown) << name;
        EXPECT_EQ(pane->Button(CDlgOtherSet::kIdRecords)->isVisibleTo(pane), c.recordsShown) << name;
        EXPECT_EQ(pane->Button(CDlgOtherSet::kIdFence)->isVisibleTo(pane), c.fenceShown) << name;
        EXPECT_EQ(pane->Button(CDlgOtherSet::kIdSystem)->m_nTextY, c.captionY) << name;
        EXPECT_EQ(pane->Button(CDlgOtherSet::kIdSystem)->GetCaption(), English(39001)) << name;
        // The fence button uses the record button's pictures.
        EXPECT_EQ(pane->Button(CDlgOtherSet::kIdFence)->size(), pane->Button(CDlgOtherSet::kIdRecords)->size());
        // Removed before the bits and the login of this case end, so each case has a single pane.
        delete pane;
    }
}

}  // namespace
