/*
 * Runs real preview grids and their cells over the recorded video call table and checks what a
 * user or the server would cause: layout, drags, sound, alarms, closing and skin pictures. The
 * fixture puts its own clock, settings folder and user-interface callbacks in place of the
 * program's, so a test can move time by hand and read back what was reported. A test typically
 * starts previews, then sends a command, fires a stream callback or moves the clock, and reads the
 * cells, the Told record or the call recorder. Callbacks post to the cells, so Pump must run
 * before their effect is checked. Version bits and the layout page are global, and a test that
 * sets them has to put them back.
 */
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QCheckBox>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "Fifo.h"
#include "VideoTestSupport.h"
#include "controls/ControlsEnv.h"
#include "controls/CxButton.h"
#include "controls/ImgBase.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "foundation/LayoutMgr.h"
#include "foundation/UIManager.h"
#include "foundation/VersionsMgr.h"
#include "frame/KestovaDlg.h"
#include "video/panes/DlgPanePreview.h"
#include "platform/Surface.h"
#include "platform/Time.h"
#include "platform/ui/PictureFile.h"
#include "platform/ui/RegisteredNames.h"
#include "platform/ui/VideoSurface.h"
#include "services/DragPayloads.h"
#include "services/LocalRecord.h"
#include "services/VersionForUndefine.h"
#include "video/grid/CellSkinPicture.h"
#include "video/grid/DlgPaneView.h"
#include "video/grid/DlgVideoCoverTip.h"
#include "video/grid/PVFrameWnd.h"
#include "video/grid/PVTitleWnd.h"
#include "video/grid/PVVideoWnd.h"
#include "video/grid/PVViewWnd.h"
#include "video/grid/PreviewCommands.h"
#include "video/grid/PreviewUi.h"
#include "video/picture/CellPictureLoader.h"
#include "video/player/PVRealPlay.h"

using namespace videotest;

namespace {

// Filled by the PreviewUi callbacks that SetUp installs. sound and voiceKept also work the other
// way: the callbacks answer the grid from them, so a test can set the answer before it acts.
struct Told {
    std::vector<QString> tips;
    std::vector<std::pair<QString, QString>> popups;
    struct Event {
        int type;
        QString text;
        int flag;
    };
    std::vector<Event> events;
    bool sound = false;
    int voiceAsked = 0;      // the voice panel asked to stop its session
    bool voiceKept = false;  // the user keeps the voice session
};

// The clock in milliseconds. It lives outside the fixture so that the captureless lambda given to
// SetTickSource can read it.
DWORD g_tick = 1000;

class GridWidgetsTest : public VideoTest {
protected:
    // The base comes first, because the vehicles go into the registries it prepares. The settings
    // paths are read before Init replaces them, as TearDown needs the old ones.
    void SetUp() override {
        VideoTest::SetUp();
        CLanguage::GetInstance()->SetLangFile(QStringLiteral(ORVANE_SOURCE_DIR "/data/Language/english"));
        AddVehicles({5, 7, 812});
        m_savedConfig = g_ConfigLumivoINI.GetConfigPath();
        m_savedApp = g_ConfigLumivoINI.GetAppPath();
        g_ConfigLumivoINI.Init(m_configDir.path(), m_configDir.path() + u'/');
        g_ConfigLumivoINI.SetShowViewTitle(true);
        g_ConfigLumivoINI.SetShowBestViewNum(4);
        g_ConfigLumivoINI.SetDragMainStream(0);
        // Each test starts at the same tick, whatever an earlier one added.
        g_tick = 1000;
        platform::SetTickSource([]() -> DWORD { return g_tick; });
        PreviewUi ui;
        ui.messageTip = [this](const QString& text) { m_told.tips.push_back(text); };
        ui.popupTip = [this](const QString& body, const QString& title) { m_told.popups.emplace_back(body, title); };
        ui.systemEvent = [this](int type, const QString& text, int flag) {
            m_told.events.push_back({type, text, flag});
        };
        ui.isSoundOn = [this] { return m_told.sound; };
        ui.setSoundOn = [this](bool on) { m_told.sound = on; };
        // Answers true when the voice session may be stopped, and counts the question either way.
        ui.confirmStopVoice = [this] {
            ++m_told.voiceAsked;
            return !m_told.voiceKept;
        };
        SetPreviewUi(std::move(ui));
    }
    // The grid goes first, while the callbacks, the clock and the call table it may use on closing
    // are still installed. The callbacks hold this fixture's address, so they are replaced before
    // it is gone.
    void TearDown() override {
        delete m_pGrid;
        m_pGrid = nullptr;
        SetLocalRecordServices({});
        SetPreviewUi({});
        platform::SetTickSource(nullptr);
        // The saved values are full file names but Init takes folders, so the file name is cut off
        // the end: ten characters for config.ini, seven for app.ini. An empty saved path means
        // there is nothing to go back to.
        if (!m_savedConfig.isEmpty())
            g_ConfigLumivoINI.Init(m_savedConfig.chopped(static_cast<int>(strlen("config.ini"))),
                                   m_savedApp.chopped(static_cast<int>(strlen("app.ini"))));
        VideoTest::TearDown();
    }

    // Makes the grid on the first call, so a test can set version bits, settings or a skin folder
    // beforehand and have the grid built with them. Showing it and pumping once lets the first
    // layout happen before anything is measured. TearDown deletes it; a test that deletes it
    // earlier must clear m_pGrid.
    CDlgPaneView* Grid() {
        if (m_pGrid == nullptr) {
            m_pGrid = new CDlgPaneView(nullptr, 1, CDlgPaneView::kPaneModePreview);
            m_pGrid->resize(800, 600);
            m_pGrid->show();
            Pump();
        }
        return m_pGrid;
    }

    Told m_told;
    CDlgPaneView* m_pGrid = nullptr;
    QTemporaryDir m_configDir;
    QString m_savedConfig;
    QString m_savedApp;
};

// Packs bytes as a drag payload under the MIME name of a clipboard format. The bytes are copied,
// so a temporary may be passed; the caller owns the result.
QMimeData* Mime(UINT format, std::span<const uint8_t> bytes) {
    auto* data = new QMimeData;
    data->setData(platform::ui::ClipboardFormatMime(format),
                  QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    return data;
}

}  // namespace

TEST_F(GridWidgetsTest, CellLayoutFollowsTheTitleSetting) {
    CPVFrameWnd* cell = Grid()->GetCell(0);
    cell->resize(300, 200);
    cell->Relayout();
    EXPECT_EQ(cell->GetTitleWnd()->geometry(), QRect(0, 0, 300, 24));
    // The view area starts on the title bar's last row: 23 + 177 = 200 with a bar of 24. With
    // titles off a strip of 6 remains and the two only touch, 6 + 194 = 200.
    EXPECT_EQ(cell->GetViewWnd()->geometry(), QRect(0, 23, 300, 177));
    g_ConfigLumivoINI.SetShowViewTitle(false);
    cell->Relayout();
    EXPECT_EQ(cell->GetTitleWnd()->geometry(), QRect(0, 0, 300, 6));
    EXPECT_EQ(cell->GetViewWnd()->geometry(), QRect(0, 6, 300, 194));
}

TEST_F(GridWidgetsTest, TheTitleBarShowsWhole) {
    // The skin's colours, painted by the controls' routines, as in the program.
    controls::InstallControls();
    g_UIManager.InitWithStyle(QString(), 1);
    CPVFrameWnd* cell = Grid()->GetCell(0);
    // The same column of pixels is taken from the whole cell and from the title bar alone; a
    // difference means some other part was drawn over the bar.
    const QImage composed = cell->grab().toImage();
    const QImage title = cell->GetTitleWnd()->grab().toImage();
    // Without this check two unpainted black pictures would compare equal and the test would pass
    // for nothing.
    ASSERT_NE(title.pixel(30, 12), QColor(Qt::black).rgb());
    // From below its rounded top down to the row the view area overlaps: no other part lies over the bar unpainted.
    for (int y = 1; y < cell->GetViewWnd()->y(); ++y) EXPECT_EQ(composed.pixel(30, y), title.pixel(30, y)) << y;
}

// The title bar rounds only its top corners, the view area only its bottom ones, the video surface all four
// (regions end a pixel short of their rectangle's right and bottom edges, as the skin was drawn for).
TEST_F(GridWidgetsTest, CellPartsHaveRoundedCorners) {
    CPVFrameWnd* cell = Grid()->GetCell(0);
    // A fixed size makes the corner points below exact: w - 2 is 298 and w - 1 is 299.
    cell->resize(300, 200);
    cell->Relayout();
    Pump();
    const QRegion title = cell->GetTitleWnd()->mask();
    const QRegion view = cell->GetViewWnd()->mask();
    const QRegion video = cell->GetVideoWnd()->mask();
    const int w = 300;
    const int titleH = cell->GetTitleWnd()->height();
    const int viewH = cell->GetViewWnd()->height();
    const int videoW = cell->GetVideoWnd()->width();
    const int videoH = cell->GetVideoWnd()->height();
    // The points at the corners and in the middle of the video surface mean something only if it
    // has a real size.
    ASSERT_GT(videoW, 10);
    struct Case {
        const QRegion& region;
        QPoint point;
        bool inside;
    };
    // For the title the points near the top corners are outside, yet its last row is inside at x =
    // 1 and x = 298, since the bottom corners are square. The view area is the reverse: (1, 0) is
    // inside and (1, viewH - 1) is not.
    for (const auto& c :
         {Case{title, {0, 5}, false}, Case{title, {5, 0}, false}, Case{title, {1, 1}, false},
          Case{title, {1, titleH - 1}, true}, Case{title, {w - 2, titleH - 1}, true}, Case{title, {w / 2, 1}, true},
          Case{view, {1, 0}, true}, Case{view, {0, 0}, false}, Case{view, {1, viewH - 1}, false},
          Case{view, {w - 1, viewH - 1}, false}, Case{view, {w / 2, viewH - 2}, true}, Case{video, {0, 0}, false},
          Case{video, {videoW - 1, videoH - 1}, false}, Case{video, {videoW / 2, videoH / 2}, true}}) {
        EXPECT_EQ(c.region.contains(c.point), c.inside) << c.point.x() << "," << c.point.y();
    }

    // The grid itself is rounded only in the skin of Client bit 12.
    EXPECT_TRUE(Grid()->mask().isEmpty());
    // The resize makes the new mask while the bit is set. The bits can therefore be cleared before
    // the mask is checked, and a failing check cannot leave them set for the next test.
    g_VersionsMgr.SetBitsForTesting({1u << 12, 0});
    Grid()->resize(640, 480);
    Pump();
    g_VersionsMgr.SetBitsForTesting({});
    EXPECT_FALSE(Grid()->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(Grid()->mask().contains(QPoint(320, 240)));
}

TEST_F(GridWidgetsTest, TitleWithFlowRateAndAlarm) {
    // The rate appears only when it is asked for, so 128 is left out of the second title, and the
    // alarm text only when there is an alarm. An empty title gets no separators.
    EXPECT_EQ(ComposeCellTitle(QStringLiteral("Truck 7 - CH1"), true, 128, false, QString()),
              QStringLiteral("Truck 7 - CH1 - 128 KB/S"));
    EXPECT_EQ(ComposeCellTitle(QStringLiteral("Truck 7 - CH1"), false, 128, true, QStringLiteral("Overspeed")),
              QStringLiteral("Truck 7 - CH1 - Overspeed"));
    EXPECT_EQ(ComposeCellTitle(QString(), false, 0, false, QString()), QString());

    CPVFrameWnd* cell = Grid()->GetCell(0);
    ASSERT_TRUE(cell->StartPreview(7, 0, 0));
    // The live timer runs only between the start of the preview and its close.
    EXPECT_TRUE(cell->GetTitleWnd()->IsLiveTimerOn());
    EXPECT_TRUE(cell->GetTitleWnd()->ShownTitle().endsWith(QStringLiteral(" KB/S")));
    cell->CloseVideo();
    EXPECT_FALSE(cell->GetTitleWnd()->IsLiveTimerOn());
}

TEST_F(GridWidgetsTest, StreamFailuresBecomeEventsAndCloseTheCell) {
    struct Case {
        int code;
        int reasonId;
    };
    // Each stream error code has its own reason text, and the event must end with that text.
    for (const Case c : {Case{-2, 16004}, Case{-9, 16033}}) {
        m_told.events.clear();
        CPVFrameWnd* cell = Grid()->GetCell(1);
        ASSERT_TRUE(cell->StartPreview(812, 2, 0));
        // Handles count from 1 in the order the channels were opened, so the number of channels is
        // the handle of the one just started. The second round therefore gets a new handle.
        const int handle = static_cast<int>(Rec().channels.size());
        FireMessage(handle, c.code);
        Pump();
        ASSERT_EQ(m_told.events.size(), 1u) << c.code;
        EXPECT_EQ(m_told.events[0].type, 104);
        EXPECT_EQ(m_told.events[0].flag, 1);
        EXPECT_TRUE(m_told.events[0].text.endsWith(CLanguage::Text(c.reasonId)));
        // Only the events are cleared between rounds, so the popup of this round is the last one
        // in the list.
        EXPECT_EQ(m_told.popups.back().second, CLanguage::Text(31066));
        EXPECT_TRUE(cell->IsEmpty());
        EXPECT_TRUE(cell->GetVideoWnd()->IsRestartButtonShown() || cell->GetVideoWnd()->GetText().isEmpty());
    }
}

TEST_F(GridWidgetsTest, SixtyFifthRecordingIsRefused) {
    int started = 0;
    LocalRecordServices recorder;
    // With 64 recordings running the next one is refused before start is called, and the tip names
    // the limit.
    recorder.count = [] { return 64; };
    recorder.start = [&](const LocalRecordKey&) { ++started; };
    SetLocalRecordServices(recorder);
    CPVFrameWnd* cell = Grid()->GetCell(0);
    ASSERT_TRUE(cell->StartPreview(5, 0, 1));
    cell->OnCommand(ID_PV_START_RECORD);
    EXPECT_EQ(started, 0);
    ASSERT_EQ(m_told.tips.size(), 1u);
    EXPECT_TRUE(m_told.tips[0].contains(QStringLiteral("64")));

    // At 63 the new recording is the 64th and still allowed, so the limit itself is included.
    recorder.count = [] { return 63; };
    LocalRecordKey seen;
    recorder.start = [&](const LocalRecordKey& key) {
        ++started;
        seen = key;
    };
    SetLocalRecordServices(recorder);
    cell->OnCommand(ID_PV_START_RECORD);
    EXPECT_EQ(started, 1);
    // The key carries the vehicle, channel and stream given to StartPreview.
    EXPECT_EQ(seen, (LocalRecordKey{5, 0, 1}));
}

TEST_F(GridWidgetsTest, AutoCloseOnTheScaledClock) {
    // Zero switches the general closing time off, so only the linkage time can close a cell in
    // this test.
    g_ConfigLumivoINI.SetVideoClose(0);
    CDlgPaneView* grid = Grid();
    CPVFrameWnd* linked = grid->GetCell(0);
    CPVFrameWnd* plain = grid->GetCell(1);
    ASSERT_TRUE(linked->StartPreview(5, 0, 0));
    ASSERT_TRUE(plain->StartPreview(7, 0, 0));
    linked->SetLinkage(1, 30);
    linked->SetAlarmObject(true);
    // 30 seconds of linkage are 30000 ms. At 29999 the cell stays, and one tick later, exactly at
    // the limit, it closes and gives up its alarm object.
    g_tick += 29999;
    grid->CheckAutoClose();
    EXPECT_TRUE(linked->IsLive());
    g_tick += 1;
    grid->CheckAutoClose();
    EXPECT_TRUE(linked->IsEmpty());
    EXPECT_FALSE(linked->HasAlarmObject());
    // VIDEO_COLSE 0 never closes.
    g_tick += 3600 * 1000;
    grid->CheckAutoClose();
    EXPECT_TRUE(plain->IsLive());
}

TEST_F(GridWidgetsTest, ANewCloseTimeCountsFromItsSavingForTheCellsOfEveryTab) {
    g_ConfigLumivoINI.SetVideoClose(600);
    CDlgPanePreview pane(nullptr);
    CPVFrameWnd* first = pane.GetViewPane(0)->GetCell(0);
    // A cell of the last tab, which is not the shown one, proves that the reset reaches past the
    // current tab.
    CPVFrameWnd* fourth = pane.GetViewPane(3)->GetCell(1);
    ASSERT_TRUE(first->StartPreview(5, 0, 0));
    ASSERT_TRUE(fourth->StartPreview(7, 0, 0));
    // 400 seconds are below the old limit of 600 but above the coming 300. Without the reset the
    // next check would close both cells at once.
    g_tick += 400 * 1000;
    // The settings lower the time below what the cells have run.
    pane.ResetIdleTicks();
    g_ConfigLumivoINI.SetVideoClose(300);
    for (int tab = 0; tab < 4; ++tab) pane.GetViewPane(tab)->CheckAutoClose();
    EXPECT_TRUE(first->IsLive());
    EXPECT_TRUE(fourth->IsLive());
    // Now 300 seconds have passed since the reset, 700 since the start, and the new limit is
    // reached.
    g_tick += 300 * 1000;
    for (int tab = 0; tab < 4; ++tab) pane.GetViewPane(tab)->CheckAutoClose();
    EXPECT_TRUE(first->IsEmpty());
    EXPECT_TRUE(fourth->IsEmpty());
}

TEST_F(GridWidgetsTest, ClosingAVehiclesVideoClosesEveryChannelOfItInEveryTab) {
    CDlgPanePreview pane(nullptr);
    CDlgPaneView* first = pane.GetViewPane(0);
    CDlgPaneView* second = pane.GetViewPane(1);
    // Vehicle 5 is spread over two tabs, three channels and both streams; vehicle 7 is there to
    // show that others are left alone.
    ASSERT_TRUE(first->GetCell(0)->StartPreview(5, 0, 1));
    ASSERT_TRUE(first->GetCell(1)->StartPreview(5, 2, 0));
    ASSERT_TRUE(first->GetCell(2)->StartPreview(7, 0, 0));
    ASSERT_TRUE(second->GetCell(0)->StartPreview(5, 1, 0));
    // The tree's close entry of a vehicle item (channel -1), both streams.
    for (int stream : {1, 0}) pane.StopPreviewAll(5, -1, stream);
    // Each call names one stream, so the main and the sub stream need a call of their own to clear
    // the vehicle completely.
    EXPECT_TRUE(first->GetCell(0)->IsEmpty());
    EXPECT_TRUE(first->GetCell(1)->IsEmpty());
    EXPECT_TRUE(second->GetCell(0)->IsEmpty());
    EXPECT_TRUE(first->GetCell(2)->IsLive());
    // Of a channel item: that channel and stream only.
    ASSERT_TRUE(first->GetCell(0)->StartPreview(5, 0, 1));
    ASSERT_TRUE(first->GetCell(1)->StartPreview(5, 2, 0));
    // Cell 0 shows channel 0 on stream 1 and differs in both values, so it stays.
    pane.StopPreviewAll(5, 2, 0);
    EXPECT_TRUE(first->GetCell(0)->IsLive());
    EXPECT_TRUE(first->GetCell(1)->IsEmpty());
}

TEST_F(GridWidgetsTest, LayoutButtonsSaveTheLayoutCommandsDoNot) {
    CDlgPaneView* grid = Grid();
    // Starting from another saved code makes the write by the button visible.
    g_ConfigLumivoINI.SetLayoutViewMode(3);
    grid->GetButton(video::IDC_BTN_LAYOUT_4)->click();
    EXPECT_EQ(grid->GetPage().nLayout, 2);
    EXPECT_EQ(g_ConfigLumivoINI.GetLayoutViewMode(), 2);
    EXPECT_TRUE(grid->GetButton(video::IDC_BTN_LAYOUT_4)->isChecked());
    // The eight-cell layout is last on purpose: the checks after the loop look at the state it
    // leaves.
    for (int command : {ID_GRID_LAYOUT_1, ID_GRID_LAYOUT_9, ID_GRID_LAYOUT_16, ID_GRID_LAYOUT_6, ID_GRID_LAYOUT_8}) {
        grid->OnCommand(command);
        EXPECT_EQ(g_ConfigLumivoINI.GetLayoutViewMode(), 2) << command;
    }
    EXPECT_EQ(grid->GetPage().nLayout, video::kLayoutBigCell8);
    EXPECT_EQ(grid->LastArrangement().size(), 8u);
    EXPECT_FALSE(grid->GetButton(video::IDC_BTN_LAYOUT_4)->isChecked());

    // One page of nine: the page buttons move it.
    grid->OnCommand(ID_GRID_LAYOUT_9);
    grid->OnCommand(ID_GRID_PAGE_NEXT);
    EXPECT_EQ(grid->GetPage().nPageStart, 9);
    EXPECT_TRUE(grid->GetCell(9)->isVisible());
    EXPECT_TRUE(grid->GetCell(0)->isVisible());  // the page wraps: 9 to 15, then 0 and 1
    EXPECT_FALSE(grid->GetCell(8)->isVisible());
    grid->OnCommand(ID_GRID_PAGE_NEXT);
    // 9 + 9 = 18, which wraps to 2 in a grid of 16.
    EXPECT_EQ(grid->GetPage().nPageStart, 2);
}

TEST_F(GridWidgetsTest, CellDragsStayInTheirGrid) {
    CDlgPaneView* grid = Grid();
    CDlgPaneView other(nullptr, 2);
    CPVViewWnd* target = grid->GetCell(4)->GetViewWnd();
    const UINT format = shell::GetVideoDragFormat();
    struct Case {
        uint64_t gridId;
        int cell;
        int paneMode;
        bool accepted;
    };
    // The payload must name this grid, its pane mode and another cell within 0 to 15. So cell 4
    // dropped on itself, a foreign grid id, mode 2, and the indices 16 and -1 are each refused.
    for (const Case c : {Case{grid->GetGridId(), 1, 0, true}, Case{grid->GetGridId(), 4, 0, false},
                         Case{other.GetGridId(), 1, 0, false}, Case{grid->GetGridId(), 1, 2, false},
                         Case{grid->GetGridId(), 16, 0, false}, Case{grid->GetGridId(), -1, 0, false}}) {
        std::unique_ptr<QMimeData> data(Mime(format, shell::MakeVideoDrag({c.gridId, c.cell, c.paneMode})));
        EXPECT_EQ(target->AcceptsDrag(*data), c.accepted) << c.cell << " " << c.paneMode;
    }
    // A short payload is refused.
    const uint8_t shortBytes[12] = {};
    std::unique_ptr<QMimeData> shortData(Mime(format, shortBytes));
    EXPECT_FALSE(target->AcceptsDrag(*shortData));

    // The accepted drop swaps the cells.
    CPVFrameWnd* from = grid->GetCell(1);
    CPVFrameWnd* to = grid->GetCell(4);
    std::unique_ptr<QMimeData> swap(Mime(format, shell::MakeVideoDrag({grid->GetGridId(), 1, 0})));
    // The drop exchanges the cell objects between the two slots. The dragged cell now has index 4,
    // its title shows the number counted from 1, so "5", and the focus goes with it.
    EXPECT_TRUE(target->Drop(*swap));
    EXPECT_EQ(grid->GetCell(4), from);
    EXPECT_EQ(grid->GetCell(1), to);
    EXPECT_EQ(from->GetCellIndex(), 4);
    EXPECT_EQ(from->GetTitleWnd()->GetLeftText(), QStringLiteral("5"));
    EXPECT_EQ(grid->GetFocus(), 4);

    // A device channel opens live in the target cell; the same channel elsewhere is refused with its number.
    std::unique_ptr<QMimeData> channel(Mime(shell::GetDevChnDragFormat(), shell::MakeDevChnDrag({7, 1})));
    // Slot 4 holds a different cell since the swap, so the view has to be fetched again; the old
    // pointer belongs to the cell now in slot 1.
    target = grid->GetCell(4)->GetViewWnd();
    EXPECT_TRUE(target->Drop(*channel));
    EXPECT_TRUE(grid->GetCell(4)->IsShowingLive(7, 1, 0));
    std::unique_ptr<QMimeData> again(Mime(shell::GetDevChnDragFormat(), shell::MakeDevChnDrag({7, 1})));
    // Drop returns true here too, as the payload was recognised, although nothing opens. The tip
    // gives the number of the cell that already shows the channel, slot 4 plus 1.
    EXPECT_TRUE(grid->GetCell(6)->GetViewWnd()->Drop(*again));
    EXPECT_TRUE(grid->GetCell(6)->IsEmpty());
    ASSERT_EQ(m_told.tips.size(), 1u);
    EXPECT_TRUE(m_told.tips[0].contains(QStringLiteral("5")));
}

TEST_F(GridWidgetsTest, ChoosingCellsAndLinkageRotor) {
    CDlgPaneView* grid = Grid();
    grid->OnCommand(ID_GRID_LAYOUT_16);
    grid->SetFocusCell(4);
    // The channel number picks the cell: channel 2 goes to cell 2. Channel 20 has no cell of that
    // number among 16 and goes to the focus cell 4.
    EXPECT_EQ(grid->PreviewInNextWindow(5, 2, 0), 1);
    EXPECT_TRUE(grid->GetCell(2)->IsShowingLive(5, 2, 0));
    EXPECT_EQ(grid->PreviewInNextWindow(5, 20, 0), 1);
    EXPECT_TRUE(grid->GetCell(4)->IsShowingLive(5, 20, 0));
    int number = 0;
    EXPECT_TRUE(grid->FindPreviewWindow(5, 2, 0, &number));
    // The reported number counts from 1, so cell 2 is number 3.
    EXPECT_EQ(number, 3);

    grid->CloseAllCells();
    // With all 16 cells busy an ordinary preview is turned down with 0, while a linked channel
    // replaces a running one.
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(grid->GetCell(i)->StartPreview(812, i, 1)) << i;
    EXPECT_EQ(grid->PreviewInNextWindow(7, 0, 0), 0);
    std::vector<int> taken;
    // The linked channels take cells 0 to 3 in turn and the fifth starts over at 0, so cell 0 ends
    // up with the last of them.
    for (int n = 0; n < 5; ++n) {
        grid->OpenLinkedChannel(7, n, 0, 0, 30, QStringLiteral("Overspeed alarm 12:00"), true);
        EXPECT_TRUE(grid->FindPreviewWindow(7, n, 0, &number));
        taken.push_back(number - 1);
    }
    EXPECT_EQ(taken, (std::vector<int>{0, 1, 2, 3, 0}));
    EXPECT_TRUE(grid->GetCell(0)->HasAlarmObject());
    EXPECT_EQ(grid->GetCell(0)->GetLinkageSeconds(), 30);
}

TEST_F(GridWidgetsTest, LinkageShowsTheLinkedCellsPage) {
    CDlgPaneView* grid = Grid();
    grid->OnCommand(ID_GRID_LAYOUT_4);
    // Cells 0 to 12 are busy, so the linked channel gets cell 13. The page of four shown is 0 to
    // 3, and three turns are needed to reach 12 to 15.
    for (int i = 0; i < 13; ++i) ASSERT_TRUE(grid->GetCell(i)->StartPreview(812, i, 1));
    grid->SetFocusCell(0);
    grid->OpenLinkedChannel(7, 0, 0, 0, 30, QStringLiteral("Alarm"), true);
    EXPECT_TRUE(grid->GetCell(13)->IsShowingLive(7, 0, 0));
    EXPECT_TRUE(grid->IsCellOnPage(13));
    EXPECT_TRUE(grid->GetCell(13)->isVisible());
    // The alarm text keeps what lies before its last blank; a text without a blank leaves none.
    EXPECT_EQ(grid->GetCell(13)->GetTitleWnd()->ShownTitle().contains(QStringLiteral("Alarm")), false);
}

TEST_F(GridWidgetsTest, PtzOnAnEmptyCellTellsOnceInFiveSeconds) {
    CDlgPaneView* grid = Grid();
    // The first call tells the user and starts the wait. At 4999 ms the second call is silent, and
    // at 5000 the message comes again.
    EXPECT_EQ(grid->SendPtz(1, 0, 5), 0);
    g_tick += 4999;
    EXPECT_EQ(grid->SendPtz(1, 0, 5), 0);
    ASSERT_EQ(m_told.popups.size(), 1u);
    EXPECT_EQ(m_told.popups[0].first, CLanguage::Text(37031));
    EXPECT_EQ(m_told.popups[0].second, CLanguage::Text(31066));
    g_tick += 1;
    grid->SendPtz(1, 0, 5);
    EXPECT_EQ(m_told.popups.size(), 2u);
}

TEST_F(GridWidgetsTest, SoundFollowsTheFocus) {
    CDlgPaneView* grid = Grid();
    ASSERT_TRUE(grid->GetCell(2)->StartPreview(5, 0, 0));
    ASSERT_TRUE(grid->GetCell(5)->StartPreview(7, 0, 0));
    grid->SetFocusCell(2);
    grid->OnSoundButton();
    EXPECT_TRUE(m_told.sound);
    EXPECT_TRUE(grid->GetCell(2)->IsLiveSoundOn());
    // Moving the focus alone hands the sound over: the old cell falls silent and the new one
    // plays, with no second press of the button.
    grid->SetFocusCell(5);
    EXPECT_FALSE(grid->GetCell(2)->IsLiveSoundOn());
    EXPECT_TRUE(grid->GetCell(5)->IsLiveSoundOn());
    grid->OnSoundButton();
    EXPECT_FALSE(m_told.sound);
    EXPECT_FALSE(grid->GetCell(5)->IsLiveSoundOn());
}

TEST_F(GridWidgetsTest, CellSoundAsksTheStreamForAudioAndEndsWithItsCell) {
    CDlgPaneView* grid = Grid();
    CPVFrameWnd* sounding = grid->GetCell(2);
    CPVFrameWnd* other = grid->GetCell(3);
    ASSERT_TRUE(sounding->StartPreview(5, 0, 0));
    ASSERT_TRUE(other->StartPreview(5, 0, 0));  // the same stream, decoded once
    grid->SetFocusCell(2);
    sounding->OnCommand(ID_PV_SOUND_ON);
    EXPECT_TRUE(sounding->IsLiveSoundOn());
    // Two cells show the stream, yet the audio is requested once and played once, for the cell
    // that asked.
    EXPECT_EQ(Rec().Count("sound "), 1);  // the stream asks the server for its audio
    EXPECT_EQ(Rec().Count("playsound"), 1);

    // The sounding cell closes: its sound stops with it, though the other cell still shows the stream.
    sounding->CloseVideo();
    EXPECT_EQ(Rec().Count("stopsound"), 1);
    EXPECT_TRUE(other->IsLive());
    EXPECT_FALSE(other->IsLiveSoundOn());
}

TEST_F(GridWidgetsTest, ACellThatTakesAnotherChannelShowsNothingOfTheLastOne) {
    CDlgPaneView* grid = Grid();
    CPVFrameWnd* cell = grid->GetCell(0);
    ASSERT_TRUE(cell->StartPreview(5, 0, 0));
    // The first channel's picture arrives on the cell's surface.
    const HWND window = cell->GetVideoWindow();
    platform::SurfaceImage image;
    // Draws a frame through the surface calls a decoder would use, so no decoder is needed.
    const HDC dc = SurfaceBeginFrame(window, 32, 24, &image);
    ASSERT_NE(dc, nullptr);
    // Rows are addressed by the stride, since a row in memory may be longer than its visible
    // pixels.
    for (int y = 0; y < image.height; ++y) std::memset(image.pixels + y * image.strideBytes, 0x80, image.width * 4);
    SurfaceEndFrame(window, dc);
    const auto* surface = platform::ui::CVideoSurface::Attach(cell->GetVideoWnd()->PictureWidget());
    // The picture must really be there first; otherwise the empty surface at the end would prove
    // nothing.
    ASSERT_FALSE(surface->LastPicture().isNull());

    // Closed, then given a channel that sends nothing: the surface shows none of the first one.
    cell->CloseVideo();
    ASSERT_TRUE(cell->StartPreview(7, 0, 0));
    EXPECT_TRUE(surface->LastPicture().isNull());
}

TEST_F(GridWidgetsTest, TheCellsShareTheEmptyCellPicturesAndAHugeOneIsNotDecoded) {
    const QString small = m_configDir.filePath(QStringLiteral("small.png"));
    const QString huge = m_configDir.filePath(QStringLiteral("huge.png"));
    QImage(64, 48, QImage::Format_RGB32).save(small);
    // One pixel wider than the limit but only 2 high, so it is the width that gets it refused, not
    // the amount of data.
    QImage(platform::ui::kBackgroundPicture.maxSize.width() + 1, 2, QImage::Format_RGB32).save(huge);
    const auto shared = video::CCellSkinPicture::Get(small);
    EXPECT_TRUE(shared->IsValid());
    // The same object comes back for the same path, not a second decoded copy.
    EXPECT_EQ(video::CCellSkinPicture::Get(small), shared);
    EXPECT_FALSE(video::CCellSkinPicture::Get(huge)->IsValid());

    // Every cell of a grid holds the one background of the skin.
    Grid();
    const auto background = video::CCellSkinPicture::Get(controls::SkinFile(QStringLiteral("video_bk.jpg")));
    // The local pointer counts as well, so one reference in every cell gives at least the cell
    // count plus 1.
    EXPECT_GT(background.use_count(), Grid()->GetCellCount());
}

// The first preview cells are made over a skin whose empty-cell pictures are FIFOs: the grid comes up at once,
// the cells show no picture, and nothing waited on a FIFO (whoever does gets a real picture from it).
TEST_F(GridWidgetsTest, EmptyCellPicturesThatAreFifosNeitherHoldTheGridNorShow) {
    QTemporaryDir skin;
    // Puts the default skin folder back on leaving the test, also when an ASSERT returns early. It
    // is declared after the temporary folder and so is undone before that folder is deleted.
    struct SkinFolder {
        explicit SkinFolder(const QString& folder) { controls::SetSkinFolder(folder); }
        ~SkinFolder() { controls::SetSkinFolder(QString()); }
    } folder(skin.path());
    // The FIFOs offer a real picture, so a cell that did read one would show it and the checks for
    // an invalid picture would fail.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(64, 48, QImage::Format_RGB32).save(&buffer, "PNG");
    const QString background = controls::SkinFile(QStringLiteral("video_bk.jpg"));
    const QString logo = controls::SkinFile(QStringLiteral("video_bk_logo.png"));
    testsupport::ScopedFifo backgroundFifo(background.toStdString(), 2000, png.toStdString());
    testsupport::ScopedFifo logoFifo(logo.toStdString(), 2000, png.toStdString());
    ASSERT_TRUE(backgroundFifo.Made() && logoFifo.Made());

    // The grid must not have been made before this point, as its cells have to load their pictures
    // from the FIFOs' folder.
    ASSERT_GT(Grid()->GetCellCount(), 0);
    EXPECT_FALSE(backgroundFifo.ReaderWaited());
    EXPECT_FALSE(logoFifo.ReaderWaited());
    EXPECT_FALSE(video::CCellSkinPicture::Get(background)->IsValid());
    EXPECT_FALSE(video::CCellSkinPicture::Get(logo)->IsValid());
}

TEST_F(GridWidgetsTest, CellSoundAsksTheVoicePanelFirst) {
    CDlgPaneView* grid = Grid();
    ASSERT_TRUE(grid->GetCell(2)->StartPreview(5, 0, 0));
    grid->SetFocusCell(2);
    // The user keeps the voice session: no sound, from the cell's menu or the tool row.
    m_told.voiceKept = true;
    grid->GetCell(2)->OnCommand(ID_PV_SOUND_ON);
    grid->OnSoundButton();
    // One question from the cell's menu and one from the tool row. The refusal is not remembered,
    // so the next attempt asks again.
    EXPECT_EQ(m_told.voiceAsked, 2);
    EXPECT_FALSE(grid->GetCell(2)->IsLiveSoundOn());
    EXPECT_FALSE(m_told.sound);
    m_told.voiceKept = false;
    grid->GetCell(2)->OnCommand(ID_PV_SOUND_ON);
    EXPECT_EQ(m_told.voiceAsked, 3);
    EXPECT_TRUE(grid->GetCell(2)->IsLiveSoundOn());
}

TEST_F(GridWidgetsTest, CoverTipRemembersItsAnswer) {
    g_ConfigLumivoINI.SetVideoCover(1, 0);
    {
        CDlgVideoCoverTip tip;
        tip.Create();
        tip.NoLongerPrompt()->setChecked(true);
        // The answer is given by calling the handler directly. The dialog is destroyed at the end
        // of the block, before the settings are read.
        tip.OnOK();
    }
    EXPECT_EQ(g_ConfigLumivoINI.GetVideoCoverTip(), 0);
    EXPECT_EQ(g_ConfigLumivoINI.GetVideoCover(), 1);
    EXPECT_TRUE(CDlgVideoCoverTip::AskReplace(nullptr));  // silently, from the remembered answer
    // The settings are put back so that the second dialog does not start from the first one's
    // stored answer.
    g_ConfigLumivoINI.SetVideoCover(1, 0);
    {
        CDlgVideoCoverTip tip;
        tip.Create();
        tip.NoLongerPrompt()->setChecked(true);
        tip.OnCancel();
    }
    EXPECT_EQ(g_ConfigLumivoINI.GetVideoCoverTip(), 0);
    // Cancel with the box ticked is remembered as a refusal, so later questions get false without
    // a prompt.
    EXPECT_FALSE(CDlgVideoCoverTip::AskReplace(nullptr));
}

TEST_F(GridWidgetsTest, SurfaceTextAndRestartButton) {
    CPVFrameWnd* cell = Grid()->GetCell(0);
    CPVVideoWnd* surface = cell->GetVideoWnd();
    surface->SetText(QStringLiteral("Truck 5 - CH1"));
    // The button belongs to an empty cell that has a caption. Clearing the text hides it, and so
    // does a running preview, whatever the text.
    EXPECT_TRUE(surface->IsRestartButtonShown());
    surface->SetText(QString());
    EXPECT_FALSE(surface->IsRestartButtonShown());
    ASSERT_TRUE(cell->StartPreview(5, 0, 0));
    surface->SetText(QStringLiteral("Connecting"));
    EXPECT_FALSE(surface->IsRestartButtonShown());
    // isVisibleTo asks whether the widget would show once its parents do, so the result does not
    // depend on the window itself.
    EXPECT_TRUE(surface->PictureWidget()->isVisibleTo(surface));
    cell->CloseVideo();
    EXPECT_FALSE(surface->PictureWidget()->isVisibleTo(surface));
}

// An empty cell's caption stands under the centred restart button, not behind it.
TEST_F(GridWidgetsTest, SurfaceTextStandsUnderTheRestartButton) {
    CPVVideoWnd* surface = Grid()->GetCell(0)->GetVideoWnd();
    surface->SetText(QStringLiteral("Truck 5 - CH1"));
    ASSERT_TRUE(surface->IsRestartButtonShown());
    const QRect button = surface->RestartButton()->geometry();
    const QImage picture = surface->grab().toImage();
    int textPixels = 0;
    int besideTheButton = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            // Keeps only clearly green pixels, the caption's colour. A grey of 130, 130, 130 is
            // skipped, because green does not exceed red by 40.
            if (pixel.green() < 120 || pixel.green() - pixel.red() < 40 || pixel.green() - pixel.blue() < 60) continue;
            ++textPixels;
            if (y <= button.bottom()) ++besideTheButton;
        }
    }
    // Some caption must have been found, or the zero below would also hold for a surface with no
    // text at all.
    EXPECT_GT(textPixels, 20);
    EXPECT_EQ(besideTheButton, 0);
}

TEST_F(GridWidgetsTest, ClientBit13GivesTheDevicesToTheCellsInIdOrder) {
    // Packs each of the first four cells' sources into one number, vehicle * 10 + channel, so
    // vehicle 812 with channel 0 reads 8120 and a cell without a source reads 0.
    const auto sources = [this] {
        std::vector<int> out;
        for (int i = 0; i < 4; ++i) {
            int vehicle = 0, channel = 0;
            Grid()->GetCell(i)->GetSource(&vehicle, &channel);  // an empty cell's remembered source
            out.push_back(vehicle * 10 + channel);
        }
        return out;
    };
    // Without the bit the same call assigns nothing, which shows that the later result comes from
    // the bit.
    Grid()->ApplyPrivileges();
    EXPECT_EQ(sources(), (std::vector<int>{0, 0, 0, 0}));

    g_VersionsMgr.SetBitsForTesting({1u << 13, 0});
    Grid()->ApplyPrivileges();
    g_VersionsMgr.SetBitsForTesting({});
    // Three devices for four cells, channel 0 each, and no video opened.
    EXPECT_EQ(sources(), (std::vector<int>{50, 70, 8120, 0}));
    EXPECT_FALSE(Grid()->GetCell(0)->IsPlaying());
}

TEST_F(GridWidgetsTest, PreviewTabsHandOverTheSoundAndShareTheTitleSetting) {
    CDlgPanePreview pane(nullptr);
    pane.resize(800, 600);
    pane.show();
    Pump();
    CDlgPaneView* first = pane.GetViewPane(0);
    CDlgPaneView* second = pane.GetViewPane(1);
    ASSERT_TRUE(first->GetCell(0)->StartPreview(5, 0, 0));
    ASSERT_TRUE(second->GetCell(0)->StartPreview(7, 0, 0));
    // Each tab's grid keeps its own focus, and the sound goes to the focus cell of the shown tab,
    // so both have to be set.
    first->SetFocusCell(0);
    second->SetFocusCell(0);
    first->OnSoundButton();
    ASSERT_TRUE(first->GetCell(0)->IsLiveSoundOn());

    // The sound goes with the shown tab, and comes back with it.
    pane.SelectTab(1);
    EXPECT_FALSE(first->GetCell(0)->IsLiveSoundOn());
    EXPECT_TRUE(second->GetCell(0)->IsLiveSoundOn());
    pane.SelectTab(0);
    EXPECT_TRUE(first->GetCell(0)->IsLiveSoundOn());
    EXPECT_FALSE(second->GetCell(0)->IsLiveSoundOn());

    // One title setting for every grid: hidden titles shrink the title bars of both tabs' cells.
    const int shown = second->GetCell(0)->GetTitleWnd()->height();
    // The first tab is shown at this point. The second tab's bars must shrink at once and not only
    // when it is selected.
    pane.ToggleCellTitles();
    EXPECT_FALSE(g_ConfigLumivoINI.IsShowViewTitle());
    EXPECT_LT(first->GetCell(0)->GetTitleWnd()->height(), shown);
    EXPECT_LT(second->GetCell(0)->GetTitleWnd()->height(), shown);
    pane.ToggleCellTitles();
    EXPECT_TRUE(g_ConfigLumivoINI.IsShowViewTitle());
    EXPECT_EQ(second->GetCell(0)->GetTitleWnd()->height(), shown);
    first->GetCell(0)->CloseVideo();
    second->GetCell(0)->CloseVideo();
}

namespace {

TEST_F(GridWidgetsTest, TheVariantPictureCellSitsAboveTheColumnOnTheMapPageAndOwnsTheLoader) {
    // Both settings come before the first call of Grid, because the picture cell is made together
    // with the grid.
    g_VersionsMgr.SetBitsForTesting({1u << 16, 0});
    g_LayoutMgr.SetPage(3, 0);
    CDlgPaneView* grid = Grid();
    CPVFrameWnd* picture = grid->GetPictureCell();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetKind(), CPVFrameWnd::kKindPictureCell);
    EXPECT_EQ(picture->GetMode(), kCellPicture);
    // The picture loader is tied to this cell, and it is gone once the grid is deleted.
    EXPECT_EQ(g_VersionForUndefine.IsLoaderCell(picture), 1);

    // Column mode: the picture cell takes the top fifth, the four cells follow.
    grid->SetColumnMode(true);
    grid->ArrangeWindows();
    EXPECT_TRUE(picture->isVisible());
    const RECT first = grid->LastArrangement().at(0);
    // QRect::bottom is the last row inside, while a RECT's bottom and top are edges, so one is
    // added before they are compared.
    EXPECT_EQ(picture->geometry().bottom() + 1, first.top);
    EXPECT_NEAR(picture->height(), first.bottom - first.top, 1);
    // The page is read when the windows are arranged, so the picture cell disappears only after
    // ArrangeWindows has run again.
    g_LayoutMgr.SetPage(0, 0);
    grid->ArrangeWindows();
    EXPECT_FALSE(picture->isVisible());

    // A channel dropped on it is ignored; a vehicle's picture request goes to it.
    const auto drag = shell::MakeDevChnDrag({5, 0});
    std::unique_ptr<QMimeData> data(Mime(shell::GetDevChnDragFormat(), drag));
    // Returns false, unlike an ordinary cell, which takes a channel payload even when it then
    // refuses to open it.
    EXPECT_FALSE(picture->GetViewWnd()->Drop(*data));
    EXPECT_EQ(grid->OpenPicturePreview(5), 1);
    EXPECT_EQ(g_VersionForUndefine.GetLoader()->GetIdCount(), 1);
    // The request must not turn a numbered cell into a picture cell.
    for (int i = 0; i < grid->GetCellCount(); ++i) EXPECT_NE(grid->GetCell(i)->GetMode(), kCellPicture);

    // On the map page, opening another vehicle closes the cells of the group of four that show other vehicles.
    g_LayoutMgr.SetPage(3, 0);
    grid->SetFocusCell(0);
    ASSERT_TRUE(grid->GetCell(0)->StartPreview(5, 0, 0));
    // Vehicle 7 replaces vehicle 5 in the visible group, although other cells of the group were
    // still free.
    EXPECT_EQ(grid->PreviewInNextWindow(7, 1, 0), 1);
    EXPECT_FALSE(grid->GetCell(0)->IsShowingLive(5, 0, 0));
    int shown = 0;
    EXPECT_TRUE(grid->FindPreviewWindow(7, 1, 0, &shown));

    // Deleted here rather than in TearDown so that the loader can be checked afterwards. Clearing
    // the pointer keeps TearDown from deleting the grid twice.
    delete m_pGrid;
    m_pGrid = nullptr;
    EXPECT_EQ(g_VersionForUndefine.GetLoader(), nullptr);
    g_LayoutMgr.SetPage(0, 0);
    g_VersionsMgr.SetBitsForTesting({});
}

}  // namespace
