/*
 * Runs the real playback pane, with its grid and control bar, against a recorder that takes the
 * place of the playback library. One test compares geometry, the other follows a play request to
 * the library call and the library's notifications back to the buttons and sliders. Notifications
 * are posted, so the event loop has to be pumped before their effect can be checked. The
 * configuration object is global and is pointed at a temporary directory for the duration of each
 * test.
 */
#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

#include "PlaybackTestSupport.h"
#include "controls/BitmapSlider.h"
#include "controls/CxButton.h"
#include "controls/ProSliderCtrl.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "platform/ui/Window.h"
#include "playback/core/PlaybackMessages.h"
#include "playback/logic/SearchConditions.h"
#include "playback/play/DlgRecPlaybackControl.h"
#include "playback/ui/DlgRecPlayback.h"
#include "video/grid/DlgPaneView.h"

namespace playbacktest {
namespace {

class DlgRecPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The language file is loaded first because the tooltips are compared with its texts.
        CLanguage::GetInstance()->SetLangFile(QStringLiteral(ORVANE_SOURCE_DIR "/data/Language/english"));
        // Both paths are saved before Init replaces them; TearDown needs them to restore the
        // global object.
        m_savedConfig = g_ConfigLumivoINI.GetConfigPath();
        m_savedApp = g_ConfigLumivoINI.GetAppPath();
        g_ConfigLumivoINI.Init(m_configDir.path(), m_configDir.path() + u'/');
    }
    void TearDown() override {
        // Init takes directories while the saved values end in file names, so the length of each
        // file name is cut off the end. An empty saved path means there is nothing to go back to.
        if (!m_savedConfig.isEmpty())
            g_ConfigLumivoINI.Init(m_savedConfig.chopped(static_cast<int>(std::strlen("config.ini"))),
                                   m_savedApp.chopped(static_cast<int>(std::strlen("app.ini"))));
    }
    // Begin and end are seconds of the day; play lengths are worked out from them.
    static FoundFileEntry Entry(int begin, int end) {
        FoundFileEntry entry;
        std::strcpy(entry.record.szFile, "/rec/a.mdvx");
        std::strcpy(entry.record.szDevIdno, "DEV01");
        entry.record.nBegSeconds = begin;
        entry.record.nEndSeconds = end;
        entry.fileType = kFileTypeRecording;
        return entry;
    }
    static void Pump() { QCoreApplication::processEvents(); }

    // As the first member it is built before the others and destroyed after them. The temporary
    // directory likewise outlives TearDown.
    CRecorderScope m_scope;
    QTemporaryDir m_configDir;
    QString m_savedConfig;
    QString m_savedApp;
};

// The pane keeps 4:3 of its height, centred, the grid above the 63-pixel bar; a narrow pane uses its width.
TEST_F(DlgRecPlaybackTest, Layout) {
    struct Case {
        int width, height;
        QRect grid, bar;
    };
    // At height 400 the 4:3 width is 534, which leaves 133 on each side of 800. A width of 300 is
    // less than 534, so it is used whole and the left margin is 0. Vertically the grid takes 1 to
    // 335 and the bar starts at 336.
    const Case cases[] = {{800, 400, QRect(133, 1, 534, 334), QRect(133, 336, 534, 63)},
                          {300, 400, QRect(0, 1, 300, 334), QRect(0, 336, 300, 63)}};
    for (const Case& c : cases) {
        CDlgRecPlayback pane(nullptr);
        pane.resize(c.width, c.height);
        // Qt holds back the resize event of a hidden widget until it is shown, so geometry is read
        // only after show and a pump.
        pane.show();
        Pump();
        EXPECT_EQ(pane.Grid()->geometry(), c.grid) << c.width;
        EXPECT_EQ(pane.ControlBar()->geometry(), c.bar) << c.width;
        EXPECT_EQ(pane.Grid()->GetPaneMode(), CDlgPaneView::kPaneModePlaybackHost);
        EXPECT_EQ(pane.Grid()->GetShownCellCount(), 1);
    }
}

// A play request runs to its end second into the grid's first video surface; the bar's controls follow the
// state, and the session's notifications arrive posted to the bar. Destroying the pane closes the channel.
TEST_F(DlgRecPlaybackTest, PlayRecordAndNotifications) {
    {
        // The pane lives in its own block so that its destruction can be observed afterwards.
        CDlgRecPlayback pane(nullptr);
        pane.resize(800, 400);
        pane.show();
        CDlgRecPlaybackControl* bar = pane.ControlBar();
        EXPECT_EQ(bar->VolumeSlider()->GetPos(), 30);
        EXPECT_FALSE(bar->Button(CDlgRecPlaybackControl::kIdStop)->isEnabled());
        EXPECT_FALSE(bar->PositionSlider()->isEnabled());
        EXPECT_TRUE(bar->Button(CDlgRecPlaybackControl::kIdPlay)->isEnabled());
        EXPECT_EQ(bar->ToolTipOf(CDlgRecPlaybackControl::kIdPlay), CLanguage::Text(27101));

        const FoundFileEntry entry = Entry(35000, 37000);
        // The last argument is an end second of the day: 36000 - 35000 is 1000 s, passed on as
        // 1000000 ms. In the next call 0 stands for the file's own end, 37000, which gives 2000000
        // ms.
        pane.PlayRecord(&entry, 1, 5000, 36000);
        pane.PlayRecord(&entry, 1, 0, 0);
        EXPECT_EQ(CallsStartingWith("pbStartPlay"),
                  (std::vector<std::string>{"pbStartPlay /rec/a.mdvx 1,5000,1000000,0,1",
                                            "pbStartPlay /rec/a.mdvx 1,0,2000000,0,1"}))
            << "to 10:00:00, then to the file's end";
        EXPECT_EQ(bar->GetState(), CRecPlaybackBar::kPlaying);
        EXPECT_TRUE(bar->Button(CDlgRecPlaybackControl::kIdStop)->isEnabled());
        EXPECT_TRUE(bar->PositionSlider()->isEnabled());
        EXPECT_EQ(bar->ToolTipOf(CDlgRecPlaybackControl::kIdPlay), CLanguage::Text(27102));

        // As the library's thread reports the end of the data and then of the file.
        Recorded().pbMsg(-12, Recorded().pUser);
        // Delivers the posted end of data: progress is full, but playing goes on until the end of
        // the file is reported.
        Pump();
        EXPECT_EQ(bar->PositionSlider()->GetProgressPos(), 100);
        EXPECT_EQ(bar->GetState(), CRecPlaybackBar::kPlaying);
        Recorded().pbMsg(-16, Recorded().pUser);
        Pump();
        EXPECT_EQ(bar->GetState(), CRecPlaybackBar::kStopped);
        EXPECT_EQ(bar->PositionSlider()->GetProgressPos(), 0);
        EXPECT_FALSE(bar->Button(CDlgRecPlaybackControl::kIdStop)->isEnabled());

        bar->Button(CDlgRecPlaybackControl::kIdPlay)->click();
        EXPECT_EQ(bar->GetState(), CRecPlaybackBar::kPlaying) << "replays the last file";
        bar->Button(CDlgRecPlaybackControl::kIdIFrame)->click();
        EXPECT_EQ(bar->ToolTipOf(CDlgRecPlaybackControl::kIdIFrame), CLanguage::Text(27110));
        EXPECT_TRUE(bar->Button(CDlgRecPlaybackControl::kIdIFrame)->m_bPressedLook);
        // Clears the closes recorded so far, so the single one counted after the block comes from
        // the pane's destruction.
        Recorded().calls.clear();
    }
    EXPECT_EQ(CallsStartingWith("pbClose").size(), 1u);
}

}  // namespace
}  // namespace playbacktest
