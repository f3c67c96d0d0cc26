/*
 * Checks the drawing and layout helpers that the controls share: button rows, gradients, lines,
 * rounded regions, colour texts and the global fonts. Paint tests draw on a white canvas and read
 * single pixels back, mostly at the edges, where an included or excluded last row shows. The last
 * test goes through the routine table that InstallControls fills, so it has to make that call
 * before it reads the table.
 */
#include "controls/Drawing.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include "controls/ControlsEnv.h"
#include "controls/GlobalFont.h"
#include "foundation/UIDrawRoutines.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"

namespace {

// A new QImage holds undefined pixels, so the white fill is what lets a test tell untouched pixels
// from painted ones.
QImage Canvas(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

}  // namespace

TEST(Drawing, ButtonRowIsCentredWithTheGapOfItsCount) {
    struct Case {
        std::vector<int> widths;
        int parentWidth;
        std::vector<int> xs;  // empty: does not fit, nothing moves
    };
    // The row is the widths plus one gap between neighbours, and half of the free space goes to
    // its left. For two buttons of 80, 300 - 160 - 30 leaves 110, so x is 55 and then 55 + 80 + 30
    // = 165. Four of 60 leave 45, halved down to 22. Two of 135 leave exactly 0, which already
    // counts as not fitting.
    const Case cases[] = {
        {{80, 80}, 300, {55, 165}},           // gap 30
        {{60, 60, 60}, 300, {45, 120, 195}},  // gap 15
        {{50}, 300, {125}},                   // gap 5
        {{60, 60, 60, 60}, 300, {22, 87, 152, 217}},
        {{200, 200}, 300, {}},  // wider than the parent
        {{135, 135}, 300, {}},  // free space exactly 0
    };
    for (const Case& c : cases) {
        std::vector<QSize> sizes;
        for (int w : c.widths) sizes.emplace_back(w, 24);
        const auto places = controls::ButtonRowLayout(sizes, QRect(0, 0, c.parentWidth, 200), 12);
        // Has to stop the test on a mismatch, because the loop below uses one index for both
        // lists.
        ASSERT_EQ(places.size(), c.xs.size()) << c.widths.size() << " buttons";
        for (size_t i = 0; i < places.size(); ++i) {
            EXPECT_EQ(places[i].x(), c.xs[i]);
            // QRect::bottom() is the last row inside the rectangle, hence the + 1 to reach the
            // edge that sits 12 pixels above the parent's bottom.
            EXPECT_EQ(places[i].bottom() + 1, 200 - 12);
            EXPECT_EQ(places[i].size(), sizes[i]);
        }
    }
}

TEST(Drawing, CenterButtonRowMovesWidgetsOrLeavesAWideRowAlone) {
    QWidget parent;
    parent.resize(300, 100);
    auto* a = new QWidget(&parent);
    auto* b = new QWidget(&parent);
    a->setGeometry(3, 4, 80, 22);
    b->setGeometry(5, 6, 80, 22);
    CenterButtonRow(&parent, {a, b});
    // The old positions have no influence; only the sizes count. The row sits at 100 - 12 - 22 =
    // 66.
    EXPECT_EQ(a->geometry(), QRect(55, 100 - 12 - 22, 80, 22));
    EXPECT_EQ(b->geometry(), QRect(165, 100 - 12 - 22, 80, 22));

    a->setGeometry(3, 4, 200, 22);
    b->setGeometry(5, 6, 200, 22);
    // Two widths of 200 exceed the parent's 300, so both widgets must keep the positions they were
    // just given.
    CenterButtonRow(&parent, {a, b});
    EXPECT_EQ(a->pos(), QPoint(3, 4));
    EXPECT_EQ(b->pos(), QPoint(5, 6));
}

TEST(Drawing, GradientsLinesAndFills) {
    QImage image = Canvas(40, 40);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter p(&image);
        GradientFillRect(&p, RECT{0, 0, 20, 20}, RGB(10, 20, 30), RGB(10, 20, 30));
        GradientFillRect(&p, RECT{20, 0, 20, 20}, RGB(255, 0, 0), RGB(255, 0, 0));  // empty: nothing
        GradientFillRect(nullptr, RECT{0, 0, 5, 5}, 0, 0);
        GradientFillRect(&p, RECT{0, 20, 10, 40}, RGB(0, 0, 0), RGB(255, 255, 255));
        DrawLine(&p, POINT{20, 30}, POINT{30, 30}, RGB(0, 0, 255));
    }
    // Same colour top and bottom: a flat fill.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(10, 20, 30));
    // The right and bottom of a RECT are excluded, so 19 is the last painted column and row and 20
    // stays white.
    EXPECT_EQ(image.pixelColor(19, 19), QColor(10, 20, 30));
    EXPECT_EQ(image.pixelColor(20, 0), QColor(Qt::white));
    // Top dark, bottom light.
    EXPECT_LT(image.pixelColor(5, 21).red(), image.pixelColor(5, 38).red());
    // The line leaves out its end point.
    EXPECT_EQ(image.pixelColor(20, 30), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(29, 30), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(30, 30), QColor(Qt::white));
}

TEST(Drawing, RoundRegionCutsTheCorners) {
    const QRegion region = controls::RoundRectRegion(QRect(0, 0, 101, 51), 6, 6);
    EXPECT_FALSE(region.contains(QPoint(0, 0)));
    // The region's last column is 99 and its last row 49, so this is the bottom right corner, cut
    // like the top left one.
    EXPECT_FALSE(region.contains(QPoint(99, 49)));
    EXPECT_TRUE(region.contains(QPoint(50, 0)));
    EXPECT_TRUE(region.contains(QPoint(0, 25)));
    EXPECT_TRUE(region.contains(QPoint(99, 25)));
    EXPECT_FALSE(region.contains(QPoint(100, 25)));  // the region ends at width
}

TEST(Drawing, ColourTextsReadAsThePathManagerReadsThem) {
    struct Case {
        const char* text;
        COLORREF expected;
    };
    // Each part keeps only its low byte, so 256 becomes 0 and 300 becomes 44. A fraction is
    // dropped, a missing or unreadable part counts as 0, spaces around a number do no harm and a
    // fourth part is ignored.
    const Case cases[] = {
        {"180,180,180", RGB(180, 180, 180)},
        {"15,76,139", RGB(15, 76, 139)},
        {"256,300,1", RGB(0, 44, 1)},
        {"12.7,3", RGB(12, 3, 0)},
        {"", RGB(0, 0, 0)},
        {"1,2,3,4", RGB(1, 2, 3)},
        {" 7 , 8 ,9", RGB(7, 8, 9)},
        {"x,5,6", RGB(0, 5, 6)},
    };
    for (const Case& c : cases) EXPECT_EQ(controls::ParseColorText(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(GlobalFont, ThreeSharedFontsOfTheFixedSizes) {
    EXPECT_EQ(g_globalFont.GetNormalFont().pixelSize(), 11);
    EXPECT_EQ(g_globalFont.GetNormalFont().weight(), QFont::Normal);
    EXPECT_EQ(g_globalFont.GetBoldFont().pixelSize(), 11);
    EXPECT_EQ(g_globalFont.GetBoldFont().weight(), QFont::Bold);
    EXPECT_EQ(g_globalFont.GetLargeBoldFont().pixelSize(), 18);
    EXPECT_EQ(g_globalFont.GetLargeBoldFont().weight(), QFont::Bold);
    EXPECT_EQ(g_globalFont.GetNormalFont().families().front(), QStringLiteral("Tahoma"));
    // Chinese captions need a face with CJK glyphs among the fallbacks.
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    // One installed family is enough, so the outcome depends on the fonts of the machine that runs
    // the test.
    bool found = false;
    for (const QString& family : CGlobalFont::FontFamilies()) found = found || chinese.contains(family);
    EXPECT_TRUE(found);
}

// The foundation paints its surfaces through the routines the controls install, over our HDC and HWND.
TEST(Drawing, FoundationRoutinesDrawThroughPaintContexts) {
    controls::InstallControls();
    const UIDrawRoutines& routines = GetUIDrawRoutines();
    // The table holds function pointers, and calling a null one would crash the test instead of
    // failing it.
    ASSERT_NE(routines.gradientFillRect, nullptr);
    ASSERT_NE(routines.getClientRect, nullptr);
    QImage image = Canvas(20, 20);
    {
        QPainter painter(&image);
        // Declared after the painter it wraps, so it is destroyed first.
        platform::ui::CPaintDC dc(&painter);
        routines.fillSolidRect(dc.GetSafeHdc(), RECT{0, 0, 10, 10}, RGB(1, 2, 3));
        routines.gradientFillRect(dc.GetSafeHdc(), RECT{10, 10, 20, 20}, RGB(9, 9, 9), RGB(9, 9, 9));
        routines.fillSolidRect(nullptr, RECT{0, 0, 20, 20}, RGB(255, 0, 0));  // no context: nothing
    }
    EXPECT_EQ(image.pixelColor(5, 5), QColor(1, 2, 3));
    EXPECT_EQ(image.pixelColor(15, 15), QColor(9, 9, 9));
    // This pixel lies outside both small rectangles, so it would be red if the fill without a
    // context had painted anything.
    EXPECT_EQ(image.pixelColor(15, 5), QColor(Qt::white));

    QWidget window;
    window.resize(33, 44);
    RECT rect;
    // The client rectangle starts at the origin, so right and bottom are the window's width and
    // height; a null window is reported by a false return.
    EXPECT_TRUE(routines.getClientRect(platform::ui::HwndOf(&window), &rect));
    EXPECT_EQ(rect.right, 33);
    EXPECT_EQ(rect.bottom, 44);
    EXPECT_FALSE(routines.getClientRect(nullptr, &rect));
}
