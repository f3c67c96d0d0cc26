// The push-to-talk settings window with the stand-in control against platsim's push-to-talk server: the
// defaults, the checks of OK in their order, the control's calls as the server sees them, the temporary group,
// Cancel hiding the window, and the password kept out of config.ini.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>

#include "PlatSim.h"
#include "VoiceTestSupport.h"
#include "controls/ControlsEnv.h"
#include "controls/CxLongTextButton.h"
#include "controls/CxTextButton.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "video/voice/DlgDravoTalkBack.h"

namespace voicetest {
namespace {

using Dlg = CDlgDravoTalkBack;

// ReadNumber skips leading blanks, takes an optional sign and stops at the first character that is
// no digit, so "  12ab" gives 12. Text without leading digits gives 0, and a number too large for
// 32 bits is held at 0x7FFFFFFF instead of wrapping.
TEST(DravoNumbers, ReadAsTheWideTextConversionDoes) {
    const std::pair<const char*, int> cases[] = {
        {"115200", 115200}, {"  12ab", 12}, {"-5", -5}, {"+7", 7}, {"abc", 0}, {"", 0}, {"99999999999", 0x7FFFFFFF}};
    for (const auto& [text, value] : cases) EXPECT_EQ(Dlg::ReadNumber(text), value) << text;
}

class DravoTalkBack : public VoiceTest {
protected:
    // The base set-up comes first because it points the configuration at the test's own folder,
    // and the window is opened on that configuration. The hook takes the place of the message box:
    // it keeps the text in m_tips and answers 1 at once, so OnOK can run through without a user.
    void SetUp() override {
        VoiceTest::SetUp();
        ASSERT_TRUE(m_sim.Start({}));
        controls::SetMsgTipHook([this](int, const QString& text) {
            m_tips.push_back(text);
            return 1;
        });
    }
    // The hook holds this fixture's address and the control path is static, so both are cleared
    // here; otherwise they would reach into the next test.
    void TearDown() override {
        controls::SetMsgTipHook({});
        Dlg::SetControlPathForTesting({});
        m_sim.Stop();
        VoiceTest::TearDown();
    }
    std::unique_ptr<Dlg> Open() {
        auto dlg = std::make_unique<Dlg>(nullptr);
        dlg->Create();
        return dlg;
    }
    // Fills every field that OK needs except the COM port and the baud rate, which keep what the
    // window opened with. The port is the one the simulated server listens on. Passing an empty
    // password leaves exactly one field missing.
    void Fill(Dlg& dlg, const QString& password = "secret") {
        dlg.Edit(Dlg::kIdIp)->setText("127.0.0.1");
        dlg.Edit(Dlg::kIdPort)->setText(QString::number(m_sim.PushToTalk().Port()));
        dlg.Edit(Dlg::kIdDeviceId)->setText("7001");
        dlg.Edit(Dlg::kIdPassword)->setText(password);
        dlg.Edit(Dlg::kIdAlias)->setText("Desk");
        dlg.Edit(Dlg::kIdGroupId)->setText("42");
    }

    platsim::CPlatSim m_sim;
    std::vector<QString> m_tips;
};

// With nothing stored, the port and baud rate have values of their own while the personal fields
// stay empty. The group button is off although the control exists, because nobody has logged in
// yet.
TEST_F(DravoTalkBack, AnEmptyConfigurationOpensWithTheDefaultsAndTheControl) {
    auto dlg = Open();
    EXPECT_TRUE(dlg->IsControlCreated());
    EXPECT_TRUE(dlg->OkButton()->isEnabled());
    EXPECT_FALSE(dlg->TempGroupButton()->isEnabled());
    EXPECT_TRUE(dlg->NoControlText().isEmpty());
    EXPECT_EQ(dlg->ComPorts()->count(), 32);
    EXPECT_EQ(dlg->ComPorts()->currentText(), "COM1");
    EXPECT_EQ(dlg->Edit(Dlg::kIdPort)->text(), "12030");
    EXPECT_EQ(dlg->Edit(Dlg::kIdBaudRate)->text(), "115200");
    for (int id : {Dlg::kIdIp, Dlg::kIdDeviceId, Dlg::kIdPassword, Dlg::kIdAlias, Dlg::kIdGroupId})
        EXPECT_TRUE(dlg->Edit(id)->text().isEmpty()) << id;
}

TEST_F(DravoTalkBack, WithoutTheControlLibraryTheWindowSaysSoAndOkStaysOff) {
    // Nothing creates this path in the test's folder, so loading the control must fail. It has to
    // be set before Open, since the window creates its control in Create.
    Dlg::SetControlPathForTesting(QString::fromUtf8(m_dir.path().toUtf8() + "/missing/DravoPttX.ocx"));
    auto dlg = Open();
    EXPECT_FALSE(dlg->IsControlCreated());
    EXPECT_FALSE(dlg->OkButton()->isEnabled());
    EXPECT_EQ(dlg->NoControlText(), CLanguage::Text(69221));
}

TEST_F(DravoTalkBack, OkChecksTheFieldsInOrderAndSendsNothingUntilAllAreFilled) {
    auto dlg = Open();
    Fill(*dlg, "");
    dlg->OnOK();
    // Comparing the whole list also proves that OK stops at the first failed check: one press
    // gives one text.
    EXPECT_EQ(m_tips, std::vector<QString>{CLanguage::Text(10528)});
    EXPECT_EQ(dlg->focusWidget(), dlg->Edit(Dlg::kIdPassword));
    // Without a server address the feature stays off, with a text of its own.
    Fill(*dlg);
    // Two fields are emptied at once to show the order: the text and the focus belong to the
    // address, so it is checked before the alias.
    dlg->Edit(Dlg::kIdIp)->clear();
    dlg->Edit(Dlg::kIdAlias)->clear();
    dlg->OnOK();
    EXPECT_EQ(m_tips.back(), CLanguage::Text(69225));
    EXPECT_EQ(dlg->focusWidget(), dlg->Edit(Dlg::kIdIp));
    EXPECT_FALSE(dlg->TempGroupButton()->isEnabled());
    EXPECT_TRUE(m_sim.PushToTalk().Messages().empty());
}

// One window goes through the whole life of a session, because joining needs the login and Cancel
// must leave the joined state alone.
TEST_F(DravoTalkBack, OkLogsInAndGoesOnAirTheGroupButtonJoinsAndLeavesAndCancelOnlyHides) {
    auto dlg = Open();
    Fill(*dlg);
    // The index counts from 0 and the port number from 1: index 2 is COM3, so LOGIN carries 3
    // while the configuration stores 2. The 115200 at the end of LOGIN is the default baud rate,
    // which Fill does not touch.
    dlg->ComPorts()->setCurrentIndex(2);
    dlg->OnOK();
    // The server receives the messages on its own time, so the list may only be compared once all
    // three have arrived.
    ASSERT_TRUE(m_sim.PushToTalk().WaitMessages(3, 5000));
    EXPECT_EQ(m_sim.PushToTalk().Messages(),
              (std::vector<std::string>{"LOGIN\t7001\t*\tDesk\t42\t3\t115200", "REGISTER", "ONAIR"}));
    EXPECT_TRUE(dlg->TempGroupButton()->isEnabled());
    // Saved, with the password in the secret store only.
    EXPECT_EQ(g_ConfigLumivoINI.GetDravoCom(), 2);
    EXPECT_EQ(g_ConfigLumivoINI.GetDravoMSID(), "7001");
    EXPECT_EQ(g_ConfigLumivoINI.GetDravoMSPsw(), "secret");
    // The file is read raw, since the getter above returns the password wherever it is kept.
    // Finding MSID first proves that the file was really written, without which the two negative
    // checks would mean nothing.
    QFile config(g_ConfigLumivoINI.GetConfigPath());
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    const QByteArray saved = config.readAll();
    EXPECT_TRUE(saved.contains("MSID")) << saved.constData();
    EXPECT_FALSE(saved.contains("secret"));
    EXPECT_FALSE(saved.contains("MSPsw"));

    dlg->OnTempGroup();
    EXPECT_TRUE(dlg->IsJoined());
    dlg->show();
    dlg->OnCancel();
    EXPECT_FALSE(dlg->isVisible());
    dlg->show();
    // Showing the window again finds the same joined state and the same field texts, so hiding
    // neither leaves the group nor reloads the fields.
    EXPECT_TRUE(dlg->IsJoined());
    EXPECT_EQ(dlg->Edit(Dlg::kIdAlias)->text(), "Desk");
    dlg->OnTempGroup();
    EXPECT_FALSE(dlg->IsJoined());
    ASSERT_TRUE(m_sim.PushToTalk().WaitMessages(5, 5000));
    // Entries 0 to 2 are the login messages checked above, so the join is entry 3 and the leave
    // entry 4. Cancel and the second show added nothing in between.
    const auto messages = m_sim.PushToTalk().Messages();
    EXPECT_EQ(messages[3], "JOIN\t\t7001");
    EXPECT_EQ(messages[4], "LEAVE\t7001");
}

}  // namespace
}  // namespace voicetest
