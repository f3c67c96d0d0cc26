// The system, map and video pages: what they show of the stored settings, what Save stores, the refusals, the
// restart question and what follows it in the popup and in the pane.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "FormFit.h"
#include "SettingsTestSupport.h"
#include "common/FileChooser.h"
#include "common/ShellHelpers.h"
#include "common/ShellMessages.h"
#include "controls/ControlsEnv.h"
#include "controls/CxButton.h"
#include "controls/CxTextButton.h"
#include "controls/DlgMsgTip.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/VersionsMgr.h"
#include "frame/DlgTopTag.h"
#include "map/panes/DlgPaneTrackNew.h"
#include "panes/DlgSystemSetup.h"
#include "platform/Time.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "settings/DlgSysMap.h"
#include "settings/DlgSysParam.h"
#include "settings/DlgSysVideo.h"
#include "settings/DlgSysCtrlMax.h"
#include "settings/DlgSystemSet.h"
#include "settings/DlgSystemSetMax.h"
#include "settings/SettingsCommon.h"
#include "video/grid/DlgPaneView.h"
#include "video/grid/PVFrameWnd.h"
#include "video/panes/DlgPanePreview.h"
#include "video/player/PVRealPlay.h"

using settingstest::Item;
using settingstest::Pump;
using shelltest::English;

namespace {

// Builds an expected text by putting the values into the places of the English string, so the
// tests needn't repeat its wording.
QString Format(int id, std::vector<QString> values) {
    return FillPlaces(English(id), values);
}

// GoogleTest builds a new fixture object for each test, so the recorded tips and the close flag
// don't carry over from one test to the next.
class SettingsPagesTest : public ::testing::Test, public settingstest::SettingsFixture {};

}  // namespace

TEST_F(SettingsPagesTest, CloseTimeAndIdleExitChoices) {
    std::vector<int> values;
    for (const SettingChoice& c : CloseTimeChoices()) values.push_back(c.nValue);
    EXPECT_EQ(values, (std::vector<int>{0, 60, 120, 180, 240, 300, 360, 420, 480, 540, 600, 900, 1800, 2700, 3600}));
    EXPECT_EQ(CloseTimeChoices()[0].caption, English(39040));
    // Entry 11 holds 900 and its caption is filled with 15: the values are seconds, the captions
    // minutes. Entry 0 has a text of its own.
    EXPECT_EQ(CloseTimeChoices()[11].caption, Format(39039, {QStringLiteral("15")}));
    values.clear();
    for (const SettingChoice& c : IdleExitChoices()) values.push_back(c.nValue);
    EXPECT_EQ(values, (std::vector<int>{0, 600, 900, 1800, 2700, 3600}));
}

TEST_F(SettingsPagesTest, SystemPageKeepsAnUnlistedIdleTimeAndOpensTheIoNameOnlyWhenShown) {
    // 1200 seconds is not among the idle-exit choices, so the box has no entry that could stand
    // for it.
    g_ConfigLumivoINI.SetTimeLogout(1200);
    // Both keys are written before the popup is created, because the page reads them, and corrects
    // ENABLE, while it opens.
    config.WriteInt("IONAME", "SHOW", 0);
    config.WriteInt("IONAME", "ENABLE", 1);
    CDlgSystemSet popup(nullptr);
    popup.Create();
    CDlgSysParam* page = popup.SystemPage();
    EXPECT_EQ(g_ConfigLumivoINI.GetIoNameEnable(), 0) << "[IONAME] SHOW 0 writes ENABLE 0 at open";
    EXPECT_TRUE(Item<QLineEdit>(page, CDlgSysParam::kIdIoName)->isHidden());
    // Index -1 means that nothing is selected. Had the box fallen back to a listed entry, the save
    // below would replace the stored time without the operator asking for it.
    EXPECT_EQ(Item<QComboBox>(page, CDlgSysParam::kIdIdleExit)->currentIndex(), -1);

    Item<QLineEdit>(page, CDlgSysParam::kIdLostTime)->setText(QStringLiteral("0"));
    page->Save();
    EXPECT_EQ(g_ConfigLumivoINI.GetTimeLogout(), 1200) << "an unlisted stored time survives the save";
    EXPECT_EQ(g_ConfigLumivoINI.GetDevLostTime(), 0);
    EXPECT_EQ(tips, std::vector<QString>{English(10010)});
    EXPECT_EQ(popup.result(), IDOK) << "the popup ends after a save";
}

// The lost time as the operator types it on the page the top bar's system settings open: the edit takes no more
// digits than a number of hours holds, so a long number is never stored as 0, which would mean "never lost".
TEST_F(SettingsPagesTest, LostTimeTakesNoMoreDigitsThanTheStoredNumberHolds) {
    MakeMainWindow();
    QString typed;
    QTimer operate;
    // The popup is modal, so the test operates it from a timer that keeps firing while the popup
    // is open.
    QObject::connect(&operate, &QTimer::timeout, [&typed] {
        auto* popup = qobject_cast<CDlgSystemSet*>(QApplication::activeModalWidget());
        // Ticks before the popup appears do nothing. Once typed is filled the work is done, so
        // later ticks don't type or save a second time.
        if (popup == nullptr || !typed.isNull()) return;
        auto* edit = Item<QLineEdit>(popup->SystemPage(), CDlgSysParam::kIdLostTime);
        edit->clear();
        // Key events go through the edit's own input limits, as an operator's typing does. Eleven
        // nines are sent and nine stay.
        QTest::keyClicks(edit, QStringLiteral("99999999999"));
        typed = edit->text();
        popup->SystemPage()->SaveButton()->click();
    });
    operate.start(10);
    main->GetTopTag()->OnCommand(CDlgTopTag::kCmdSystemSettings);
    // Waits until the timer has done its work, so that the checks below don't compare against an
    // edit that was never filled.
    ASSERT_TRUE(QTest::qWaitFor([&typed] { return !typed.isNull(); }, 5000));
    EXPECT_EQ(typed, QStringLiteral("999999999"));
    // Nine nines still fit a 32-bit int, whose largest value is 2147483647; ten nines would not.
    EXPECT_EQ(g_ConfigLumivoINI.GetDevLostTime(), 999999999);
    EXPECT_EQ(tips, std::vector<QString>{English(10010)});
}

TEST_F(SettingsPagesTest, SystemPageChoosesACaptureFolderWithATrailingSlash) {
    CDlgSystemSet popup(nullptr);
    popup.Create();
    // The chooser answers in place of a folder dialog and returns the path without a slash at its
    // end, so the slash in the edit must come from the page.
    shell::ScopedFileChooser chooser([](const shell::FileChoiceRequest&) { return QStringLiteral("/data/shots"); });
    popup.SystemPage()->BrowseCaptureFolder();
    EXPECT_EQ(Item<QLineEdit>(popup.SystemPage(), CDlgSysParam::kIdCapturePath)->text(),
              QStringLiteral("/data/shots/"));
}

TEST_F(SettingsPagesTest, SystemPageSkinChangeRestartsAndWatermarkOnlyTellsItsText) {
    MakeMainWindow();
    {
        // The first popup lives in its own block, so it is destroyed before the second one opens
        // on the settings it saved.
        CDlgSystemSet popup(nullptr);
        popup.Create();
        // The box is set to the opposite of the stored flag, so this is a change whatever the
        // default is: a stored 0 checks it, any other value clears it.
        Item<QCheckBox>(popup.SystemPage(), CDlgSysParam::kIdWatermark)
            ->setChecked(g_ConfigLumivoINI.GetDataWater() == 0);
        popup.SystemPage()->Save();
        EXPECT_EQ(tips, (std::vector<QString>{English(39070), English(10010)}));
        EXPECT_FALSE(RestartRequested());
    }
    tips.clear();
    CDlgSystemSet popup(nullptr);
    popup.Create();
    auto* skin = Item<QComboBox>(popup.SystemPage(), CDlgSysParam::kIdSkin);
    ASSERT_GE(skin->count(), 2);
    // The entry at index 1 is stored as style 2, so index and stored value are not the same
    // number.
    skin->setCurrentIndex(1);
    popup.SystemPage()->Save();
    EXPECT_EQ(g_ConfigLumivoINI.GetUIStyle(), 2);
    // Stops the test when no tip was recorded, since tips[0] would then read past the end of the
    // list.
    ASSERT_FALSE(tips.empty());
    EXPECT_EQ(tips[0], English(39013));
    EXPECT_TRUE(RestartRequested());
    // The restart is requested during the save, but the check on the main window comes only after
    // the queued events have run.
    Pump();
    EXPECT_TRUE(mainClosed);
}

TEST_F(SettingsPagesTest, ARestartFromTheSettingsPageClosesTheMainWindowOnlyAfterTheSaveEnded) {
    // The skin variant's settings page lives in the main window; its tips are real modal ones, so the main
    // window's close could run inside them while the page's Save is still on the stack.
    ScopedClientBits bits(ClientVersionBits{1u << 18, 0});
    // The plugin list is written before the main window is made; the first page button clicked
    // below then leads to the settings pane.
    QFile plugins(g_ConfigLumivoINI.GetPluginIniPath());
    ASSERT_TRUE(plugins.open(QIODevice::WriteOnly));
    plugins.write("[CONFIG]\nNumber=1\n[Plugin_0]\nCaption_0=Settings\n");
    plugins.close();
    // With the hook cleared, the tips no longer go to the fixture's list. They open as dialogs,
    // and the timer below has to answer them.
    controls::SetMsgTipHook({});
    MakeMainWindow();
    main->GetTopTag()->Button(CDlgTopTag::kIdPageFirst)->click();
    Pump();
    CDlgSystemSetup* pane = main->GetSystemSetup();
    ASSERT_NE(pane, nullptr);
    ASSERT_FALSE(pane->isHidden());
    auto* skin = Item<QComboBox>(pane->SystemPage(), CDlgSysParam::kIdSkin);
    ASSERT_GE(skin->count(), 2);
    // Picks whichever entry is not stored, index 0 when the style is 2 and index 1 otherwise,
    // because only a changed skin asks for a restart.
    skin->setCurrentIndex(g_ConfigLumivoINI.GetUIStyle() == 2 ? 0 : 1);

    int answered = 0;
    QTimer answer;
    // The timer fires inside the event loop of each modal tip and presses its OK button. Without
    // it the click on Save below would not return.
    QObject::connect(&answer, &QTimer::timeout, [&answered] {
        if (auto* tip = qobject_cast<CDlgMsgTip*>(QApplication::activeModalWidget())) {
            ++answered;
            tip->OkButton()->click();
        }
    });
    answer.start(20);
    pane->SystemPage()->SaveButton()->click();
    EXPECT_EQ(answered, 2) << "the restart question and the saved text";
    EXPECT_TRUE(RestartRequested());
    // The click has returned, so both tips ran their event loops without the close getting
    // through. Closing inside one of them would destroy the page whose Save was still running.
    EXPECT_FALSE(mainClosed) << "not while the save ran";
    Pump();
    EXPECT_TRUE(mainClosed);
}

TEST_F(SettingsPagesTest, SystemPageInTheSkinVariantAndItsTopBarButtons) {
    ScopedClientBits bits(ClientVersionBits{(1u << 18) | (1u << 12), 0});
    MakeMainWindow();
    std::vector<UINT> sent;
    // The handlers record the three messages at the top bar, so the clicks below show where the
    // page sends them without opening what they stand for.
    for (UINT message : {WM_TOPTAG_CHANGEPSW, WM_TOPTAG_FUELCFG, WM_TOPTAG_ABOUT})
        platform::ui::MessageTargetOf(main->GetTopTag())
            ->SetHandler(message, [&sent, message](WPARAM, LPARAM) -> LRESULT {
                sent.push_back(message);
                return 0;
            });
    // Declared before the page so that the page is destroyed first. In the other order the parent
    // would delete a child that lives on the stack.
    QWidget parent;
    CDlgSysParam page;
    page.Create(&parent);
    EXPECT_EQ(page.geometry(), QRect(2, 2, 820, 460));
    // The buttons are clicked in the order of the messages expected below, so a button wired to
    // the wrong message shows up as a wrong sequence.
    for (int id : {CDlgSysParam::kIdPassword, CDlgSysParam::kIdFuel, CDlgSysParam::kIdAbout})
        qobject_cast<QAbstractButton*>(platform::ui::GetDlgItem(&page, id))->click();
    EXPECT_EQ(sent, (std::vector<UINT>{WM_TOPTAG_CHANGEPSW, WM_TOPTAG_FUELCFG, WM_TOPTAG_ABOUT}));
}

TEST_F(SettingsPagesTest, MapPageOffersBuiltInTypesByFeatureBits) {
    // Each row gives the two words of feature bits and the type values expected in list order.
    // Client bit 10 alone adds 5, 6 and 7 to the basic 0, 1 and 3; with sub bit 0 set as well,
    // only 4 is added.
    const struct {
        uint32_t client;
        uint32_t sub;
        std::vector<int> values;
    } cases[] = {{0, 0, {0, 1, 3}}, {1u << 10, 0, {0, 1, 3, 5, 6, 7}}, {1u << 10, 1, {0, 1, 3, 4}}};
    for (const auto& c : cases) {
        // Set before the page is created, because the page fills its list from these bits. The
        // object lives for one round, so each row has its own bits.
        ScopedClientBits bits(ClientVersionBits{c.client, c.sub});
        QWidget parent;
        CDlgSysMap page;
        page.Create(&parent);
        auto* box = Item<QComboBox>(&page, CDlgSysMap::kIdMapType);
        std::vector<int> values;
        // The type is read from the item data, not from the position: value 3 sits at index 2.
        for (int i = 0; i < box->count(); ++i) values.push_back(box->itemData(i).toInt());
        EXPECT_EQ(values, c.values) << c.client << "/" << c.sub;
    }
}

TEST_F(SettingsPagesTest, MapPageWritesAnUnmatchedTypeAtOnceAndRestartsFromThePopupWithoutSavedText) {
    // 9 matches none of the offered types. Opening the popup is enough to replace it in the
    // settings, even if nothing is saved.
    g_ConfigLumivoINI.SetMapType(9);
    MakeMainWindow();
    CDlgSystemSet popup(nullptr);
    popup.Create();
    EXPECT_EQ(g_ConfigLumivoINI.GetMapType(), 0) << "the first item's value is written at open";
    auto* type = Item<QComboBox>(popup.MapPage(), CDlgSysMap::kIdMapType);
    Item<QComboBox>(popup.MapPage(), CDlgSysMap::kIdSpeedUnit)->setCurrentIndex(2);
    // Index 2 of the list 0, 1, 3 is type 3, which differs from the 0 written at opening and so
    // brings up the restart question.
    type->setCurrentIndex(2);
    popup.MapPage()->Save();
    EXPECT_EQ(g_ConfigLumivoINI.GetMapType(), 3);
    EXPECT_EQ(g_ConfigLumivoINI.GetSpeedUnit(), 2);
    // The save also hands the unit to the track pane of the running main window, so the pane
    // doesn't have to wait for the restart.
    EXPECT_EQ(main->GetPaneTrackNew()->GetDistanceUnit(), 2);
    EXPECT_EQ(tips, std::vector<QString>{English(39013)}) << "no 10010 before the restart";
    EXPECT_TRUE(RestartRequested());
    EXPECT_EQ(popup.result(), IDOK);
    Pump();
    EXPECT_TRUE(mainClosed);
}

TEST_F(SettingsPagesTest, MapPageInThePaneTellsSavedAfterTheRestartAndADeclineKeepsTheType) {
    MakeMainWindow();
    // Answer 1 accepts the restart and 0 declines it. Both rounds expect the same two tips and a
    // changed type.
    for (int answer : {1, 0}) {
        tips.clear();
        nTipAnswer = answer;
        QWidget parent;
        CDlgSysMap page;
        page.Create(&parent);
        // Marks the page as living in the pane. The saved text then follows the restart question,
        // while in the popup the question stands alone.
        page.SetHostedInPane();
        const int before = g_ConfigLumivoINI.GetMapType();
        auto* type = Item<QComboBox>(&page, CDlgSysMap::kIdMapType);
        // Picks a type other than the stored one in both rounds: a stored 1 leads to 3, anything
        // else to 1. findData is needed because values and indexes differ.
        type->setCurrentIndex(type->findData(before == 1 ? 3 : 1));
        page.Save();
        EXPECT_NE(g_ConfigLumivoINI.GetMapType(), before) << "the new type stays written either way";
        EXPECT_EQ(tips, (std::vector<QString>{English(39013), English(10010)})) << answer;
    }
    // Saving without a change passes the unit again and asks nothing.
    tips.clear();
    // -1 is no unit the page could pass, so the comparison below succeeds only if this save hands
    // the unit over again.
    main->GetPaneTrackNew()->SetDistanceUnit(-1);
    QWidget parent;
    CDlgSysMap page;
    page.Create(&parent);
    page.SetHostedInPane();
    page.Save();
    EXPECT_EQ(main->GetPaneTrackNew()->GetDistanceUnit(), g_ConfigLumivoINI.GetSpeedUnit());
    EXPECT_EQ(tips, std::vector<QString>{English(10010)});
}

TEST_F(SettingsPagesTest, EachPageOfTheSettingsWindowShowsItsTextsWhole) {
    CDlgSystemSet window(nullptr);
    window.Create();
    // The keys are the strip's page keys in the popup: 0 system, 1 video, 2 map. Each has to stay
    // paired with its page, or a hidden page would be measured.
    const std::pair<int, QWidget*> pages[] = {{0, window.SystemPage()}, {1, window.VideoPage()}, {2, window.MapPage()}};
    for (const auto& [key, page] : pages) {
        window.Host()->Strip()->SelectPage(key);
        window.show();
        // The expected list is empty, so a failure prints the very texts that don't fit.
        EXPECT_EQ(shelltest::CutTexts(page), std::vector<std::string>{}) << key;
    }
}

TEST_F(SettingsPagesTest, VideoPageRefusesBadBufferAndPollingTimes) {
    // The two refusal texts carry the limits: 2 to 20 for the buffer times and 20 to 300 for
    // polling.
    const QString range = Format(39022, {QStringLiteral("2"), QStringLiteral("20")});
    const QString polling = Format(39038, {QStringLiteral("20"), QStringLiteral("300")});
    // The rows sit on both sides of each limit. 2 and 2 is refused because the minimum must be
    // below the maximum, while 2 and 3 passes. A maximum of 21 and an empty minimum both get the
    // range text. Polling accepts 20 and 300 but refuses 19 and 301.
    const struct {
        const char* min;
        const char* max;
        const char* poll;
        QString tip;  // empty: accepted
    } cases[] = {
        {"2", "2", "30", English(39023)}, {"2", "3", "30", {}},       {"20", "21", "30", range}, {"", "8", "30", range},
        {"2", "8", "19", polling},        {"2", "8", "301", polling}, {"2", "8", "20", {}},      {"2", "8", "300", {}},
    };
    QWidget parent;
    CDlgSysVideo page;
    page.Create(&parent);
    page.SetEmbedded();
    for (const auto& c : cases) {
        tips.clear();
        // Puts polling back to 30, so a 20 or 300 found after an accepted row must come from that
        // row's save.
        g_ConfigLumivoINI.SetPolling(30);
        Item<QLineEdit>(&page, CDlgSysVideo::kIdBufferMin)->setText(QString::fromLatin1(c.min));
        Item<QLineEdit>(&page, CDlgSysVideo::kIdBufferMax)->setText(QString::fromLatin1(c.max));
        Item<QLineEdit>(&page, CDlgSysVideo::kIdPolling)->setText(QString::fromLatin1(c.poll));
        page.Save();
        ASSERT_FALSE(tips.empty());
        // An accepted row checks only the last tip, since others may come before the saved text. A
        // refused row must give its own tip and nothing else.
        if (c.tip.isEmpty()) {
            EXPECT_EQ(tips.back(), English(10010)) << c.min << " " << c.max << " " << c.poll;
            EXPECT_EQ(g_ConfigLumivoINI.GetDelayMaxSec(), QString::fromLatin1(c.max).toInt());
            EXPECT_EQ(g_ConfigLumivoINI.GetPolling(), QString::fromLatin1(c.poll).toInt());
        } else {
            EXPECT_EQ(tips, std::vector<QString>{c.tip}) << c.min << " " << c.max << " " << c.poll;
        }
    }
}

TEST_F(SettingsPagesTest, VideoPageShowsStoredValuesAndResetsIdleTimeOnlyForThePreviewCloseBox) {
    // 30 lies above the highest buffer time of 20, and the page shows it as 20. The 1234 below is
    // not among the close-time choices.
    g_ConfigLumivoINI.SetDelayMaxSec(30);
    g_ConfigLumivoINI.SetVideoAutoClose(1234);
    g_ConfigLumivoINI.SetShowBestViewNum(6);
    // A live cell of the main window's preview, started at tick 1000 and idle since.
    static DWORD tick = 1000;
    platform::SetTickSource([] { return tick; });
    const VehiclePtr vehicle = shelltest::MakeVehicle(42, "V42", 1, {shelltest::MakeDevice({.channels = "1"})});
    CPVFrameWnd* cell = MakeMainWindow()->GetPanePreview()->GetViewPane(0)->GetCell(0);
    ASSERT_TRUE(cell->StartPreview(42, 0, 1));
    // The cell started at 1000. A reset moves its start tick to 5000, so the two numbers tell
    // whether a save touched it.
    tick = 5000;
    QWidget parent;
    CDlgSysVideo page;
    page.Create(&parent);
    page.SetEmbedded();
    EXPECT_EQ(Item<QLineEdit>(&page, CDlgSysVideo::kIdBufferMax)->text(), QStringLiteral("20"));
    auto* highest = Item<QComboBox>(&page, CDlgSysVideo::kIdHighestCount);
    // Until it is dropped down, the box holds just the entry for the current count; the full list
    // of four comes with the drop-down.
    EXPECT_EQ(highest->count(), 1);
    EXPECT_EQ(highest->currentText(), English(82300));

    // The close-time box of idle clients changed only: no reset; the unlisted stored time is kept.
    Item<QComboBox>(&page, CDlgSysVideo::kIdVoiceClose)->setCurrentIndex(3);
    page.Save();
    EXPECT_EQ(cell->GetRealPlay()->GetStartTick(), 1000u);
    EXPECT_EQ(g_ConfigLumivoINI.GetVideoAutoClose(), 1234);
    EXPECT_EQ(g_ConfigLumivoINI.GetVoiceClose(), 180);
    EXPECT_EQ(tips, std::vector<QString>{English(10010)}) << "an untouched cell-count box asks no restart";

    auto* videoClose = Item<QComboBox>(&page, CDlgSysVideo::kIdVideoClose);
    // Selects a listed time that differs from the stored one, 120 when 60 is stored and 60
    // otherwise, so that this save sees a change.
    videoClose->setCurrentIndex(videoClose->findData(g_ConfigLumivoINI.GetVideoClose() == 60 ? 120 : 60));
    page.Save();
    EXPECT_EQ(cell->GetRealPlay()->GetStartTick(), 5000u);
    cell->CloseVideo();
    // Takes the test's clock out again, so that it doesn't stay in place for the tests that run
    // after this one.
    platform::SetTickSource(nullptr);

    // A new count asks for a restart; the drop-down selects the count shown at opening again.
    tips.clear();
    // Called directly because the test opens no real list. The call fills the box and selects the
    // count shown at opening.
    page.OnHighestCountDropDown();
    EXPECT_EQ(highest->count(), 4);
    EXPECT_EQ(highest->currentText(), English(82300));
    // setCurrentIndex doesn't emit activated, which Qt keeps for a choice by the user, so the test
    // emits the signal itself. Index 3 stands for a count of 10.
    highest->activated(3);
    EXPECT_EQ(page.GetChosenHighestCount(), 10);
    page.OnHighestCountDropDown();
    // The second drop-down moves only the display back. The chosen count is held apart from it,
    // which is why the save below still stores 10.
    EXPECT_EQ(highest->currentText(), English(82300));
    // Even with the restart declined, the new count is stored and the saved text follows the
    // question.
    nTipAnswer = 0;
    page.Save();
    EXPECT_EQ(g_ConfigLumivoINI.GetShowBestViewNum(), 10);
    EXPECT_EQ(tips, (std::vector<QString>{English(39013), English(10010)}));
}
