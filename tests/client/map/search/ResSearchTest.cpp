// The resource search panel over the model: which militia and extinguisher points a circle finds and how they
// are listed and counted. What the dispatch command receives is tested in the program (ResSearchInProgramTest).

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QStyle>

#include "FormFit.h"
#include "ResSearchTestSupport.h"
#include "ModelTestSupport.h"
#include "ShellTestSupport.h"
#include "controls/XListCtrl.h"
#include "map/panes/DlgPaneMapManager.h"
#include "map/search/DlgResSearch.h"
#include "model/DevBase.h"
#include "model/VMgrDevice.h"
#include "model/VMgrMyMapInfomation.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

using ressearchtest::ResSearchTest;

// The default radius takes in GPS-1 at the centre and the places A and B, 0.001 and 0.002 degrees
// east. GPS-2 is half a degree away, GPS-3 is near but offline, and BUS-101 stands on the centre
// with a terminal of another type.
TEST_F(ResSearchTest, CircleFindsOnlineMilitiaAndListsExtinguishersNewestOnTop) {
    m_panel.SetPosition("114.0", "22.5");
    m_panel.Search();
    EXPECT_EQ(Column(m_panel.MilitiaList(), 0), QStringList({"GPS-1"}));
    EXPECT_EQ(Column(m_panel.MilitiaList(), 2), QStringList({"114.000000"}));
    EXPECT_TRUE(m_panel.MilitiaList()->GetCheck(0));
    EXPECT_EQ(m_panel.Edit(CDlgResSearch::kIdMilitiaCount)->text(), "1");
    // B was stored after A, so it comes first. Its second coordinate pair, 114.9, 22.9, lies far
    // outside, so the first pair is what brings it in.
    EXPECT_EQ(Column(m_panel.ExtinguisherList(), 0), QStringList({"B", "A"}));
    EXPECT_EQ(Column(m_panel.ExtinguisherList(), 1), QStringList({"7", "5"}));
    // This box adds up the extinguishers, 7 + 5 = 12, while the militia box counts rows.
    EXPECT_EQ(m_panel.Edit(CDlgResSearch::kIdExtinguisherCount)->text(), "12");
    EXPECT_TRUE(m_panel.Edit(CDlgResSearch::kIdRadius)->isEnabled());

    // GPS-1 is at distance zero, yet a zero radius must not find it. The first pass also shows
    // that the previous search's rows and counts are cleared.
    for (const char* radius : {"0", "not a number"}) {
        m_panel.Edit(CDlgResSearch::kIdRadius)->setText(radius);
        m_panel.Search();
        EXPECT_EQ(m_panel.MilitiaList()->GetItemCount(), 0) << radius;
        EXPECT_EQ(m_panel.ExtinguisherList()->GetItemCount(), 0) << radius;
        EXPECT_EQ(m_panel.Edit(CDlgResSearch::kIdMilitiaCount)->text(), "0");
        EXPECT_EQ(m_panel.Edit(CDlgResSearch::kIdExtinguisherCount)->text(), "0");
    }
}

TEST_F(ResSearchTest, TabsSwitchTheListsAndTheSelectedTabStays) {
    // Qt reports a child as visible only while its parent is shown, so the visibility checks below
    // need this.
    m_panel.show();
    EXPECT_TRUE(m_panel.IsMilitiaTab());
    m_panel.OnTabMilitia();
    EXPECT_TRUE(m_panel.MilitiaList()->isVisible());
    m_panel.OnTabExtinguishers();
    // Choosing the selected tab again must not toggle back to the militia.
    m_panel.OnTabExtinguishers();
    EXPECT_FALSE(m_panel.IsMilitiaTab());
    EXPECT_FALSE(m_panel.MilitiaList()->isVisible());
    EXPECT_TRUE(m_panel.ExtinguisherList()->isVisible());
}

// At the map page's panel width the buttons' captions show whole, and the names of the places found fit their
// column.
TEST_F(ResSearchTest, CaptionsAndNamesShowWhole) {
    // A third place within the circle, with a name longer than the fixture's.
    g_VMgrMyMapInfomation.PutTypeOneObject(ressearchtest::Point(4, "Fire station Harbour", "114.003", "22.5", 16));
    m_panel.resize(CDlgPaneMapManager::kPanelWidth, 600);
    m_panel.show();
    m_panel.SetPosition("114.0", "22.5");
    m_panel.Search();
    m_panel.OnTabExtinguishers();
    EXPECT_EQ(shelltest::CutTexts(&m_panel), std::vector<std::string>{});
    CXListCtrl* list = m_panel.ExtinguisherList();
    ASSERT_EQ(list->GetItemCount(), 3);
    const QFontMetrics metrics(list->font());
    // Qt's item views keep the focus frame margin plus one pixel free on both sides of a text, so
    // the column must be wider than the name alone.
    const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    for (int row = 0; row < list->GetItemCount(); ++row) {
        const QString name = list->GetItemText(row, 0);
        EXPECT_GE(list->columnWidth(0), metrics.horizontalAdvance(name) + margins) << name.toStdString();
    }
}
