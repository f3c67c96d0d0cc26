// The map pane's set-up: the map window's creation from the configuration and the settings, the load timers,
// the toolbar per page and server offer, and the marker callback's commands.

#include <gtest/gtest.h>

#include <QApplication>

#include "MapCallsRecorder.h"
#include "ShellTestSupport.h"
#include "map/DlgPaneMap.h"
#include "model/UserMapConfig.h"

namespace {

class MapSetupTest : public ::testing::Test {
protected:
    void SetUp() override { shelltest::PrepareEnvironment(); }
    void TearDown() override { g_UserMapConfig.Set(false, nullptr); }

    static void SetConfig(int32_t longitude, int32_t latitude, int32_t zoom) {
        model::UserMapConfigRecord record;
        record.SetI32(model::UserMapConfigRecord::kCenterLongitude, longitude);
        record.SetI32(model::UserMapConfigRecord::kCenterLatitude, latitude);
        record.SetI32(12, zoom);
        g_UserMapConfig.Set(true, &record);
    }
    CMapCallsRecorder m_map;
};

TEST_F(MapSetupTest, InitMapPassesTheConfiguration) {
    SetConfig(114500000, 22500000, 12);
    CDlgPaneMap pane(nullptr, CDlgPaneMap::kPaneMain);
    ASSERT_TRUE(pane.InitMap());
    ASSERT_EQ(m_map.Named("initMap").size(), 1);
    EXPECT_EQ(m_map.Named("initMap")[0].toStdString(), "initMap 0 12 [114.500000] [22.500000] 0 default 0 [" +
                                                           CDlgPaneMap::BuildMapTypeList().toStdString() + "]");
    EXPECT_EQ(pane.MapHandle(), m_map.map);
    EXPECT_NE(m_map.clickMenu, nullptr);
    EXPECT_NE(m_map.marker, nullptr);
}

}  // namespace
