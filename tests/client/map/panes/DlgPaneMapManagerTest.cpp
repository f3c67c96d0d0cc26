// The map area manager: its map pane and the resource panel laid out by the main window's page.

#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "foundation/LayoutMgr.h"
#include "map/DlgPaneMap.h"
#include "map/MapMessages.h"
#include "map/search/DlgResSearch.h"
#include "map/panes/DlgPaneMapManager.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/Window.h"
#include "map/MapPaneHost.h"

namespace {

TEST(DlgPaneMapManagerTest, PanelAndMapFollowThePage) {
    shelltest::PrepareEnvironment();
    const int savedPage = g_LayoutMgr.GetPage();
    CDlgPaneMapManager manager(nullptr);
    manager.resize(1000, 600);
    manager.show();
    CDlgPaneMap* map = manager.GetPaneMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->PaneKind(), CDlgPaneMap::kPaneMain);
    EXPECT_EQ(map->geometry(), QRect(0, 0, 1000, 600));
    EXPECT_EQ(manager.GetResSearch(), nullptr);

    const struct {
        int page;
        QRect map;
        bool mapShown;
        QRect panel;
    } pages[] = {{1, {0, 0, 717, 600}, true, {716, 0, 284, 600}},
                 {3, {0, 0, 717, 600}, true, {716, 0, 284, 600}},
                 {2, {0, 0, 717, 600}, false, {0, 0, 1000, 600}}};
    for (const auto& p : pages) {
        g_LayoutMgr.SetPage(p.page, 0);
        manager.HidePanel();
        manager.TogglePanel();
        ASSERT_NE(manager.GetResSearch(), nullptr);
        EXPECT_TRUE(manager.IsPanelShown());
        EXPECT_EQ(map->isVisible(), p.mapShown) << p.page;
        if (p.mapShown) {
            EXPECT_EQ(map->geometry(), p.map) << p.page;
        }
        EXPECT_EQ(manager.GetResSearch()->geometry(), p.panel) << p.page;
        EXPECT_TRUE(manager.GetResSearch()->isVisible());
        // Without the map (and its toolbar) the panel offers its own way back.
        const QWidget* close = platform::ui::GetDlgItem(manager.GetResSearch(), CDlgResSearch::kIdClose);
        EXPECT_EQ(close != nullptr && close->isVisible(), !p.mapShown) << p.page;
        // Toggled off, the map fills the page again.
        manager.TogglePanel();
        EXPECT_TRUE(map->isVisible());
        EXPECT_EQ(map->geometry(), QRect(0, 0, 1000, 600));
        EXPECT_FALSE(manager.GetResSearch()->isVisible());
    }
    // A search request with a key that no alarm marker has shows the panel and searches nothing.
    g_LayoutMgr.SetPage(1, 0);
    manager.ShowPanelAt(7);
    EXPECT_TRUE(manager.IsPanelShown());
    EXPECT_EQ(manager.GetResSearch()->SearchCount(), 0);
    g_LayoutMgr.SetPage(savedPage, 0);
}

TEST(DlgPaneMapManagerTest, SmsTargetIsHandedToTheTextMessageWindow) {
    shelltest::PrepareEnvironment();
    const MapPaneHost wired = GetMapPaneHost();
    std::vector<int> handed;
    MapPaneHost recording = wired;
    recording.addSmsTarget = [&](int vehicleId) { handed.push_back(vehicleId); };
    SetMapPaneHost(recording);
    CDlgPaneMapManager manager(nullptr);
    SendMessage(platform::ui::HwndOf(&manager), mappane::WM_MAP_SMS_TARGET, 42, 0);
    SetMapPaneHost(wired);
    EXPECT_EQ(handed, std::vector<int>({42}));
}

}  // namespace
