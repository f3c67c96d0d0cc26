// The event pane's frame: its tabs by privilege and server version, the red captions of lists that got
// something while hidden, the export of the current tab's list, the height the operator can drag it to and the
// report plug-in's task lines.

#include <gtest/gtest.h>

#include <cstring>

#include <QTabBar>
#include <QTabWidget>

#include "ShellTestSupport.h"
#include "TempDir.h"
#include "XlsxReadBack.h"
#include "common/FileChooser.h"
#include "controls/ControlsEnv.h"
#include "controls/XListCtrl.h"
#include "foundation/LayoutMgr.h"
#include "frame/ShellMessages.h"
#include "model/QueryRecordStore.h"
#include "model/SvrVersion.h"
#include "panes/DlgPaneEvent.h"
#include "platform/WindowHooks.h"
#include "platform/ui/Window.h"

using shelltest::English;

namespace {

model::VehiAlarmRecord Alarm(int16_t type, const char* key) {
    model::VehiAlarmRecord record = model::VehiAlarmRecord::Make(type);
    record.SetDevIdno("D77");
    record.SetText(model::alarm::kAlarmKey, model::alarm::kAlarmKeySize, key);
    return record;
}

class DlgPaneEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::PrepareEnvironment();
        g_SvrVersion.Set(1);
    }
    void TearDown() override {
        delete pane;
        g_SvrVersion.Clear();
    }
    void Start() {
        pane = new CDlgPaneEvent(nullptr);
        pane->resize(900, 240);
        SendMessage(platform::ui::HwndOf(pane), WM_EVENTPANE_START, 0, 0);
    }

    CDlgPaneEvent* pane = nullptr;
};

TEST_F(DlgPaneEventTest, WithoutTheMapPrivilegeTheAlarmTabComesFirstAndExportsTheAlarmList) {
    CLayoutMgr::SetPrivilegeTest([](int privilege) { return privilege != 613; });
    Start();
    CLayoutMgr::SetPrivilegeTest([](int) { return true; });
    const QTabWidget* tabs = pane->Tabs();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(pane->TabIndex(CDlgPaneEvent::kTabMonitor), -1);
    EXPECT_EQ(pane->TabIndex(CDlgPaneEvent::kTabAlarms), 0);
    EXPECT_EQ(pane->TabIndex(CDlgPaneEvent::kTabEvents), 1);
    EXPECT_EQ(pane->TabIndex(CDlgPaneEvent::kTabSpecial), -1);  // not a version-2 server
    EXPECT_EQ(tabs->count(), 2);
    SendMessage(platform::ui::HwndOf(pane), WM_EVENTPANE_START, 0, 0);  // a second start changes nothing
    EXPECT_EQ(pane->Tabs(), tabs);
    EXPECT_EQ(tabs->count(), 2);

    pane->AddEventRecord(Alarm(2, "A"));
    pane->AddEventRecord(Alarm(38, "B"));
    ASSERT_EQ(pane->AlarmListCtrl()->GetItemCount(), 2);
    EXPECT_EQ(pane->AlarmListCtrl()->GetItemText(0, 0), QStringLiteral("D77"));
    EXPECT_EQ(pane->AlarmListCtrl()->GetItemStatus(0), 3);  // "Warning"

    testsupport::TempDir dir;
    const QString path = QString::fromStdString((dir / "alarms.xlsx").string());
    shell::ScopedFileChooser chooser([&](const shell::FileChoiceRequest&) { return path; });
    controls::SetMsgTipHook([](int, const QString&) { return 1; });
    pane->OnExport();
    controls::SetMsgTipHook(nullptr);
    const testsupport::XlsxSheet sheet = testsupport::ReadXlsxFirstSheet(path);
    ASSERT_TRUE(sheet.bRead);
    ASSERT_EQ(sheet.rows.size(), 3u);
    EXPECT_EQ(sheet.rows[0].value(0), English(20006));
    EXPECT_EQ(sheet.rows[0].value(3), English(27020));
    EXPECT_EQ(sheet.rows[1].value(0), QStringLiteral("D77"));
    EXPECT_EQ(sheet.rows[0].size(), 6);  // the key and status columns stay behind
}

TEST_F(DlgPaneEventTest, AListThatGetsRowsWhileHiddenShowsARedCaptionUntilSelected) {
    Start();
    QTabWidget* tabs = pane->Tabs();
    tabs->setCurrentIndex(pane->TabIndex(CDlgPaneEvent::kTabEvents));
    pane->AddEventRecord(Alarm(17, "online"));  // online and offline never mark the tab
    EXPECT_FALSE(pane->IsTabMarked(CDlgPaneEvent::kTabAlarms));
    pane->AddEventRecord(Alarm(2, "A"));
    EXPECT_TRUE(pane->IsTabMarked(CDlgPaneEvent::kTabAlarms));
    tabs->setCurrentIndex(pane->TabIndex(CDlgPaneEvent::kTabAlarms));
    EXPECT_FALSE(pane->IsTabMarked(CDlgPaneEvent::kTabAlarms));
    pane->AddEventRecord(Alarm(2, "B"));  // shown: stays normal
    EXPECT_FALSE(pane->IsTabMarked(CDlgPaneEvent::kTabAlarms));
}

TEST(DlgPaneEventSizingTest, OnlyTheTopEdgeChangesTheHeightWithinItsBounds) {
    const RECT last{0, 400, 800, 640};  // 800 x 240
    struct Case {
        int edge;
        RECT proposed;
        RECT expected;
    };
    const Case cases[] = {
        {3, {0, 540, 800, 640}, {0, 460, 800, 640}},      // top to a height of 100: 180
        {3, {0, 40, 800, 640}, {0, 140, 800, 640}},       // top to a height of 600: 500
        {3, {0, 300, 800, 640}, {0, 300, 800, 640}},      // 340: taken
        {4, {-50, 300, 800, 640}, {-50, 300, 750, 640}},  // top-left: the width stays
        {6, {0, 400, 800, 900}, {0, 400, 800, 640}},      // bottom: the last height stays
        {2, {0, 400, 950, 640}, {150, 400, 950, 640}},    // right: the left edge follows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        const RECT out = CDlgPaneEvent::SizingRect(c.edge, c.proposed, last);
        EXPECT_EQ(out.left, c.expected.left);
        EXPECT_EQ(out.top, c.expected.top);
        EXPECT_EQ(out.right, c.expected.right);
        EXPECT_EQ(out.bottom, c.expected.bottom);
    }
}

}  // namespace

TEST_F(DlgPaneEventTest, ReportTaskLinesGoToTheEndOfTheEventListByState) {
    Start();
    model::QueryRecord task{};
    task[0] = 0x75;  // id 9077, little-endian
    task[1] = 0x23;
    const char name[] = "Line 5";
    std::memcpy(task.data() + model::query::kName, name, sizeof name);
    g_QueryRecordStore.Add(task);
    CXListCtrl* list = pane->EventListCtrl();
    const int before = list->GetItemCount();
    pane->AddReportTaskEvent(9077, -2);
    pane->AddReportTaskEvent(9077, 0);
    pane->AddReportTaskEvent(9077, 5);  // no text for this state: no line
    ASSERT_EQ(list->GetItemCount(), before + 2);
    const QString head = English(1000) + QStringLiteral("(Line 5) ");
    EXPECT_EQ(list->GetItemText(before, 1), head + English(82403));
    EXPECT_EQ(list->GetItemText(before + 1, 1), head + English(82400));
}
