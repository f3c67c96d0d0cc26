// The type-16 pages as widgets, driven as the operator would against platsim's type-16 device: what each
// control shows after a load, what a choice reloads, what a SET sends.

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "Device16Fixture.h"
#include "Dlg3G4GSetup.h"
#include "DlgAlarmSetup.h"
#include "config/DlgMainSetup.h"
#include "config/DlgParam.h"
#include "DlgStopTimeSetup.h"
#include "DlgSysParamSetup.h"
#include "DlgVideoSetup.h"
#include "DlgWifiSetup.h"
#include "ParamPage.h"
#include "foundation/Language.h"
#include "platform/ui/DlgItem.h"

namespace {

// Builds real pages on a frame that is not shown and works them through their controls, with the
// fixture's device answering. A page loads with GetParam, which fills the controls, and SetParam
// checks them and sends the SET. Some lists also reload or rearrange the page when chosen. The
// channel count and standard in config::State() shape the lists and boxes, so tests set them
// before the page that uses them is built or loaded. TakeRequests empties the record, so each
// check sees only what was sent since the last one.
class PagesTest : public Device16Fixture {
protected:
    static void Choose(QComboBox* list, int index) {
        list->setCurrentIndex(index);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
        // emitted by hand to set off what the page does on a choice.
        emit list->activated(index);
    }
    static bool Contains(const std::string& request, const std::string& part) {
        return request.find(part) != std::string::npos;
    }
    // Being a member, the frame outlives the pages that tests put on the stack; those go first and
    // detach themselves, so the frame does not delete them again.
    QWidget frame;
};

TEST_F(PagesTest, PluginShowsTheDeviceValuesAndSetsThem) {
    frame.resize(735, 500);
    auto* root = new CDlgParam(&frame);
    const std::vector<std::string> opening = TakeRequests();
    // Opening the window sends exactly two requests: the initial parameters, then the system page,
    // which is the first one shown.
    ASSERT_EQ(opening.size(), 2u);
    EXPECT_EQ(opening[0], config::kInitParamGet);
    EXPECT_EQ(opening[1], config::kSystemGet);
    auto* system = static_cast<CParamPage*>(root->PageHost()->Page(0));
    EXPECT_EQ(system->Edit("GpsInterval")->text(), "30");
    EXPECT_EQ(system->List("Standard")->currentText(), "PAL");

    system->Edit("GpsInterval")->setText("45");
    root->PageHost()->OnSet();
    EXPECT_EQ(device.Value("SYSTEMPARAM", "GpsInterval"), "45");
    // The window is closed and built anew, so the 45 found below can only have come from the
    // device and not from a control that kept its text.
    delete root;

    // Opened again, the window shows what the device now holds.
    root = new CDlgParam(&frame);
    EXPECT_EQ(static_cast<CParamPage*>(root->PageHost()->Page(0))->Edit("GpsInterval")->text(), "45");
    // Every page loads from the device without a message.
    for (int key = 0; key < 8; ++key) root->PageHost()->ShowPage(key);
    // Looked at only after all the pages have been shown, so moving on to another page must not
    // undo the loading of an earlier one.
    for (int key = 0; key < 8; ++key) EXPECT_TRUE(root->PageHost()->Page(key)->IsLoaded()) << key;
    EXPECT_TRUE(tips.empty());
}

TEST_F(PagesTest, SystemChannelBoxesFollowTheCountAndHiddenBitsAreSent) {
    config::State().channelCount = 4;
    CDlgSysParamSetup page(&frame);
    // The page is never shown, so isVisible would be false for every box; isVisibleTo tells
    // whether a box would appear along with the page.
    for (int bit = 0; bit < 8; ++bit) EXPECT_EQ(page.Box("Channel", bit)->isVisibleTo(&page), bit < 4) << bit;
    ASSERT_TRUE(page.GetParam());
    for (int bit = 0; bit < 8; ++bit) EXPECT_TRUE(page.Box("Channel", bit)->isChecked()) << bit;
    page.Box("Channel", 1)->setChecked(false);
    page.List("Standard")->setCurrentIndex(1);
    TakeRequests();
    ASSERT_TRUE(page.SetParam());
    // The device holds 255, all eight bits. Unchecking box 1 takes away 2 and leaves 253; the
    // hidden boxes 4 to 7 still add their 240, so channels the operator cannot see keep their
    // setting.
    EXPECT_TRUE(Contains(TakeRequests().at(0), "Channel=\"253\""));
    // The device took NTSC: the plug-in's standard follows.
    EXPECT_EQ(config::State().standard, 1);
}

TEST_F(PagesTest, VideoSelectorsReloadAndListsFollowStreamAndStandard) {
    config::State().channelCount = 6;
    config::State().standard = 1;
    // The key names channel 5 and stream 1, so the 9 can only turn up once both selectors have
    // been chosen.
    device.SetValue("VIDEO/5/1", "CodeRate", "9");
    CDlgVideoSetup page(&frame);
    ASSERT_EQ(page.List("Channel")->count(), 6);
    ASSERT_TRUE(page.GetParam());
    EXPECT_EQ(page.List("VideoFrame")->itemText(0), "30f/s");
    EXPECT_EQ(page.List("Resolution")->count(), 3);
    EXPECT_TRUE(page.List("StreamType")->isEnabled());

    Choose(page.List("Channel"), 5);
    // Selectors count from zero, so the sixth entry asks for channel 5. The list also holds the
    // GET of the first load, hence back().
    EXPECT_TRUE(Contains(TakeRequests().back(), "Channel=\"5\""));
    Choose(page.List("CodeStream"), 1);
    EXPECT_TRUE(Contains(TakeRequests().back(), "CodeStream=\"1\""));
    EXPECT_EQ(page.List("Resolution")->itemText(1), "QCIF");
    // The second stream has a shorter resolution list, CIF and QCIF, in place of the three entries
    // of the main stream.
    EXPECT_EQ(page.List("Resolution")->count(), 2);
    EXPECT_FALSE(page.List("StreamType")->isEnabled());
    EXPECT_EQ(page.List("CodeRate")->count(), 10);
    // Index 9 is the last of the second stream's ten rates, so the list must be refilled before
    // the loaded value is selected; the main stream's eight entries have no such index.
    EXPECT_EQ(page.List("CodeRate")->currentText(), "512Kbps");
    ASSERT_TRUE(page.SetParam());
    // The stream type is still sent while its list is disabled.
    EXPECT_TRUE(Contains(TakeRequests().back(), "StreamType=\"0\""));

    // A standard other than PAL or NTSC offers no frame rate, so nothing can be set.
    config::State().standard = 2;
    // Loading succeeds even though the frame rate cannot be selected. It is the save that fails,
    // because the empty list yields no choice, and it does so before anything is sent.
    EXPECT_TRUE(page.GetParam());
    EXPECT_EQ(page.List("VideoFrame")->count(), 0);
    TakeRequests();
    EXPECT_FALSE(page.SetParam());
    EXPECT_TRUE(TakeRequests().empty());
    EXPECT_EQ(TipIds(), std::vector<uint32_t>{14001});
}

TEST_F(PagesTest, WifiPasswordTypeRulesTheSecurityControls) {
    CDlgWifiSetup page(&frame);
    ASSERT_TRUE(page.GetParam());
    EXPECT_EQ(page.Edit("Password")->text(), "depot-key");
    EXPECT_TRUE(page.Edit("Password")->isEnabled());
    // The loaded password type opens the password but not the authentication list; that takes type
    // 2, chosen at the end.
    EXPECT_FALSE(page.List("Authentication")->isEnabled());

    // Changing the type rewrites the fields from the loaded values.
    page.Edit("Essid")->setText("typed");
    Choose(page.List("PassType"), 0);
    EXPECT_FALSE(page.Edit("Password")->isEnabled());
    EXPECT_TRUE(page.Edit("Password")->text().isEmpty());
    // The typed name is gone: choosing a type fills the fields from the loaded values again and
    // drops edits that were not saved.
    EXPECT_EQ(page.Edit("Essid")->text(), "depot");
    TakeRequests();
    ASSERT_TRUE(page.SetParam());
    EXPECT_TRUE(Contains(TakeRequests().back(), "Password=\"\""));

    Choose(page.List("PassType"), 1);
    EXPECT_TRUE(page.Edit("Password")->isEnabled());
    // Type 1 needs a password and the field is empty. Had the earlier "depot-key" come back with
    // the change of type, this save would have passed, so the empty password saved above now
    // counts as the loaded one.
    EXPECT_FALSE(page.SetParam());
    EXPECT_EQ(TipIds(), std::vector<uint32_t>{14001});

    Choose(page.List("PassType"), 2);
    EXPECT_TRUE(page.List("Authentication")->isEnabled());
    EXPECT_TRUE(page.List("Encryption")->isEnabled());
}

TEST_F(PagesTest, MobileNetworkTypeShowsTheAccountTheDeviceKeepsForIt) {
    // The device keeps an account for each network type under its own key; these values belong to
    // type 2 and differ from the "card" account that the first load shows.
    device.SetValue("NET3G4G_OTHER/2", "NetType", "2");
    device.SetValue("NET3G4G_OTHER/2", "Username", "evdo-user");
    device.SetValue("NET3G4G_OTHER/2", "Password", "evdo-pass");
    device.SetValue("NET3G4G_OTHER/2", "CenterPhone", "#777");
    device.SetValue("NET3G4G_OTHER/2", "AccessPoint", "ctnet");
    CDlg3G4GSetup page(&frame);
    ASSERT_TRUE(page.GetParam());
    EXPECT_EQ(page.Edit("Username")->text(), "card");
    TakeRequests();
    Choose(page.List("NetType"), 2);
    const std::vector<std::string> sent = TakeRequests();
    // A choice sends one request, for the account of the chosen type, and does not load the whole
    // page again.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(Contains(sent[0], "NET3G4G_OTHER_GET Action=\"get\" Other = \"2\""));
    EXPECT_EQ(page.Edit("Username")->text(), "evdo-user");
    EXPECT_EQ(page.Edit("AccessPoint")->text(), "ctnet");
    // The reply has a NetType of its own, set to 2 above, so the list stays on the operator's
    // choice after the fields are filled.
    EXPECT_EQ(page.List("NetType")->currentIndex(), 2);
    // The limit agrees with the SET rules, which accept a password of 16 characters.
    EXPECT_EQ(page.Edit("Password")->maxLength(), 16);
}

TEST_F(PagesTest, AlarmListsFollowTheCountAndTheReplyChoosesItems) {
    config::State().channelCount = 4;
    device.SetValue("ALARM/2", "DelayTime", "8");
    device.SetValue("ALARM/2", "RecordChn", "5");
    device.SetValue("ALARM/2", "Show", "door");
    device.SetValue("ALARM/2", "Event", "opened");
    CDlgAlarmSetup page(&frame);
    // The channel list has eight entries even with a count of 4; only the lists and boxes below
    // shrink with it.
    EXPECT_EQ(page.List("Channel")->count(), 8);
    // One entry more than the count: the first is a text of its own, then CH1 to CH4 follow, which
    // puts CH4 at index 4.
    ASSERT_EQ(page.List("ChangeVideo")->count(), 5);
    EXPECT_EQ(page.List("ChangeVideo")->itemText(0), CLanguage::Text(LangId(20504)));
    EXPECT_EQ(page.List("ChangeVideo")->itemText(4), "CH4");
    for (int bit = 0; bit < 8; ++bit) EXPECT_EQ(page.Box("RecordChn", bit)->isVisibleTo(&page), bit < 4) << bit;

    Choose(page.List("Channel"), 2);
    EXPECT_TRUE(Contains(TakeRequests().back(), "ALARM_GET Action=\"get\" Channel=\"2\""));
    // The 8 in the reply picks an entry of the list and is not the number shown, which is 30.
    EXPECT_EQ(page.List("DelayTime")->currentText(), "30" + CLanguage::Text(LangId(20615)));
    // The mask 5 is 1 + 4, so boxes 0 and 2 are checked.
    for (int bit = 0; bit < 8; ++bit) EXPECT_EQ(page.Box("RecordChn", bit)->isChecked(), bit == 0 || bit == 2) << bit;
    EXPECT_EQ(page.Edit("Show")->text(), "door");
    EXPECT_TRUE(tips.empty());
}

TEST_F(PagesTest, ParkingTimeoutSaysNothingOfARefusal) {
    CDlgStopTimeSetup page(&frame);
    ASSERT_TRUE(page.GetParam());
    EXPECT_EQ(page.Edit("TimeOut")->text(), "30");
    device.SetResult("0");
    // The device refuses and the page only returns false, without a tip.
    EXPECT_FALSE(page.SetParam());
    EXPECT_TRUE(tips.empty());
    page.Edit("TimeOut")->clear();
    EXPECT_FALSE(page.SetParam());
    // An empty time is still reported, since that check runs in the plug-in before sending. The
    // single id also shows that the refusal above left no tip.
    EXPECT_EQ(TipIds(), std::vector<uint32_t>{14001});
}

// The network page shows each server in a titled box of its own, its address hint under the address, instead of
// one column of labels repeated for three servers; the boxes lie side by side inside the page at the size the
// parameter window gives the plug-in, in both languages.
TEST_F(PagesTest, NetworkServersStandInTheirOwnBoxes) {
    // box and hint are control ids, title is a text id, and attributes names the controls that
    // must lie in that box.
    struct Server {
        int box;
        uint32_t title;
        std::vector<std::string> attributes;
        int hint;
    };
    const Server servers[] = {
        {2046, 20303, {"qz_DynamicStream", "qz_Picture", "qz_Domain", "qz_Center", "qz_CtrlPort", "qz_DataPort"}, 2081},
        {2049, 20308, {"wvq_Domain", "wvq_Center", "wvq_CtrlPort"}, 2079},
        {2077, 20310, {"dq_Domain", "dq_Center", "dq_OrderPort"}, 2080}};
    // The language object is shared by the process, so the file in use is noted here and set again
    // after the loop.
    const QString previous = CLanguage::GetInstance()->GetLangFile();
    for (const char* language : {"english", "chinese"}) {
        SCOPED_TRACE(language);
        CLanguage::GetInstance()->SetLangFile(QStringLiteral(ORVANE_SOURCE_DIR "/data/Setvane/16/") +
                                              QLatin1String(language));
        QWidget window;
        // With the 735 by 500 that the exports report, this comes to 733 by 460.
        window.resize(config::Traits().displayWidth - 2, config::Traits().displayHeight - 40);
        auto* root = new CDlgParam(&window);
        root->setGeometry(window.rect());  // as the plug-in's window fills the host's frame
        root->PageHost()->ShowPage(3);
        window.show();
        // Showing the window and handling its events lets the layouts settle; geometry read
        // earlier might not be final.
        QCoreApplication::processEvents();
        QWidget* page = root->PageHost()->Page(3);
        std::vector<QRect> placed;
        for (const Server& server : servers) {
            auto* box = qobject_cast<QGroupBox*>(platform::ui::GetDlgItem(page, server.box));
            ASSERT_NE(box, nullptr) << server.box;
            EXPECT_EQ(box->title(), CLanguage::Text(server.title));
            for (const std::string& attribute : server.attributes) {
                auto* network = static_cast<CParamPage*>(page);
                // An attribute is either an edit or a list. Edit gives null for a name that is not
                // an edit, and List is asked then.
                QWidget* control = network->Edit(attribute) != nullptr ? static_cast<QWidget*>(network->Edit(attribute))
                                                                       : network->List(attribute);
                ASSERT_NE(control, nullptr) << attribute;
                // The parent must be the box itself, because geometry is relative to the parent
                // and the next check compares it with the box's own rectangle.
                EXPECT_EQ(control->parentWidget(), box) << attribute;
                EXPECT_TRUE(box->rect().contains(control->geometry()))
                    << attribute << " " << control->geometry().x() << "," << control->geometry().y() << " "
                    << control->width() << "x" << control->height() << " in " << box->width() << "x" << box->height();
            }
            // Searched for within the box and not the page, so a hint under the wrong server is
            // not found.
            auto* hint = qobject_cast<QLabel*>(platform::ui::GetDlgItem(box, server.hint));
            ASSERT_NE(hint, nullptr) << server.hint;
            EXPECT_EQ(hint->text(), CLanguage::Text(20312));
            // The box's corner is converted to page coordinates, so that boxes can be compared
            // with the page and with one another whatever widgets lie between.
            const QRect area(box->mapTo(page, QPoint(0, 0)), box->size());
            EXPECT_TRUE(page->rect().contains(area))
                << server.box << " " << area.x() << "," << area.y() << " " << area.width() << "x" << area.height()
                << " in " << page->width() << "x" << page->height();
            // Each box is held against those already placed, which covers every pair once.
            for (const QRect& other : placed) EXPECT_FALSE(other.intersects(area)) << server.box;
            placed.push_back(area);
        }
        delete root;
    }
    CLanguage::GetInstance()->SetLangFile(previous);
}

}  // namespace
