// The SMS device-command windows with the fleet in the model: what each send hands to the library (IDNO, type,
// SIM, text), the checks that stop a send, the reset after it, and where the device login is kept.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>

#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "FleetTestSupport.h"
#include "FormFit.h"
#include "ShellTestSupport.h"
#include "ViewRows.h"
#include "command/messaging/DlgDevSendMessage.h"
#include "command/messaging/DlgDevSendMsgModNum.h"
#include "command/messaging/SmsCommandWindows.h"
#include "command/parameters/DlgDevUserInfo.h"
#include "controls/ControlsEnv.h"
#include "foundation/LangMgr.h"
#include "model/ModelRecords.h"
#include "platform/ui/DlgItem.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "devtree/panes/DlgPaneDev.h"

namespace {

using Sms = std::tuple<std::string, int, std::string, std::string>;  // IDNO, type, phone, text

// Both vehicles sit in company 1 and have one device each, so a drop of the whole fleet is
// expected to give exactly two rows.
platsim::CFleet Fleet() {
    platsim::CFleet fleet;
    fleet.companies = {{1, "Demo Transport", 0}};
    fleet.vehicles = {{"V1", "Van 1", 1, {{"D1", 1, {"CH1"}, 1, 16}}}, {"V2", "Van 2", 1, {{"D2", 1, {"CH1"}, 1, 16}}}};
    fleet.users = {{"demo", "demo", 0}};
    return fleet;
}

// Puts recorders in place of the two ways out of the windows: m_sent collects what would go to the
// library, and m_tips the message boxes that would be shown. A test fills a window, sends, and
// compares the two lists.
class SmsCommandWindowsTest : public fleettest::FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        // V1's device has a SIM number, V2's none (server version 1: each vehicle's one device carries the
        // vehicle record's SIM and IDNO).
        fleettest::LoadFleet(Fleet(), 1, [](std::span<uint8_t> record) {
            // The field is wiped in every record first, so V2 is left without a number and V1 has
            // no old bytes behind its new one.
            std::memset(&record[model::veh::kShortText], 0, model::veh::kShortTextSize);
            // Three bytes are compared so that the terminating zero counts, and an IDNO that
            // merely begins with V1 does not match. The 12 bytes copied are the 11 digits and
            // their zero.
            if (std::memcmp(&record[model::veh::kIdno], "V1", 3) == 0)
                std::memcpy(&record[model::veh::kShortText], "13800000001", 12);
        });
        sms::SetSender([this](const std::string& idno, int type, const std::string& phone, const std::string& text) {
            m_sent.emplace_back(idno, type, phone, text);
            return 0;
        });
        // Answers OK at once, because a real message box would wait for a click and hang the test.
        controls::SetMsgTipHook([this](int, const QString& text) {
            m_tips << text;
            return IDOK;
        });
    }
    void TearDown() override {
        // Both hooks hold a pointer to this fixture, so they are removed before it goes away.
        controls::SetMsgTipHook(nullptr);
        sms::SetSender(nullptr);
        // The send window is shared, not made anew by each call, so it is destroyed here to keep
        // its rows and fields out of the next test. This comes before the base class takes down
        // its own state.
        DestroySmsCommandWindows();
        FleetTest::TearDown();
    }
    // Works only for an IDNO in the fleet, since the vehicle found is used without a null check.
    int VehicleId(const char* idno) { return g_VehicleBaseMgr.FindVehicleByIdno(idno)->GetId(); }
    CDlgDevSendMessage* Window(int kind) {
        CDlgDevSendMessage* window = GetDevSendMessage();
        window->SelectCommandKind(kind);
        // The login is given before the targets are added, because the rows take it over as they
        // are listed.
        window->SetDevice(VehicleId("V1"), QStringLiteral("adm"), QStringLiteral("123456"));
        // Type 3 goes with a vehicle id. The fleet drops further down use type 1 with id 0.
        window->AddTargets(3, VehicleId("V1"));
        window->AddTargets(3, VehicleId("V2"));
        window->show();
        return window;
    }

    std::vector<Sms> m_sent;
    QStringList m_tips;
};

TEST_F(SmsCommandWindowsTest, EachKindSendsItsTextToTheRowsWithASim) {
    struct Case {
        int kind;
        // Fills only the fields its own kind uses. By the expected texts, 1000 and 1001 are the
        // two reboot delays, 1002 and 1003 the centre address and port, and 1005 the receipt
        // phone.
        std::function<void(CDlgDevSendMessage*)> fill;
        int type;
        const char* text;
    };
    const Case cases[] = {
        {0,
         [](CDlgDevSendMessage* w) {
             w->Field(1000)->setText(QStringLiteral("5"));
             w->Field(1001)->setText(QStringLiteral("10"));
         },
         11, "*adm,123456,0,110,REBOOT:5,10"},
        {1,
         [](CDlgDevSendMessage* w) {
             w->Field(1002)->setText(QStringLiteral("10.0.0.1"));
             w->Field(1003)->setText(QStringLiteral("80"));
             w->ReceiptBox()->setChecked(true);
             w->Field(1005)->setText(QStringLiteral("555"));
         },
         9, "*adm,123456,1,555,SETIP:10.0.0.1:80"},
        {2, [](CDlgDevSendMessage* w) { w->MobileData()->setCurrentIndex(1); }, 9, "*adm,123456,0,110,SET3G:OFF"},
    };
    for (const Case& c : cases) {
        m_sent.clear();
        CDlgDevSendMessage* window = Window(c.kind);
        // Two rows are listed but only one message is expected: V2 has no SIM number and is passed
        // over, without a tip, as the check after the loop shows.
        ASSERT_EQ(testsupport::Rows(window->List()), 2);
        c.fill(window);
        window->OnSend();
        EXPECT_EQ(m_sent, (std::vector<Sms>{{"V1", c.type, "13800000001", c.text}})) << c.text;
        // A send that succeeds hides the window, empties its list and puts the fields back to
        // their defaults. The next round gets the same window, so a receipt box left ticked by the
        // SETIP case would turn the "0,110" of the SET3G text into a receipt request.
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(testsupport::Rows(window->List()), 0);
        EXPECT_EQ(window->Field(1002)->text(), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(window->Field(1003)->text(), QStringLiteral("0"));
        EXPECT_FALSE(window->ReceiptBox()->isChecked());
    }
    EXPECT_TRUE(m_tips.isEmpty());
}

TEST_F(SmsCommandWindowsTest, EachKindShowsItsTextsWhole) {
    // The longest command fits its box; a hint longer than the column wraps, and the dialog makes room for it.
    for (const int kind : {0, 1, 2}) {
        CDlgDevSendMessage* window = Window(kind);
        // CutTexts returns the texts that do not fit, so an empty list is the passing result. It
        // is run once for each kind because each shows other controls.
        EXPECT_EQ(shelltest::CutTexts(window), std::vector<std::string>{}) << kind;
    }
}

TEST_F(SmsCommandWindowsTest, ChecksStopTheSendWithTheWindowOpen) {
    struct Case {
        int kind;
        const char* port;
        const char* address;
        bool receipt;
        int tip;
    };
    // Ports 0 and 70000 fall on either side of the valid range. The last row also has port 0 and
    // no address, yet its only tip is about the receipt phone, so the centre checks apply to the
    // SETIP kind alone.
    const Case cases[] = {
        {1, "0", "10.0.0.1", false, 61000},
        {1, "70000", "10.0.0.1", false, 61000},
        {1, "80", "", false, 61001},
        {0, "0", "", true, 61008},  // receipt without a phone
    };
    for (const Case& c : cases) {
        m_tips.clear();
        CDlgDevSendMessage* window = Window(c.kind);
        window->Field(1003)->setText(QString::fromLatin1(c.port));
        window->Field(1002)->setText(QString::fromLatin1(c.address));
        window->ReceiptBox()->setChecked(c.receipt);
        window->OnSend();
        EXPECT_TRUE(m_sent.empty()) << c.tip;
        EXPECT_EQ(m_tips, QStringList{shelltest::English(c.tip)}) << c.tip;
        EXPECT_TRUE(window->isVisible());
        // A stopped send leaves the rows in place, so the operator can correct the field and send
        // again.
        EXPECT_EQ(testsupport::Rows(window->List()), 2);
        // The window is still open with its rows, so they are removed by hand. After the last
        // round this also leaves the empty list that the next check needs.
        window->OnListCommand(CDlgDevSendMessage::kCmdDeleteAll);
    }
    // An empty list.
    m_tips.clear();
    CDlgDevSendMessage* window = GetDevSendMessage();
    window->OnSend();
    EXPECT_EQ(m_tips, QStringList{shelltest::English(61016)});
    // A login long enough that one row's text exceeds an SMS: refused whole, never cut, and no row is sent.
    m_tips.clear();
    window->SelectCommandKind(1);
    window->SetDevice(VehicleId("V1"), QStringLiteral("administrator-of-the-fleet"),
                      QStringLiteral("a-long-password-1234567890"));
    window->AddTargets(3, VehicleId("V1"));
    window->Field(1002)->setText(QStringLiteral("10.0.0.1"));
    window->Field(1003)->setText(QStringLiteral("8501"));
    // The last case above ticked the receipt box without a phone, which would stop the send with
    // another tip before the length matters.
    window->ReceiptBox()->setChecked(false);
    window->OnSend();
    EXPECT_TRUE(m_sent.empty());
    EXPECT_EQ(m_tips, QStringList{shelltest::English(91401)});
    // The refused row stays listed.
    EXPECT_EQ(testsupport::Rows(window->List()), 1);
}

TEST_F(SmsCommandWindowsTest, RowsKeepTheLoginInItemDataAndAreNotDoubled) {
    CDlgDevSendMessage* window = Window(0);
    // V1 is already in the list from Window(), so adding it again must leave two rows.
    window->AddTargets(3, VehicleId("V1"));
    QTableView* list = window->List();
    ASSERT_EQ(testsupport::Rows(list), 2);
    EXPECT_EQ(list->model()->columnCount(), 1) << "no user or password column";
    EXPECT_EQ(testsupport::Cell(list, 0, 0), QStringLiteral("Van 1"));
    // The login is kept under roles of the only column, where code can read it but the list does
    // not show it as a column.
    EXPECT_EQ(testsupport::CellData(list, 0, 0, CDlgDevSendMessage::kRoleUser).toString(), QStringLiteral("adm"));
    EXPECT_EQ(testsupport::CellData(list, 0, 0, CDlgDevSendMessage::kRolePassword).toString(),
              QStringLiteral("123456"));
    // The row stores the id of the vehicle's main device, not the vehicle's own id.
    EXPECT_EQ(testsupport::CellData(list, 0, 0, CDlgDevSendMessage::kRoleDevId).toInt(),
              g_VehicleBaseMgr.FindVehicleById(VehicleId("V1"))->GetMainDevId());
}

// A vehicle dropped on the window is listed only after the device login prompt (184), over the window: OK lists
// it with the login typed, Cancel lists nothing.
TEST_F(SmsCommandWindowsTest, ADroppedVehicleAsksForItsDeviceLoginFirst) {
    CDlgDevSendMessage* window = GetDevSendMessage();
    window->show();
    QString shownUser;
    QWidget* promptParent = nullptr;
    const auto answer = [&](bool ok) {
        // Queued before the drop, because OnDropNode does not return until the prompt is closed;
        // the timer fires inside the prompt's own event loop. The flag is captured by value, since
        // the parameter is gone by the time the timer runs.
        QTimer::singleShot(0, [&, ok] {
            auto* prompt = qobject_cast<CDlgDevUserInfo*>(QApplication::activeModalWidget());
            ASSERT_NE(prompt, nullptr);
            promptParent = prompt->parentWidget();
            // Read before the field is overwritten, so it holds what the prompt offered by itself.
            shownUser = prompt->UserEdit()->text();
            // Typed for Cancel as well, so the empty list after the first drop shows that an
            // entered login is thrown away with the prompt.
            prompt->UserEdit()->setText(QStringLiteral("abc"));
            prompt->PasswordEdit()->setText(QStringLiteral("123456"));
            static_cast<QAbstractButton*>(platform::ui::GetDlgItem(prompt, ok ? IDOK : IDCANCEL))->click();
        });
    };
    answer(false);
    window->OnDropNode(3, VehicleId("V2"));
    EXPECT_EQ(promptParent, window);
    EXPECT_EQ(shownUser, QStringLiteral("ruvek")) << "no stored login";
    EXPECT_EQ(testsupport::Rows(window->List()), 0);

    // The same vehicle is dropped again, so the cancelled attempt must not have left anything that
    // blocks it.
    answer(true);
    window->OnDropNode(3, VehicleId("V2"));
    ASSERT_EQ(testsupport::Rows(window->List()), 1);
    EXPECT_EQ(testsupport::CellData(window->List(), 0, 0, CDlgDevSendMessage::kRoleUser).toString(),
              QStringLiteral("abc"));
    EXPECT_EQ(testsupport::CellData(window->List(), 0, 0, CDlgDevSendMessage::kRolePassword).toString(),
              QStringLiteral("123456"));
}

// The whole fleet dropped asks for the device login once when the operator applies it to the other vehicles:
// the device tree pane keeps it, and the window forgets it again when it closes.
TEST_F(SmsCommandWindowsTest, ALoginAppliedToTheOtherVehiclesIsAskedForOnce) {
    // Local to the test, while the window lives until TearDown. The window is therefore told to
    // forget the pane on the last line.
    CDlgPaneDev pane(nullptr);
    CDlgDevSendMessage* window = GetDevSendMessage();
    window->SetPaneDev(&pane);
    window->show();
    int prompts = 0;
    // A repeating timer, not a single shot: if a second prompt came up it would be answered too
    // and show in the count, instead of waiting forever.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* prompt = qobject_cast<CDlgDevUserInfo*>(QApplication::activeModalWidget());
        // The timer may also tick while no prompt is open, and then it has nothing to answer.
        if (prompt == nullptr) return;
        ++prompts;
        auto* apply = qobject_cast<QCheckBox*>(platform::ui::GetDlgItem(prompt, CDlgDevUserInfo::kIdApplyOthers));
        ASSERT_NE(apply, nullptr);
        EXPECT_TRUE(apply->isVisible());
        // This tick is what makes the one login serve both vehicles.
        apply->setChecked(true);
        prompt->UserEdit()->setText(QStringLiteral("abc"));
        prompt->PasswordEdit()->setText(QStringLiteral("123456"));
        static_cast<QAbstractButton*>(platform::ui::GetDlgItem(prompt, IDOK))->click();
    });
    answer.start(5);
    window->OnDropNode(1, 0);
    answer.stop();
    EXPECT_EQ(prompts, 1);
    ASSERT_EQ(testsupport::Rows(window->List()), 2);
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(testsupport::CellData(window->List(), row, 0, CDlgDevSendMessage::kRoleUser).toString(),
                  QStringLiteral("abc"));
    // The pane still keeps the login after the drop. Only closing the window, done here through
    // reject(), sets the flag back to 0.
    EXPECT_EQ(pane.GetKeepDevLogin(), 1);
    static_cast<QDialog*>(window)->reject();
    EXPECT_EQ(pane.GetKeepDevLogin(), 0);
    window->SetPaneDev(nullptr);
}

TEST_F(SmsCommandWindowsTest, SetNumberAndGetState) {
    struct Case {
        int index;
        const char* number;
        const char* phone;
        int stateType;
        const char* text;
    };
    // Index 0 is set number and 1 is get state. State type 1 gives 3G and 0 gives VIDEO; in the
    // first row it plays no part.
    const Case cases[] = {
        {0, "42", "", 0, "*adm,123456,0,110,SETNUM:42"},
        {1, "", "555", 1, "*adm,123456,1,555,GETSTATE:3G"},
        {1, "", "555", 0, "*adm,123456,1,555,GETSTATE:VIDEO"},
    };
    for (const Case& c : cases) {
        m_sent.clear();
        CDlgDevSendMsgModNum dialog;
        // Command and device are set before Create(), which fills the number field and sets up the
        // receipt box from them.
        dialog.SetCommandIndex(c.index);
        dialog.SetDevice(VehicleId("V1"), QStringLiteral("adm"), QStringLiteral("123456"));
        dialog.Create();
        if (c.index == 0) {
            EXPECT_EQ(dialog.Number()->text(), QStringLiteral("V1")) << "the device number shown";
        }
        // Get state needs a phone for its answer, so its receipt box is ticked and cannot be
        // changed. Set number starts unticked and leaves the choice to the operator.
        EXPECT_EQ(dialog.ReceiptBox()->isChecked(), c.index == 1);
        EXPECT_EQ(dialog.ReceiptBox()->isEnabled(), c.index == 0);
        dialog.Number()->setText(QString::fromLatin1(c.number));
        dialog.ReceiptPhone()->setText(QString::fromLatin1(c.phone));
        dialog.StateType()->setCurrentIndex(c.stateType);
        // Called through QDialog, as the OK button would do it; this is what sends the text.
        static_cast<QDialog&>(dialog).accept();
        EXPECT_EQ(dialog.result(), IDOK);
        EXPECT_EQ(m_sent, (std::vector<Sms>{{"V1", 9, "13800000001", c.text}})) << c.text;
    }
    // Switching commands: get state checks and locks the receipt box, set number frees it.
    CDlgDevSendMsgModNum dialog;
    dialog.SetCommandIndex(1);
    dialog.SetDevice(VehicleId("V1"), QStringLiteral("adm"), QStringLiteral("123456"));
    dialog.Create();
    dialog.SelectCommand(0);
    EXPECT_FALSE(dialog.ReceiptBox()->isChecked());
    EXPECT_TRUE(dialog.ReceiptBox()->isEnabled());
    // No SIM, no number, no receipt phone: a tip each, nothing sent, the dialog stays.
    m_sent.clear();
    // V1 has a SIM, so the missing number is the only thing left to stop this send.
    dialog.Number()->clear();
    static_cast<QDialog&>(dialog).accept();
    CDlgDevSendMsgModNum noSim;
    noSim.SetCommandIndex(0);
    // V2 is the vehicle without a SIM number.
    noSim.SetDevice(VehicleId("V2"), QStringLiteral("adm"), QStringLiteral("123456"));
    noSim.Create();
    static_cast<QDialog&>(noSim).accept();
    EXPECT_TRUE(m_sent.empty());
    // The order matches the two attempts: first the empty number, then the missing SIM. The list
    // was not cleared in this test, so it also proves that the three sends at the top raised no
    // tip.
    EXPECT_EQ(m_tips, (QStringList{shelltest::English(61009), shelltest::English(61010)}));
}

// The label beside each window's choice names what is chosen, in both languages.
TEST_F(SmsCommandWindowsTest, TheChoicesLabelNamesTheChoice) {
    struct Case {
        bool chinese;
        const char* mobileData;
        const char* stateType;
    };
    for (const Case& c : {Case{false, "Mobile data:", "State type:"}, Case{true, "移动数据:", "状态类型:"}}) {
        // Switches to Chinese for one round only: the object is made before any window is built
        // and ends with the loop body.
        std::optional<shelltest::ScopedChinese> chinese;
        if (c.chinese) chinese.emplace();
        const auto label = [](QWidget* window) {
            const auto* shown = qobject_cast<QLabel*>(platform::ui::GetDlgItem(window, 1221));
            // A hidden label counts as no text, so the right words on a label nobody sees would
            // fail. This is why both windows are shown before they are asked.
            return shown != nullptr && shown->isVisible() ? shown->text() : QString();
        };
        // Kind 2 is the mobile data command, whose choice this label belongs to.
        EXPECT_EQ(label(Window(2)), QString::fromUtf8(c.mobileData));
        CDlgDevSendMsgModNum getState;
        getState.SetCommandIndex(1);
        getState.SetDevice(VehicleId("V1"), QStringLiteral("adm"), QStringLiteral("123456"));
        getState.show();
        EXPECT_EQ(label(&getState), QString::fromUtf8(c.stateType));
        getState.hide();
        DestroySmsCommandWindows();  // the next language builds the window afresh
    }
}

}  // namespace

namespace {

// The help documents are typeset at build time beside the program, one per language.
TEST(SmsHelpDocument, ThereIsAPdfForEachLanguage) {
    // The language manager is shared by the whole program, so the name is kept here and set again
    // at the end.
    const QString saved = g_LangMgr.GetLanguageName();
    for (const char* language : {"english", "chinese"}) {
        g_LangMgr.SetRunLanguageFile(QString::fromLatin1(language));
        const QString path = sms::HelpDocumentPath();
        EXPECT_TRUE(
            path.endsWith(QStringLiteral("SendMessageDoc/") + QLatin1String(language) + QStringLiteral(".pdf")));
        QFile pdf(path);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << path.toStdString();
        // These five characters open every PDF, so another kind of file under that name would
        // fail.
        EXPECT_TRUE(pdf.read(5) == "%PDF-");
        // Rules out a document that has a header but hardly any content.
        EXPECT_GT(pdf.size(), 1000);
    }
    // A language without a document of its own gives the folder instead of a file name.
    g_LangMgr.SetRunLanguageFile(QStringLiteral("german"));
    EXPECT_TRUE(sms::HelpDocumentPath().endsWith(QStringLiteral("SendMessageDoc")));
    g_LangMgr.SetRunLanguageFile(saved);
}

// The whole fleet dropped, its login kept by the device tree pane: every vehicle listed with that login, the list
// told of them once, not once a vehicle.
TEST_F(SmsCommandWindowsTest, TheFleetDroppedIsListedAtOnce) {
    CDlgPaneDev pane(nullptr);
    pane.SetDevLogin(QStringLiteral("abc"), QStringLiteral("123456"));
    // With the flag set and a login stored, the drop must not prompt. Nothing here would answer a
    // prompt, so one would stop the test.
    pane.SetKeepDevLogin(1);
    CDlgDevSendMessage* window = GetDevSendMessage();
    window->SetPaneDev(&pane);
    window->show();
    {
        // Starts counting just before the drop, so earlier changes to the list are left out.
        const testsupport::RowNotices notices(window->List()->model());
        window->OnDropNode(1, 0);
        // Two rows but one notice: they are put in together, which spares the view an update for
        // each vehicle of a large fleet.
        EXPECT_EQ(notices.Count(), 1);
    }
    ASSERT_EQ(testsupport::Rows(window->List()), 2);
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(testsupport::CellData(window->List(), row, 0, CDlgDevSendMessage::kRoleUser).toString(),
                  QStringLiteral("abc"));
    // The pane ends with this test while the window lives on until TearDown, so the pointer is
    // taken back first.
    window->SetPaneDev(nullptr);
}

}  // namespace
