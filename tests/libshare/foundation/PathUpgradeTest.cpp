/*
 * Covers the skin folders and popup colours chosen by CPathManager and the records
 * CUpgradeManifest reads from upgrade.ini. The path tests build a program folder with a few skins,
 * call Init and then, where colours matter, LoadPopupColors before reading or drawing. The drawing
 * test swaps the global drawing routines for recorders and puts the old ones back. The manifest
 * tests write the file, call Load and look at the product, the modules and the installer found.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <vector>

#include "QtText.h"
#include "TempDir.h"
#include "foundation/PathManager.h"
#include "foundation/UIDrawRoutines.h"
#include "foundation/UpgradeManifest.h"

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::WriteFile;

TEST(PathManagerTest, StyleChoosesFolderAndPopupDefaults) {
    // Folder and colours are decided separately: the colours follow the UI_STYLE number, while the
    // folder also has to exist. Style 2 with FOLDER=Gone therefore ends in Default but keeps the
    // colours of style 2, and so does a folder name of 1 << 20 characters.
    struct Case {
        std::string uiStyle;
        const char* folder;
        COLORREF crTitleTop, crBase;
    };
    // The skins present: Default and Blue.
    const Case cases[] = {
        {"[CONFIG]\nUI_STYLE=2\n[STYLE2]\nFOLDER=Blue\n", "Blue", RGB(133, 181, 227), RGB(15, 76, 139)},
        {"[CONFIG]\nUI_STYLE=1\n", "Default", RGB(180, 180, 180), RGB(127, 127, 127)},
        {"", "Default", RGB(180, 180, 180), RGB(127, 127, 127)},
        {"[STYLE0]\nFOLDER=../../x\n", "Default", RGB(180, 180, 180), RGB(127, 127, 127)},
        // A skin that is not there: the default one stands in.
        {"[CONFIG]\nUI_STYLE=2\n[STYLE2]\nFOLDER=Gone\n", "Default", RGB(133, 181, 227), RGB(15, 76, 139)},
        {"[CONFIG]\nUI_STYLE=2\n[STYLE2]\nFOLDER=" + std::string(1 << 20, 'x') + "\n", "Default", RGB(133, 181, 227),
         RGB(15, 76, 139)},
    };
    for (const Case& c : cases) {
        TempDir dir;
        fs::create_directories(dir / "Theme" / "Default");
        fs::create_directories(dir / "Theme" / "Blue");
        // The empty text stands for having no UIStyle.ini at all, not for an empty file.
        if (!c.uiStyle.empty()) WriteFile(dir / "UIStyle.ini", c.uiStyle);
        CPathManager mgr;
        mgr.Init(Q(dir.Folder()));
        mgr.LoadPopupColors();
        // The message is cut to 60 characters, as one case would otherwise print a megabyte on
        // failure.
        EXPECT_EQ(mgr.GetSkinFolder(), Q(dir.Folder() + "Theme/" + c.folder + "/")) << c.uiStyle.substr(0, 60);
        EXPECT_EQ(mgr.GetCommonFolder(), Q(dir.Folder() + "Theme/Common/"));
        EXPECT_EQ(mgr.GetLogoFolder(), Q(dir.Folder() + "Theme/Logo/"));
        EXPECT_EQ(mgr.GetPopupTitleTop(false), c.crTitleTop);
        EXPECT_EQ(mgr.GetPopupBaseColor(), c.crBase);
        EXPECT_EQ(mgr.GetPopupTitleTextColor(), RGB(60, 60, 60));
        EXPECT_EQ(mgr.GetPopupTitleBottom(true), RGB(180, 180, 180));
        EXPECT_EQ(mgr.GetFlatDesign(), 0u);
    }
}

TEST(PathManagerTest, ColourTexts) {
    TempDir dir;
    fs::create_directories(dir / "Theme" / "Default");
    WriteFile(dir / "Theme" / "Default" / "color_config.ini",
              "[COLOR]\nflat=0,0,1\ntwo=10,20\nfour=1,2,3,4\nodd= 12.9 , 256 , 7 \none=77\nneg=-1,300,x\n");
    CPathManager mgr;
    mgr.Init(Q(dir.Folder()));
    // The fallback passed is 0, so a result other than 0 proves that the entry was found and read.
    EXPECT_NE(mgr.ReadColor("flat", 0), 0u);
    EXPECT_EQ(mgr.ReadColor("two", 0), RGB(10, 20, 0));
    EXPECT_EQ(mgr.ReadColor("four", 0), RGB(1, 2, 3));
    // Spaces are ignored, 12.9 loses its fraction, and 256 keeps only its low byte, which is 0.
    EXPECT_EQ(mgr.ReadColor("odd", 0), RGB(12, 0, 7));
    EXPECT_EQ(mgr.ReadColor("one", 0), RGB(77, 0, 0));
    // Only the low byte counts here too: -1 gives 255 and 300 gives 300 - 256 = 44. A part that is
    // not a number gives 0.
    EXPECT_EQ(mgr.ReadColor("neg", 0), RGB(255, 44, 0));
    EXPECT_EQ(mgr.ReadColor("missing", RGB(1, 2, 3)), RGB(1, 2, 3));
}

TEST(PathManagerTest, PopupDrawingUsesTheControlsRoutines) {
    // Static, so that the lambdas below can reach it without a capture. It also keeps its content
    // when the test is run again in one process, hence the clear.
    static std::vector<std::array<COLORREF, 2>> s_calls;
    s_calls.clear();
    const UIDrawRoutines saved = GetUIDrawRoutines();
    UIDrawRoutines routines;
    routines.gradientFillRect = [](HDC, const RECT&, COLORREF top, COLORREF bottom) {
        s_calls.push_back({top, bottom});
    };
    // A solid fill is recorded as the same colour twice, so both kinds of drawing fit into one
    // list and their order can be compared.
    routines.fillSolidRect = [](HDC, const RECT&, COLORREF cr) { s_calls.push_back({cr, cr}); };
    SetUIDrawRoutines(routines);
    TempDir dir;
    CPathManager mgr;
    mgr.Init(Q(dir.Folder()));
    mgr.LoadPopupColors();
    const RECT rect{0, 0, 10, 10};
    // The recorders ignore the device context, so a null one is enough.
    mgr.DrawPopupTitle(nullptr, rect, FALSE);
    mgr.DrawPopupTitle(nullptr, rect, TRUE);
    mgr.DrawPopupTitle(nullptr, RECT{5, 5, 5, 20}, FALSE);  // empty: nothing
    mgr.FillPopupBase(nullptr, rect);
    // The routines are global. They are put back before the comparison so that later tests draw
    // with the earlier ones.
    SetUIDrawRoutines(saved);
    // Four drawing calls leave three entries, as the rectangle of zero width draws nothing. The
    // flag of DrawPopupTitle swaps the two title colours.
    const std::vector<std::array<COLORREF, 2>> expected = {{RGB(180, 180, 180), RGB(255, 255, 255)},
                                                           {RGB(255, 255, 255), RGB(180, 180, 180)},
                                                           {RGB(127, 127, 127), RGB(127, 127, 127)}};
    EXPECT_EQ(s_calls, expected);
}

TEST(UpgradeManifestTest, ProductAndModules) {
    TempDir dir;
    std::string text = "[PRODUCT]\nVERSION=" + std::string(40, 'v') + "\nSHA1=abc\nKEY_MODULE=tarnvik\n";
    text += "[tarnvik]\nVERSION=1.2\nPATH=bin/tarnvik\nSHA1=f00\nFILE_LENGTH=1234\n";
    text += "[linkara]\nVERSION=2\n";
    // The names are 39 characters or longer and share their first 38. With tarnvik and linkara
    // they make 402 modules, and PRODUCT is not counted as one.
    for (int i = 0; i < 400; ++i)
        text += "[module_with_a_really_long_name_number_" + std::to_string(i) + "]\nVERSION=1\n";
    WriteFile(dir / "upgrade.ini", text);
    CUpgradeManifest manifest;
    manifest.Load(Q(dir.Folder()));
    // The version of 40 characters is cut to 30.
    EXPECT_EQ(manifest.GetProduct().version, std::string(30, 'v'));
    EXPECT_EQ(manifest.GetProduct().keyModule, "tarnvik");
    EXPECT_EQ(manifest.GetModules().size(), 402u);
    const UpgradeModuleRecord& tarnvik = manifest.GetModules().at("tarnvik");
    EXPECT_EQ(tarnvik.path, "bin/tarnvik");
    EXPECT_EQ(tarnvik.nFileLength, 1234u);
    EXPECT_EQ(manifest.GetModules().at("linkara").nFileLength, 0u);
    // Only the name inside the record is cut to 31 characters; the map key stays whole. Keyed by
    // the cut name, these 400 modules would fall together into one entry.
    EXPECT_EQ(manifest.GetModules().at("module_with_a_really_long_name_number_7").name.size(), 31u);
    EXPECT_EQ(manifest.GetPagePath(), "product//upgrade.html");

    CUpgradeManifest empty;
    // A folder that does not exist leaves the manifest empty.
    empty.Load(Q(dir.Folder() + "none/"));
    EXPECT_TRUE(empty.GetModules().empty());
    EXPECT_TRUE(empty.GetProduct().version.empty());
}

TEST(UpgradeManifestTest, NewestInstallerWhenSearchIsOn) {
    TempDir dir;
    fs::create_directories(dir / "INSTALL");
    WriteFile(dir / "INSTALL" / "old.exe", "12");
    WriteFile(dir / "INSTALL" / "new.exe", "12345");
    WriteFile(dir / "INSTALL" / "other.txt", "x");
    const auto now = fs::file_time_type::clock::now();
    // The times are set by hand because files written one after the other may get the same time.
    // The text file keeps the latest time of all and must still be passed over.
    fs::last_write_time(dir / "INSTALL" / "old.exe", now - std::chrono::hours(2));
    fs::last_write_time(dir / "INSTALL" / "new.exe", now - std::chrono::hours(1));
    CUpgradeManifest manifest;
    manifest.Load(Q(dir.Folder()));
    // The search is off unless asked for, so the first Load reports no installer. After switching
    // it on, Load has to run again to look for one.
    EXPECT_TRUE(manifest.GetInstallerName().empty());
    manifest.SetInstallerSearch(true);
    manifest.Load(Q(dir.Folder()));
    EXPECT_EQ(manifest.GetInstallerName(), "new.exe");
    // new.exe holds 5 bytes and old.exe 2, so the length confirms which file was taken.
    EXPECT_EQ(manifest.GetInstallerLength(), 5u);
}
