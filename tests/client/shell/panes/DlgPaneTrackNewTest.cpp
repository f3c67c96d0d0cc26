// The track replay page: its parts laid out as the page's event pane asks, the loading window on the control's
// word, a vehicle task whose vehicle is unknown, and the replay control's buttons before any track.

#include <gtest/gtest.h>

#include <QApplication>
#include <QSlider>

#include <vector>

#include "ShellTestSupport.h"
#include "common/DlgLoading.h"
#include "controls/ControlsEnv.h"
#include "foundation/LayoutMgr.h"
#include "map/DlgPaneMap.h"
#include "map/track/DlgPaneTrackBackControl.h"
#include "map/track/DlgPaneTrackInfo.h"
#include "map/track/TrackMessages.h"
#include "panes/DlgPaneTrackNew.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/Window.h"

using shelltest::English;

namespace {

// Each test gets a new page. Message boxes are caught by a hook that keeps their text in m_tips
// and answers IDOK, so no test waits for a click.
class DlgPaneTrackNewTest : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::PrepareEnvironment();
        controls::SetMsgTipHook([this](int, const QString& text) {
            m_tips.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override {
        // The hook holds a pointer to this fixture, so it has to go before the fixture does. The
        // event pane's state is global and is set back to shown.
        controls::SetMsgTipHook({});
        g_LayoutMgr.SetTrackEventPaneShown(true);
    }
    // The ids belong to the replay control, so the search starts there and not at the page.
    QWidget* Item(int id) { return platform::ui::GetDlgItem(m_pane.GetControl(), id); }

    CDlgPaneTrackNew m_pane{nullptr};
    std::vector<QString> m_tips;
};

}  // namespace

TEST_F(DlgPaneTrackNewTest, MapTakesTheGoldenShareWhileTheEventPaneShows) {
    g_LayoutMgr.SetTrackEventPaneShown(true);
    m_pane.resize(1400, 1000);
    m_pane.RecalcLayout();
    EXPECT_EQ(m_pane.GetControl()->geometry(), QRect(0, 0, 245, 1000));
    // The control takes 245 pixels and the map starts one further, at 246; 246 + 1153 = 1399
    // leaves one pixel free at the right. Of the 1000 pixels of height the map gets 0.618, that is
    // 618, and the event pane the remaining 382.
    EXPECT_EQ(m_pane.GetPaneMap()->geometry(), QRect(246, 0, 1153, 618));
    EXPECT_EQ(m_pane.GetInfoPane()->geometry(), QRect(246, 618, 1153, 382));
    g_LayoutMgr.SetTrackEventPaneShown(false);
    m_pane.RecalcLayout();
    EXPECT_EQ(m_pane.GetPaneMap()->height(), 1000);
    EXPECT_TRUE(m_pane.GetInfoPane()->isHidden());
    // Hidden, it still hears the control.
    PostMessage(platform::ui::HwndOf(&m_pane), WM_TRACK_PLAYSTART, 1, 0);
    QApplication::processEvents();
    // The message goes to the page but its effect is read from the event pane. A second round
    // delivers what may have been posted while the first was handled.
    QApplication::processEvents();
    EXPECT_EQ(m_pane.GetInfoPane()->GetDistanceMode(), 1);
}

TEST_F(DlgPaneTrackNewTest, ShowsTheLoadingWindowWhileTheControlWaits) {
    m_pane.resize(800, 600);
    m_pane.show();
    // wParam 1 shows the loading window and 0 hides it. The message is posted, so nothing happens
    // until processEvents() runs.
    PostMessage(platform::ui::HwndOf(&m_pane), WM_TRACK_LOADING, 1, 0);
    QApplication::processEvents();
    EXPECT_TRUE(m_pane.GetLoading()->isVisible());
    PostMessage(platform::ui::HwndOf(&m_pane), WM_TRACK_LOADING, 0, 0);
    QApplication::processEvents();
    EXPECT_FALSE(m_pane.GetLoading()->isVisible());
}

TEST_F(DlgPaneTrackNewTest, ATaskOfAnUnknownVehicleStartsNothing) {
    std::vector<uint8_t> task(CDlgPaneTrackNew::kTaskRecordSize, 0);
    const char idno[] = "NO-SUCH-BUS";
    // The vehicle's IDNO is read from byte 44 of the record. sizeof counts the closing zero, so 12
    // bytes are copied, up to byte 55.
    std::copy(idno, idno + sizeof idno, task.begin() + 44);
    EXPECT_FALSE(m_pane.StartTaskQuery(task.data(), task.size()));
    // Exactly one message is expected, so the user is told once why nothing starts.
    EXPECT_EQ(m_tips, std::vector<QString>{English(39621)});
    EXPECT_FALSE(m_pane.StartTaskQuery(task.data(), 100));  // short: not a task
    // Covers both refusals above: neither may leave a search running in the control.
    EXPECT_FALSE(m_pane.GetControl()->IsSearching());
}

// Without a track only searching, the records and the mode radios are offered; fast mode takes the sliders.
TEST_F(DlgPaneTrackNewTest, ControlOffersOnlyWhatWorksWithoutATrack) {
    using C = CDlgPaneTrackBackControl;
    for (int id : {C::kIdPlay, C::kIdStop, C::kIdDelete, C::kIdExport, C::kIdLine})
        EXPECT_FALSE(Item(id)->isEnabled()) << id;
    for (int id : {C::kIdRecords, C::kIdSearch, C::kIdModeNormal, C::kIdModeFast, C::kIdPositionSlider})
        EXPECT_TRUE(Item(id)->isEnabled()) << id;
    EXPECT_EQ(Item(C::kIdPlay)->toolTip(), English(39605));
    // Fast mode locks the speed slider and normal mode frees it again, which the checks below
    // follow in both directions. The timer period is read after the return to normal mode.
    m_pane.GetControl()->OnModeFast();
    EXPECT_FALSE(Item(C::kIdSpeedSlider)->isEnabled());
    EXPECT_EQ(m_pane.GetControl()->GetReplayMode(), C::kModeFast);
    m_pane.GetControl()->OnModeNormal();
    EXPECT_TRUE(Item(C::kIdSpeedSlider)->isEnabled());
    EXPECT_EQ(m_pane.GetControl()->GetTimerPeriod(), 200);
}
