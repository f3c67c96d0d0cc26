/*
 * Checks the feature masks read from Versions.ini and the way CLayoutMgr turns a stored layout,
 * module flags, privileges and client bits into a page and a set of open tabs. The layout tests
 * share a fixture whose settings object and privilege test are global, so they are prepared before
 * the calls under test and reset afterwards. The usual path is SetLayout, then a new CLayoutMgr,
 * then SetModuleFlags, then the questions about pages and tabs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "QtText.h"
#include "TempDir.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/LayoutMgr.h"
#include "foundation/VersionsMgr.h"

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// "config.ini" with the given layout in a temporary data root, the granted privileges and feature bits.
class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_dir / "data");
        SetPrivileges({613, 621, 623, 624, 626, 631, 641});
    }
    // The privilege test and the settings object outlive the fixture. They are reset here, the
    // settings to a folder that was never made, so that the next test does not see this one's
    // layout or privileges.
    void TearDown() override {
        CLayoutMgr::SetPrivilegeTest(nullptr);
        g_ConfigLumivoINI.Init(Q(m_dir.Folder() + "gone"), Q(m_dir.Folder() + "gone/"));
    }
    // Rewrites config.ini as a whole and runs Init again on the global settings. The tests call it
    // before they create the CLayoutMgr whose page they check.
    void SetLayout(int nLayout) {
        WriteFile(m_dir / "data" / "config.ini", "[CLIENT_LAYOUT]\nLayout=" + std::to_string(nLayout) + "\n");
        g_ConfigLumivoINI.Init(Q((m_dir / "data").string()), Q(m_dir.Folder()));
    }
    // The set is captured by value because the stored function is called long after this parameter
    // is gone.
    void SetPrivileges(std::set<int> granted) {
        CLayoutMgr::SetPrivilegeTest([granted](int n) { return granted.count(n) != 0; });
    }
    // Fills every flag with 1 and then clears the listed ones: AllModules({5}) gives 0 at index 5
    // and 1 elsewhere. The indexes must lie below kModuleCount, as nothing checks them.
    static std::array<uint8_t, CLayoutMgr::kModuleCount> AllModules(std::initializer_list<int> off = {}) {
        std::array<uint8_t, CLayoutMgr::kModuleCount> flags;
        flags.fill(1);
        for (int n : off) flags[static_cast<size_t>(n)] = 0;
        return flags;
    }

    TempDir m_dir;
};

}  // namespace

TEST(VersionsTest, MasksFromVersionsIni) {
    TempDir dir;
    struct Case {
        const char* ini;
        uint32_t nMain, nSub;
    };
    // 32768 is 1 << 15, so only bit 15 is set. -2 as a 32-bit pattern is 0xFFFFFFFE, which has
    // every bit but bit 0, so a negative entry must keep its bits and not be taken as 0.
    const Case cases[] = {
        {nullptr, 0, 0},
        {"[VERSIONS]\nClient=32768\n", 1u << 15, 0},
        {"[VERSIONS]\nClient=-2\n[VERSIONS_SUB]\nClient=1\n", 0xFFFFFFFEu, 1},
    };
    // The cases share one folder, so the row without a file has to come first; each later row
    // replaces the file of the one before.
    for (const Case& c : cases) {
        if (c.ini) WriteFile(dir / "Versions.ini", c.ini);
        CVersionsMgr mgr(Q((dir / "Versions.ini").string()));
        EXPECT_EQ(mgr.GetBits().nMain, c.nMain);
        EXPECT_EQ(mgr.GetBits().nSub, c.nSub);
        EXPECT_EQ(mgr.IsClientBit15(), static_cast<int>((c.nMain >> 15) & 1));
        EXPECT_EQ(mgr.TestClientBit(31 + 32), static_cast<int>(c.nMain >> 31));  // n taken modulo 32
        EXPECT_EQ(mgr.IsSubClientBit0(), static_cast<int>(c.nSub & 1));
    }
}

TEST_F(LayoutTest, InitialStateBeforeTheModulesArrive) {
    CLayoutMgr layout;
    EXPECT_EQ(layout.GetPage(), 3);
    EXPECT_EQ(layout.GetPageIndex(), -1);
    EXPECT_EQ(layout.IsPluginPageEnabled(), 0);
    EXPECT_TRUE(layout.IsMapEnabled());
    // The same object changes its answer once the grants are gone, so the privilege is asked at
    // the time of the call and not stored at construction.
    SetPrivileges({});
    EXPECT_FALSE(layout.IsMapEnabled());  // only privilege 613 decides
    layout.ToggleFullScreen();
    EXPECT_TRUE(layout.IsFullScreen());
    layout.ToggleFullScreen();
    EXPECT_FALSE(layout.IsFullScreen());
}

TEST_F(LayoutTest, LoadLayoutGatesThePage) {
    struct Case {
        int nLayout;
        bool bMapModule;
        bool bVideoPrivilege;
        int nPage;
    };
    // Layout 2 without the map module goes to page 0; with the module but without the video
    // privilege it goes to page 1. A stored 0 without that privilege also goes to 1. The fallback
    // is not gated again: {2, false, false} stays at 0, although a stored 0 under the same
    // conditions becomes 1. Other numbers pass through, even 42.
    const Case cases[] = {
        {2, false, true, 0},  {2, true, false, 1}, {2, false, false, 0}, {0, false, false, 1},
        {5, false, false, 5}, {3, true, true, 3},  {42, true, true, 42},
    };
    for (const Case& c : cases) {
        SetLayout(c.nLayout);
        std::set<int> granted = {613, 641};
        if (c.bVideoPrivilege) granted.insert(621);
        SetPrivileges(granted);
        CLayoutMgr layout;
        // Index 5 is the flag that stands for the map module in these cases.
        const auto flags = c.bMapModule ? AllModules() : AllModules({5});
        layout.SetModuleFlags(flags.data());
        EXPECT_EQ(layout.GetPage(), c.nPage) << c.nLayout << c.bMapModule << c.bVideoPrivilege;
    }
}

TEST_F(LayoutTest, NoVideoBuildForcesTheMapAndClosesTheCameraTabs) {
    // The bits hold until the end of the test. Every module flag is on below, so no refusal comes
    // from a module that is switched off.
    ScopedClientBits bits({1u << 11, 0});
    for (int nLayout : {0, 2, 4}) {
        SetLayout(nLayout);
        CLayoutMgr layout;
        const auto flags = AllModules();
        layout.SetModuleFlags(flags.data());
        EXPECT_EQ(layout.GetPage(), 1);
        EXPECT_FALSE(layout.IsPtzTabEnabled());
        EXPECT_FALSE(layout.IsColorTabEnabled());
        EXPECT_FALSE(layout.IsTalkBackEnabled());
        EXPECT_FALSE(layout.IsMonitorEnabled());
        EXPECT_FALSE(layout.IsBroadcastEnabled());
        EXPECT_FALSE(layout.IsStatusTabEnabled());
        EXPECT_FALSE(layout.IsVideoEnabled());
        EXPECT_TRUE(layout.IsCallStatusTabEnabled());
        EXPECT_TRUE(layout.IsVoiceTabEnabled());
    }
}

TEST_F(LayoutTest, FeatureBitsOnTheTabs) {
    CLayoutMgr layout;
    const auto flags = AllModules({13});
    layout.SetModuleFlags(flags.data());
    EXPECT_FALSE(layout.IsStatusTabEnabled());
    {
        // Bit 5 opens the status tab although module 13 is off.
        ScopedClientBits bits({1u << 5, 0});
        EXPECT_TRUE(layout.IsStatusTabEnabled());
    }
    {
        // Bit 17 is stronger than bit 5: with both set the status tab closes again, and the camera
        // pane and module 2 close with it.
        ScopedClientBits bits({(1u << 5) | (1u << 17), 0});
        EXPECT_FALSE(layout.IsStatusTabEnabled());
        EXPECT_FALSE(layout.IsCamPaneEnabled());
        EXPECT_FALSE(layout.IsModule2Enabled());
    }
    // The scope has ended and its bits are gone, so the pane is open again without new module
    // flags. That makes SetCamPaneShown the only cause of the refusal below.
    EXPECT_TRUE(layout.IsCamPaneEnabled());
    layout.SetCamPaneShown(false);
    EXPECT_FALSE(layout.IsCamPaneEnabled());
    {
        ScopedClientBits bits({1u << 0, 0});
        const auto all = AllModules();
        layout.SetModuleFlags(all.data());
        // Bit 0 forces this flag to 0 although the array passed in holds 1 there.
        EXPECT_EQ(layout.GetModuleFlag(13), 0);
    }
}
