/*
 * Checks how the UI manager picks its colours and in which order it paints. The drawing routines
 * are replaced by a recorder that turns each call into a line of text in a global list, so a test
 * compares whole sequences with their coordinates and colours and needs no real window. Colours
 * come from the built-in table unless the skin folder has a color_config.ini, which must be
 * written before InitWithStyle. The routines, the program folder and the full-screen state are
 * global and are put back after use.
 */
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "TempDir.h"
#include "foundation/FileUtil.h"
#include "foundation/LayoutMgr.h"
#include "foundation/UIDrawRoutines.h"
#include "foundation/UIManager.h"
#include "foundation/VersionsMgr.h"

namespace {

// Global because the recorder's lambdas capture nothing. SetUp empties it, and tests clear it
// between steps to see one painting at a time.
std::vector<std::string> g_drawn;

std::string Colour(COLORREF cr) {
    return std::to_string(GetRValue(cr)) + "," + std::to_string(GetGValue(cr)) + "," + std::to_string(GetBValue(cr));
}
std::string Rect(const RECT& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
           std::to_string(r.bottom);
}

// Records every drawing call as text; a window's client rectangle is 0 0 200 40.
const UIDrawRoutines kRecorder = [] {
    UIDrawRoutines r;
    // The device context is ignored here and in the other recorders, which is why the tests can
    // pass null for it.
    r.gradientFillRect = [](HDC, const RECT& rect, COLORREF top, COLORREF bottom) {
        g_drawn.push_back("gradient " + Rect(rect) + " " + Colour(top) + " " + Colour(bottom));
    };
    r.fillSolidRect = [](HDC, const RECT& rect, COLORREF cr) {
        g_drawn.push_back("fill " + Rect(rect) + " " + Colour(cr));
    };
    r.fillWindowRect = [](HDC, HWND, COLORREF cr) { g_drawn.push_back("fillwnd " + Colour(cr)); };
    r.frameWindowRect = [](HWND, HDC, COLORREF cr) { g_drawn.push_back("frame " + Colour(cr)); };
    r.drawLine = [](HDC, POINT a, POINT b, COLORREF cr) {
        g_drawn.push_back("line " + std::to_string(a.x) + " " + std::to_string(a.y) + " " + std::to_string(b.x) + " " +
                          std::to_string(b.y) + " " + Colour(cr));
    };
    r.getClientRect = [](HWND hWnd, RECT* pRect) {
        // Stands for a window without a client area; painting code that needs the rectangle gets
        // false and has to stop.
        if (hWnd == nullptr) return false;
        *pRect = RECT{0, 0, 200, 40};
        return true;
    };
    r.drawCentredText = [](HDC, const RECT& rect, const QString& text, bool bWhite) {
        g_drawn.push_back("text " + Rect(rect) + " " + text.toStdString() + (bWhite ? " white" : " current"));
    };
    return r;
}();

// The address of a static gives a handle that is not null. The recorder only compares it with null
// and never looks behind it.
HWND FakeWindow() {
    static int s_window = 0;
    return reinterpret_cast<HWND>(&s_window);
}

class UIManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetUIDrawRoutines(kRecorder);
        g_drawn.clear();
    }
    // Default routines replace the recorder, so nothing painted by later tests ends up in the
    // list.
    void TearDown() override { SetUIDrawRoutines(UIDrawRoutines{}); }
    QString Skin() const { return QString::fromStdString(dir.Folder()); }
    void WriteColours(const std::string& lines) { testsupport::WriteFile(dir / "color_config.ini", lines); }

    testsupport::TempDir dir;
    CUIManager ui;
};

TEST_F(UIManagerTest, DefaultsPerStyleWithoutAFile) {
    ui.InitWithStyle(Skin(), 1);
    // The same number indexes the enum and the table, so the two must keep the same order.
    for (int i = 0; i < CUIManager::kColourKeyCount; ++i) {
        EXPECT_EQ(ui.GetColour(static_cast<CUIManager::ColourKey>(i)), CUIManager::kColourTable[i].crOther)
            << CUIManager::kColourTable[i].key;
    }
    // A fixed value beside the loop: the loop compares with the table itself and would not notice
    // a changed entry.
    EXPECT_EQ(ui.GetColour(CUIManager::kORVDlg), RGB(127, 127, 127));
    EXPECT_EQ(ui.GetVideoInterval(), 8);
    ui.InitWithStyle(Skin(), 2);
    for (int i = 0; i < CUIManager::kColourKeyCount; ++i) {
        EXPECT_EQ(ui.GetColour(static_cast<CUIManager::ColourKey>(i)), CUIManager::kColourTable[i].crStyle2)
            << CUIManager::kColourTable[i].key;
    }
    EXPECT_EQ(ui.GetColour(CUIManager::kORVDlg), RGB(15, 76, 139));
    ui.InitWithStyle(Skin(), 0);  // any style but 2 takes the second column
    EXPECT_EQ(ui.GetTreeCtrlBkColor(), RGB(242, 245, 249));
}

TEST_F(UIManagerTest, ColourTextsFromTheSkin) {
    // Each part is cut to a whole number and only its low byte is kept: 256 becomes 0, 300 becomes
    // 44 and -1 becomes 255. Missing or unreadable parts count as 0 and a fourth part is ignored.
    struct Case {
        const char* text;
        COLORREF expected;
    };
    const Case cases[] = {
        {"12.9, 256 , 7", RGB(12, 0, 7)},
        {"1.9,2,3", RGB(1, 2, 3)},
        {"10,20", RGB(10, 20, 0)},
        {"1,2,3,4", RGB(1, 2, 3)},
        {"300", RGB(44, 0, 0)},
        {"-1,x,2", RGB(255, 0, 2)},
        {"", RGB(0, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CUIManager::ParseColour(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
    // Red is the low byte and blue the third: 12 + 0 * 256 + 7 * 65536 = 458764.
    EXPECT_EQ(CUIManager::ParseColour(QStringLiteral("12.9, 256 , 7")), 458764u);

    // The second value contains commas and spaces and must come out of the file in one piece to
    // give the same number as above.
    WriteColours("[COLOR]\nm_dwRGBTopTagText=1.9,2,3\nm_dwRGBORVDlg=12.9, 256 , 7\n[SIZE]\nm_nSizeVideoInterval=3\n");
    ui.InitWithStyle(Skin(), 1);
    EXPECT_EQ(ui.GetTopTagTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(ui.GetColour(CUIManager::kORVDlg), 458764u);
    EXPECT_EQ(ui.GetListHeadColor0(), RGB(255, 255, 255));  // missing key: default
    EXPECT_EQ(ui.GetVideoInterval(), 3);
}

TEST_F(UIManagerTest, PreviewCellColourChoice) {
    // The blue parts 1 to 4 differ, so the recorded colour tells which index was chosen.
    WriteColours(
        "[COLOR]\nm_dwRGBPVTitleWnd[0]=0,0,1\nm_dwRGBPVTitleWnd[1]=0,0,2\nm_dwRGBPVTitleWnd[2]=0,0,3\n"
        "m_dwRGBPVTitleWnd[3]=0,0,4\n");
    ui.InitWithStyle(Skin(), 1);
    struct Case {
        bool first;
        bool second;
        int index;
    };
    // The index is 1 when first is false, plus 2 when second is true: false and true give 1 + 2 =
    // 3.
    for (const Case& c : {Case{true, false, 0}, Case{false, false, 1}, Case{true, true, 2}, Case{false, true, 3}}) {
        g_drawn.clear();
        ui.FillPVTitleWnd(FakeWindow(), nullptr, c.first, c.second);
        EXPECT_EQ(g_drawn, std::vector<std::string>{"fillwnd 0,0," + std::to_string(c.index + 1)});
        // The view colours are not in the file, so the same index has to lead to the table's
        // default.
        EXPECT_EQ(ui.GetPVViewWndColor(c.first, c.second),
                  CUIManager::kColourTable[CUIManager::kPVViewWnd0 + c.index].crOther);
    }
}

TEST_F(UIManagerTest, PaintingSequences) {
    ui.InitWithStyle(Skin(), 1);
    // The window is 40 high, so the two lines lie at bottom - 1 = 39 and at bottom = 40.
    ui.DrawTopTag(FakeWindow(), nullptr);
    EXPECT_EQ(g_drawn, (std::vector<std::string>{"gradient 0 0 200 40 230,230,230 177,177,177",
                                                 "line 0 39 200 39 112,112,112", "line 0 40 200 40 206,206,206"}));
    g_drawn.clear();
    ui.DrawPaneCam(nullptr, RECT{5, 50, 105, 90});  // the line stays at row 21
    EXPECT_EQ(g_drawn, (std::vector<std::string>{"fill 5 50 105 90 222,227,233", "line 5 21 105 21 168,168,168"}));
    g_drawn.clear();
    // The rectangle starts at 10 to show that the band follows it: the gradient ends at 10 + 25 =
    // 35, with lines at 35 and 10. The upright line stands one pixel in from the left edge.
    ui.DrawResSearch(nullptr, RECT{0, 10, 50, 100});
    EXPECT_EQ(g_drawn,
              (std::vector<std::string>{"fill 0 10 50 100 242,242,242", "gradient 0 10 50 35 220,220,220 254,254,254",
                                        "line 0 35 50 35 166,166,166", "line 0 10 50 10 166,166,166",
                                        "line 1 10 1 100 166,166,166"}));
    g_drawn.clear();
    // Three calls share one check: only the first may leave entries, its fill and then its frame.
    ui.DrawRecInfo(FakeWindow(), nullptr);
    ui.FillPaneNav(nullptr, nullptr);           // no window: nothing
    ui.FillMainBk(nullptr, RECT{0, 0, 0, 10});  // empty rectangle: nothing
    EXPECT_EQ(g_drawn, (std::vector<std::string>{"fillwnd 255,255,255", "frame 210,210,210"}));
}

TEST_F(UIManagerTest, PaneViewTitleBand) {
    ui.InitWithStyle(Skin(), 1);
    // The title band takes the top 25 rows, 100 to 125, and its line is drawn on the last of them,
    // 124. The line comes after the text.
    ui.DrawPaneView(nullptr, RECT{0, 100, 300, 400}, false, QStringLiteral("Video"));
    EXPECT_EQ(g_drawn, (std::vector<std::string>{
                           "fill 0 100 300 400 242,242,242", "gradient 0 100 300 125 220,220,220 254,254,254",
                           "text 0 100 300 125 Video current", "line 0 124 300 124 166,166,166"}));
    {
        // The inner block keeps the lifetime of these bits to a single painting, in which the
        // title text turns white.
        ScopedClientBits bits({1u << 18, 1u});
        g_drawn.clear();
        ui.DrawPaneView(nullptr, RECT{0, 0, 300, 400}, false, QStringLiteral("Video"));
        // Entry 2 is the text, after the background fill and the gradient.
        EXPECT_EQ(g_drawn[2], "text 0 0 300 25 Video white");
    }
    g_drawn.clear();
    ui.DrawPaneView(nullptr, RECT{0, 0, 300, 400}, true, QStringLiteral("Video"));
    // With the flag set only the background fill remains; band, text and line are left out.
    EXPECT_EQ(g_drawn.size(), 1u);
    g_LayoutMgr.ToggleFullScreen();
    g_drawn.clear();
    ui.DrawPaneView(nullptr, RECT{0, 0, 300, 400}, false, QStringLiteral("Video"));
    // Toggled back before the check, because the layout manager is shared by the whole test
    // program. The pair of calls relies on starting outside full screen.
    g_LayoutMgr.ToggleFullScreen();
    EXPECT_EQ(g_drawn, (std::vector<std::string>{"fill 0 0 300 400 242,242,242"}));
}

TEST_F(UIManagerTest, StyleChoiceNames) {
    // The style list is read from the program folder and not from the skin passed to
    // InitWithStyle, so that folder has to point at the temporary one.
    SetAppDirForTesting(Skin());
    QStringList items;
    ui.FillStyleCombo(items);
    EXPECT_EQ(items, QStringList{QString()});  // no "UIStyle.ini": one empty entry
    // Each style section gives its NAME1, in section order, so "Other" under NAME2 must not appear
    // in the list.
    testsupport::WriteFile(dir / "UIStyle.ini",
                           "[CONFIG]\nUI_COUNT=2\n[STYLE1]\nNAME1=Classic\n[STYLE2]\nNAME1=Blue\nNAME2=Other\n");
    // Emptied so that the comparison sees only what the second call adds.
    items.clear();
    ui.FillStyleCombo(items);
    EXPECT_EQ(items, (QStringList{QStringLiteral("Classic"), QStringLiteral("Blue")}));
    SetAppDirForTesting({});
}

}  // namespace
