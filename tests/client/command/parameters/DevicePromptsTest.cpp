// The device setting prompts in their windows: the GPS interval's messages, the device time sent to platsim
// as one byte on port 1, and the device login's default user and store rule.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTimer>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Recorder.h"
#include "ShellTestSupport.h"
#include "SimSession.h"
#include "command/parameters/DlgDevGpsIntervalSet.h"
#include "command/parameters/DlgDevUserInfo.h"
#include "command/parameters/DlgDeviaTimeSetup.h"
#include "command/parameters/ParameterWindows.h"
#include "common/ShellHelpers.h"
#include "controls/ControlsEnv.h"
#include "model/DevUserInfo.h"
#include "model/MgrConfig.h"
#include "netcommon/Wire.h"
#include "platform/ui/DlgItem.h"

namespace {

using shelltest::English;
using testsupport::SimSession;

// Collects the message tips the dialogs raise, in the order they come, so a test can compare the
// whole list. Until a test clears the list, its checks see the tips of earlier steps too.
class DevicePromptsTest : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::PrepareEnvironment();
        // The hook takes the place of the message window, so no tip waits for an operator. It
        // answers 1 and keeps the text in the fixture's own list. It holds the fixture's address,
        // which is why TearDown has to take it out before the fixture is gone.
        controls::SetMsgTipHook([this](int, const QString& text) {
            m_tips.push_back(text);
            return 1;
        });
    }
    void TearDown() override { controls::SetMsgTipHook(nullptr); }
    std::vector<QString> m_tips;
};

TEST_F(DevicePromptsTest, GpsIntervalTellsEmptyAndOutOfRange) {
    CDlgDevGpsIntervalSet dialog;
    dialog.Create();
    EXPECT_EQ(dialog.Edit()->text(), QStringLiteral("10"));
    dialog.Edit()->setText(QString());
    // The call goes through QDialog, where accept is public and virtual, so it reaches the
    // dialog's own handling whatever access that has in the derived class.
    static_cast<QDialog&>(dialog).accept();
    dialog.Edit()->setText(QStringLiteral("3601"));
    static_cast<QDialog&>(dialog).accept();
    // Two refusals give two tips in the order of the inputs: the empty text gets 64002, and 3601,
    // one above the limit, gets 64003 with its two places filled.
    EXPECT_EQ(m_tips, (std::vector<QString>{English(64002), FillPlaces(English(64003), {"0", "3600"})}));
    // Guards the line above: if the language text had no place for the upper limit, both sides
    // there would lack it and still be equal.
    EXPECT_TRUE(FillPlaces(English(64003), {"0", "3600"}).contains(QStringLiteral("3600")));
    EXPECT_NE(dialog.result(), IDOK);
    // The upper limit itself is accepted: 3600 ends the dialog with IDOK and lands in m_nInterval
    // as a number.
    dialog.Edit()->setText(QStringLiteral("3600"));
    static_cast<QDialog&>(dialog).accept();
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(dialog.m_nInterval, 3600);
}

TEST_F(DevicePromptsTest, GpsIntervalOpenerSendsTheAcceptedIntervalToTheDevice) {
    SimSession session;
    ASSERT_TRUE(session.Start());
    // The prompt runs modally from the event loop: typed into and accepted there.
    QTimer answer;
    // The timer repeats every 20 ms, and a tick that finds no such prompt as the active modal
    // window does nothing. It has to run before the opener is called, because the opener does not
    // return until the prompt is answered.
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto* prompt = qobject_cast<CDlgDevGpsIntervalSet*>(QApplication::activeModalWidget())) {
            prompt->Edit()->setText(QStringLiteral("3600"));
            static_cast<QDialog*>(prompt)->accept();
        }
    });
    answer.start(20);
    OpenGpsIntervalSetup(QStringLiteral("D10001"));
    // The command travels to platsim over the session, so the stored value may appear some time
    // after the opener returns.
    ASSERT_TRUE(SimSession::WaitFor([&] { return session.Sim().GpsIntervals().Last("D10001").has_value(); }));
    // The typed 3600 is expected as the third of the four values. The other three are expected
    // with it whatever the operator types here.
    EXPECT_EQ(*session.Sim().GpsIntervals().Last("D10001"), (platsim::CGpsIntervalStore::Values{1, 0, 3600, 2}));
}

TEST_F(DevicePromptsTest, DeviceTimeSendsOneDigitToPortOneAndReportsTheResult) {
    SimSession session;
    ASSERT_TRUE(session.Start());
    // Picks the commands of type 2, subtype 36 from what platsim recorded on the user listener and
    // cuts off the first 48 bytes, leaving the body. The size test stands first so that the reads
    // at offsets 5 to 7 stay inside the record.
    const auto portCommands = [&] {
        std::vector<std::vector<uint8_t>> bodies;
        for (const auto& r : session.Sim().Recorder().Snapshot())
            if (r.listener == "user" && r.bytes.size() >= 48 && r.bytes[5] == 2 &&
                netcommon::ReadU16(&r.bytes[6]) == 36)
                bodies.emplace_back(r.bytes.begin() + 48, r.bytes.end());
        return bodies;
    };
    CDlgDeviaTimeSetup dialog;
    dialog.SetDevIdno("DEV7");
    dialog.Create();
    // These are the values just outside the accepted range of 1 to 60. Both must be refused before
    // anything is sent, which the count of exactly one body further down confirms.
    for (const char* refused : {"0", "61"}) {
        dialog.Edit()->setText(QString::fromLatin1(refused));
        dialog.OnSend();
    }
    EXPECT_EQ(m_tips, (std::vector<QString>{English(10528), English(10528)}));
    // The refusals' tips are dropped here, since the wait below ends as soon as the list is not
    // empty and would otherwise end at once.
    m_tips.clear();
    dialog.Edit()->setText(QStringLiteral("1"));
    dialog.OnSend();
    ASSERT_TRUE(SimSession::WaitFor([&] { return !m_tips.empty(); }));
    EXPECT_EQ(m_tips, std::vector<QString>{English(39742)});
    EXPECT_EQ(dialog.result(), IDOK);
    const auto bodies = portCommands();
    ASSERT_EQ(bodies.size(), 1u);
    // The last field read below starts at 292 and is four bytes long, so the body needs at least
    // 292 + 4 = 296 bytes.
    ASSERT_GE(bodies[0].size(), 296u);
    // The string is built up to the first zero byte, so this also checks that the device number is
    // ended by a zero in the body.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bodies[0].data())), "DEV7");
    EXPECT_EQ(netcommon::ReadU32(&bodies[0][32]), 1u);
    // The minutes travel as the character '1', not as a byte of value 1.
    EXPECT_EQ(bodies[0][36], '1');
    EXPECT_EQ(netcommon::ReadU32(&bodies[0][292]), 1u);
}

TEST_F(DevicePromptsTest, DeviceLoginDefaultsAndStoresOnlyChangedTexts) {
    constexpr int kVehicle = 4711;
    CDlgDevUserInfo dialog;
    // With no login handed in, the dialog falls back to its default user and leaves the save box
    // unticked. Handing in a login ticks the box, as the second dialog below shows.
    dialog.Init(kVehicle, QString(), QString());
    dialog.Create();
    EXPECT_EQ(dialog.UserEdit()->text(), QStringLiteral("ruvek"));
    EXPECT_FALSE(dialog.SaveBox()->isChecked());
    dialog.UserEdit()->setText(QStringLiteral("abc!"));
    dialog.PasswordEdit()->setText(QStringLiteral("123"));
    static_cast<QDialog&>(dialog).accept();
    // The exclamation mark makes the user name invalid. One tip is given and the dialog does not
    // end with IDOK.
    EXPECT_EQ(m_tips, std::vector<QString>{English(39735)});
    EXPECT_NE(dialog.result(), IDOK);

    // Unchanged texts are not stored even with save ticked.
    CDlgDevUserInfo same;
    same.Init(kVehicle, QStringLiteral("abc"), QStringLiteral("123"));
    same.Create();
    ASSERT_TRUE(same.SaveBox()->isChecked());
    static_cast<QDialog&>(same).accept();
    EXPECT_EQ(same.result(), IDOK);
    QString user;
    QString password;
    // Get answers 0 when it has no login for the vehicle, so the accepted dialog stored nothing.
    EXPECT_EQ(g_DevUserInfo.Get(kVehicle, user, password), 0);

    CDlgDevUserInfo changed;
    changed.Init(kVehicle, QStringLiteral("abc"), QStringLiteral("123"));
    changed.Create();
    // Only the password differs from what Init got, yet the store must then hold both texts, the
    // unchanged user name included.
    changed.PasswordEdit()->setText(QStringLiteral("456"));
    static_cast<QDialog&>(changed).accept();
    EXPECT_EQ(changed.result(), IDOK);
    ASSERT_EQ(g_DevUserInfo.Get(kVehicle, user, password), 1);
    EXPECT_EQ(user, QStringLiteral("abc"));
    EXPECT_EQ(password, QStringLiteral("456"));
}

// A device login file that the login's Load could not take whole (here cut inside a record) is not saved over from
// what was read: OK with a changed login tells the operator it was not saved, uses it anyway, and leaves the file
// and the secret store as they were.
TEST_F(DevicePromptsTest, DeviceLoginOverACutFileIsUsedButNotSavedAndSaid) {
    shelltest::ScopedFolders folders;
    g_MgrConfig.InitUser(QStringLiteral("demo"), QStringLiteral("127.0.0.1"));
    const QString path = g_MgrConfig.GetDevUserInfoDir() + QStringLiteral("DevUserInfo");
    // Builds a file of 25 bytes: 20 bytes with the user name "op" at offset 4, then five bytes
    // that begin a further record and stop inside it.
    QByteArray bytes(20, '\0');
    bytes[0] = 9;
    bytes.replace(4, 2, "op");
    bytes += QByteArray(5, 'z');
    {
        // The block closes the file at its end, so all bytes are written out before Load reads
        // them.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    std::map<std::string, std::string> secrets;
    g_DevUserInfo.Reset();
    // The secret calls work on the local map instead of a real store, so the test can see whether
    // anything was put there. A missing name is answered with an empty optional.
    g_DevUserInfo.SetSecretCalls(
        {.put = [&](const std::string& name, const std::string& secret) { return secrets[name] = secret, true; },
         .get = [&](const std::string& name) -> std::optional<std::string> {
             const auto it = secrets.find(name);
             return it == secrets.end() ? std::nullopt : std::optional<std::string>(it->second);
         },
         .erase = [&](const std::string& name) { return secrets.erase(name), true; }});
    // Load comes after the cut file and the secret calls are in place, so the store knows of the
    // damage before the dialog tries to save.
    g_DevUserInfo.Load();

    CDlgDevUserInfo dialog;
    dialog.Init(4711, QStringLiteral("abc"), QStringLiteral("123"));
    dialog.Create();
    // The box must be ticked, or the missing save below would prove nothing about the cut file.
    ASSERT_TRUE(dialog.SaveBox()->isChecked());
    dialog.PasswordEdit()->setText(QStringLiteral("456"));
    // The real OK button is clicked here, so the path from the button to the dialog's handling is
    // covered as well.
    auto* ok = qobject_cast<QAbstractButton*>(platform::ui::GetDlgItem(&dialog, IDOK));
    ASSERT_NE(ok, nullptr);
    ok->click();
    EXPECT_EQ(m_tips, std::vector<QString>{English(39737)});
    // The failed save does not hold the operator up: the dialog still ends with IDOK and hands out
    // the new password.
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(dialog.Password(), QStringLiteral("456"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
    EXPECT_TRUE(secrets.empty()) << "the store keeps the password that goes with the file's user name";
    g_DevUserInfo.Reset();
}

}  // namespace
