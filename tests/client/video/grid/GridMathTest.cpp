/*
 * Checks the video grid's arithmetic on plain values, with no window: layout codes, paging, cell
 * rectangles, letterboxing, the choice of a cell, the tool row and text wrapping. A test fills a
 * GridPage, a RECT or a list of CellUse, calls one function and compares the result with numbers
 * worked out by hand. TurnPage and ApplyLayout change the GridPage they are given, so the steps
 * inside a test build on each other. Cell indices count from 0 and wrap at the grid's total, which
 * is 16 in nearly all cases here. GridPage initialisers list total, layout code, page start,
 * focus, maximised and column mode.
 */
#include "video/grid/GridMath.h"

#include <gtest/gtest.h>

#include <vector>

namespace video {
namespace {

// Compares two rectangles edge by edge. The tests use it inside EXPECT_TRUE, so a mismatch reports
// the expression and not the coordinates.
bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(GridMathTest, LayoutCodesAndStartLayout) {
    struct Case {
        int code;
        int cells;
    };
    // Codes 1 to 4, 6, 8 and 10 are squares of that side (6 gives 36 cells), while 11 and 12 give
    // 6 and 8 cells. A code outside the table gives 0, which callers can take as "no such layout".
    for (const Case c : std::vector<Case>{{1, 1},
                                          {2, 4},
                                          {3, 9},
                                          {4, 16},
                                          {6, 36},
                                          {8, 64},
                                          {10, 100},
                                          {11, 6},
                                          {12, 8},
                                          {5, 0},
                                          {7, 0},
                                          {9, 0},
                                          {0, 0},
                                          {13, 0},
                                          {-1, 0}})
        EXPECT_EQ(GetLayoutCellCount(c.code), c.cells) << c.code;

    // A saved square layout survives only up to the maximum: 3 of 4 stays 3, 6 of 4 becomes 4.
    // Codes 11 and 12 are kept although they are numerically above the maximum.
    struct Start {
        int saved;
        int maxScreens;
        int start;
    };
    // Codes outside the table (5, 7, 9) start as the maximum-screens code, like codes above it.
    for (const Start s : std::vector<Start>{{3, 4, 3},
                                            {4, 4, 4},
                                            {11, 4, 11},
                                            {12, 4, 12},
                                            {6, 4, 4},
                                            {5, 8, 8},
                                            {7, 10, 10},
                                            {9, 10, 10},
                                            {0, 6, 6},
                                            {8, 10, 8}})
        EXPECT_EQ(StartLayoutOf(s.saved, s.maxScreens), s.start) << s.saved << " of " << s.maxScreens;
}

TEST(GridMathTest, PagingIsCircular) {
    GridPage page{16, 3};
    std::vector<int> starts;
    // Each start is noted before the turn. Layout 3 shows 9 of 16 cells, so the starts run 0, 9,
    // 18 - 16 = 2, 11, 20 - 16 = 4.
    for (int i = 0; i < 5; ++i) {
        starts.push_back(page.nPageStart);
        TurnPage(page, true);
    }
    EXPECT_EQ(starts, (std::vector<int>{0, 9, 2, 11, 4}));

    GridPage back{16, 3};
    // Backwards from 0 the start is 0 - 9 + 16 = 7, so the page holds cells 7 to 15 and cell 6 is
    // just outside it.
    TurnPage(back, false);
    EXPECT_EQ(back.nPageStart, 7);
    // The focus follows the page.
    EXPECT_EQ(back.nFocus, 7);
    EXPECT_TRUE(IsCellOnPage(back, 15));
    EXPECT_FALSE(IsCellOnPage(back, 6));
}

TEST(GridMathTest, MaximisedPagingStepsTheFocus) {
    // While a cell is maximised a turn moves the focus by one cell, and the page start follows to
    // the group of four holding it: focus 15 wraps to 0 with start 0, and focus 0 steps back to 15
    // with start 12.
    GridPage page{16, 2, 12, 15, true};
    TurnPage(page, true);
    EXPECT_EQ(page.nFocus, 0);
    EXPECT_EQ(page.nPageStart, 0);

    GridPage backward{16, 2, 0, 0, true};
    TurnPage(backward, false);
    EXPECT_EQ(backward.nFocus, 15);
    EXPECT_EQ(backward.nPageStart, 12);
}

TEST(GridMathTest, ColumnModeAndLayoutChanges) {
    // Layout 4 shows all 16 cells, so there is no other page to turn to. Maximised, the same grid
    // can still step from cell to cell.
    GridPage page{16, 4};
    EXPECT_FALSE(CanTurnPage(page));
    page.bMaximised = true;
    EXPECT_TRUE(CanTurnPage(page));

    // Column mode shows four cells whatever the layout code says. One turn back goes from 0 to 12,
    // and four turns forward pass 0, 4 and 8 and end at 12 again.
    GridPage column{16, 4, 0, 0, false, true};
    EXPECT_TRUE(CanTurnPage(column));
    EXPECT_EQ(ShownCellCount(column), 4);
    TurnPage(column, false);
    EXPECT_EQ(column.nPageStart, 12);
    for (int i = 0; i < 4; ++i) TurnPage(column, true);
    EXPECT_EQ(column.nPageStart, 12);

    // Layout 3 from start 0 shows cells 0 to 8. Focus 12 is not among them and ends up at 0, with
    // the maximised state dropped; focus 5 is among them and stays.
    GridPage layout{16, 4, 0, 12, true};
    ApplyLayout(layout, 3);
    EXPECT_EQ(layout.nFocus, 0);
    EXPECT_FALSE(layout.bMaximised);
    GridPage keep{16, 4, 0, 5, false};
    ApplyLayout(keep, 3);
    EXPECT_EQ(keep.nFocus, 5);

    EXPECT_EQ(CellsOffPage(0, 9, 16), (std::vector<int>{9, 10, 11, 12, 13, 14, 15}));
    // A page of nine from 11 covers 11 to 15 and 0 to 3, which leaves 4 to 10 to be hidden.
    EXPECT_EQ(CellsOffPage(11, 9, 16), (std::vector<int>{4, 5, 6, 7, 8, 9, 10}));
}

TEST(GridMathTest, BigCellGeometry) {
    // The area starts away from the origin, so a rectangle that forgets the offset fails the test.
    const LONG L = 10, T = 20;
    const RECT area{L, T, L + 400, T + 300};
    const auto places = ArrangeBigCell(area, 3, 2, 0, 16);
    ASSERT_EQ(places.size(), 6u);
    EXPECT_TRUE(places[0].rc == (RECT{L + 2, T + 2, L + 265, T + 198}));
    for (int i : {1, 2}) {
        EXPECT_EQ(places[i].rc.left, L + 267);
        EXPECT_EQ(places[i].rc.right, area.right - 2);
    }
    for (int i : {3, 4, 5}) {
        EXPECT_EQ(places[i].rc.top, area.bottom - 100);
        EXPECT_EQ(places[i].rc.bottom, area.bottom - 2);
    }
    // The bottom row's last cell ends at 397, one pixel left of the right column's edge at 398.
    EXPECT_EQ(places[5].rc.right, L + 397);
    // Wrapped from the page start.
    EXPECT_EQ(ArrangeBigCell(area, 4, 2, 12, 16)[5].nIndex, 1);
}

TEST(GridMathTest, SquareGeometryAndDegenerateAreas) {
    const RECT area{0, 0, 400, 300};
    // Two columns with a gap of 2 leave (400 - 3 * 2) / 2 = 197 pixels per cell, and two rows (300
    // - 6) / 2 = 147. The indices run 14, 15, 0, 1.
    const auto places = ArrangeSquare(area, 2, 2, 14, 16);
    ASSERT_EQ(places.size(), 4u);
    EXPECT_EQ(places[0].nIndex, 14);
    EXPECT_EQ(places[3].nIndex, 1);
    EXPECT_TRUE(places[0].rc == (RECT{2, 2, 199, 149}));
    EXPECT_TRUE(places[3].rc == (RECT{201, 151, 398, 298}));
    // Eight columns do not fit into 7 pixels, so no cells are returned instead of empty or
    // inverted rectangles.
    EXPECT_TRUE(ArrangeSquare(RECT{0, 0, 7, 300}, 8, 2, 0, 64).empty());

    // The one-cell layout shows the focus cell 5, not the page start 0, and takes the area without
    // a gap, one pixel short at the bottom.
    GridPage one{16, 1, 0, 5};
    const auto single = ArrangeCells(one, area, 2, false);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].nIndex, 5);
    EXPECT_TRUE(single[0].rc == (RECT{0, 0, 400, 299}));
    GridPage unknown{16, 5};
    EXPECT_TRUE(ArrangeCells(unknown, area, 2, false).empty());

    // Rows are 403 / 4 = 100 high and the last one takes the 3 pixels left over, ending at 403.
    const auto column = ArrangeColumn(RECT{0, 0, 100, 403}, 4, 16, false);
    ASSERT_EQ(column.size(), 4u);
    EXPECT_EQ(column[0].nIndex, 4);
    EXPECT_EQ(column[1].rc.top, 100);
    EXPECT_EQ(column[3].rc.bottom, 403);
    // The variant splits the height into five. Its first slot has index -1, as it belongs to no
    // numbered cell, so code that indexes cells by nIndex must check for it.
    const auto variant = ArrangeColumn(RECT{0, 0, 100, 500}, 0, 16, true);
    ASSERT_EQ(variant.size(), 5u);
    EXPECT_EQ(variant[0].nIndex, -1);
    EXPECT_EQ(variant[1].rc.top, 100);
}

TEST(GridMathTest, Letterbox) {
    const LONG L = 30, T = 40;
    // Inner rectangle 400 x 300: the client is 4 wider on both sides and 4 higher at the bottom.
    const RECT wide = LetterboxVideo(RECT{L - 4, T, L + 404, T + 304}, 2);
    // The picture is 400 x 224, centred with (300 - 224) / 2 = 38 pixels above and below.
    EXPECT_TRUE(wide == (RECT{L, T + 38, L + 400, T + 262}));
    const RECT tall = LetterboxVideo(RECT{L - 4, T, L + 404, T + 204}, 1);
    // At height 200 a 4:3 picture is 266 wide, which leaves (400 - 266) / 2 = 67 pixels on either
    // side.
    EXPECT_TRUE(tall == (RECT{L + 67, T, L + 333, T + 200}));
    const RECT fill = LetterboxVideo(RECT{0, 0, 100, 100}, 0);
    EXPECT_TRUE(fill == (RECT{4, 0, 96, 96}));

    // The order is top, bottom, left, right. The bottom and right bars start at 79 and 89, one
    // pixel inside the picture's edges at 80 and 90.
    const auto bars = ViewBars(RECT{0, 0, 100, 100}, RECT{10, 20, 90, 80});
    EXPECT_TRUE(bars[0] == (RECT{0, 0, 100, 20}));
    EXPECT_TRUE(bars[1] == (RECT{0, 79, 100, 100}));
    EXPECT_TRUE(bars[2] == (RECT{0, 20, 10, 80}));
    EXPECT_TRUE(bars[3] == (RECT{89, 20, 100, 80}));
}

TEST(GridMathTest, CellChoice) {
    std::vector<CellUse> cells(16);
    // The wanted cell wins if it is free. Number 20 lies outside the 16 cells and falls back to
    // the focus cell 4, as does 2 once it is playing.
    EXPECT_EQ(ChooseCell(cells, 4, 2), 2);
    EXPECT_EQ(ChooseCell(cells, 4, 20), 4);
    cells[2].bPlaying = true;
    EXPECT_EQ(ChooseCell(cells, 4, 2), 4);
    cells[4].bPlaying = true;
    cells[0].bVisible = false;
    // With the focus cell busy the search begins at the first cell, not after the focus; cell 0 is
    // hidden and skipped, which gives 1.
    EXPECT_EQ(FindFreeCell(cells, 4), 1);

    std::vector<CellUse> busy(16, CellUse{true, true});
    EXPECT_EQ(FindFreeCell(busy, 0), -1);
    // With no cell free the rotor hands out cells 0 to 3 in turn. A free cell is taken first and
    // leaves the rotor alone, so after five turns it still stands at 1.
    int rotor = 0;
    std::vector<int> taken;
    for (int i = 0; i < 5; ++i) taken.push_back(ChooseLinkageCell(busy, 3, rotor));
    EXPECT_EQ(taken, (std::vector<int>{0, 1, 2, 3, 0}));
    busy[9].bPlaying = false;
    EXPECT_EQ(ChooseLinkageCell(busy, 3, rotor), 9);
    EXPECT_EQ(rotor, 1);

    // Whole pages before the cell: 9 / 9 = 1, 13 / 6 = 2, 3 / 4 = 0.
    EXPECT_EQ(LinkagePageTurns(9, 3), 1);
    EXPECT_EQ(LinkagePageTurns(13, 11), 2);
    EXPECT_EQ(LinkagePageTurns(3, 2), 0);
}

TEST(GridMathTest, ToolRowWidths) {
    ToolRowInput in;
    in.shrunk = RECT{1, 1, 799, 599};
    in.nRowHeight = 20;
    in.nGap = 2;
    const ToolRow row = ArrangeToolRow(in);
    // Six layout buttons for 4 screens, then pages, aspect, mode, capture, sound, start/stop and full screen.
    ASSERT_EQ(row.buttons.size(), 6u + 2 + 2 + 2 + 1 + 4 + 1);
    // Buttons are 21 pixels apart, the row height of 20 plus 1, so the seventh starts at 4 + 6 *
    // 21 = 130.
    EXPECT_EQ(row.buttons[0].rc.left, 4);
    EXPECT_EQ(row.buttons[1].rc.left, 25);
    EXPECT_EQ(row.buttons[6].nId, IDC_BTN_PAGE_UP);
    EXPECT_EQ(row.buttons[6].rc.left, 4 + 6 * 21);
    EXPECT_EQ(row.cellArea.top, 2 + 24);
    EXPECT_EQ(row.cellArea.left, 2);

    in.bSoundPrivilege = false;
    in.bStartPrivilege = false;
    in.nMaxScreens = 10;
    in.bColumnMode = true;
    in.style.bClientBit18 = true;
    const ToolRow column = ArrangeToolRow(in);
    // Column mode has no layout buttons, so the page buttons lead the row. The full-screen button
    // is still placed with its width of 22 but marked as not shown.
    ASSERT_EQ(column.buttons.size(), 2u + 2 + 2 + 1);
    EXPECT_EQ(column.buttons[0].nId, IDC_BTN_PAGE_UP);
    EXPECT_EQ(column.buttons[0].rc.left, 2);
    EXPECT_EQ(column.buttons[0].rc.top, 4);
    EXPECT_EQ(column.buttons[1].rc.left, 2 + 16 + 4);
    EXPECT_EQ(column.buttons.back().nId, IDC_BTN_FULL_SCREEN);
    EXPECT_FALSE(column.buttons.back().bShown);
    EXPECT_EQ(column.buttons.back().rc.right - column.buttons.back().rc.left, 22);

    in.bColumnMode = false;
    in.style = ToolRowStyle{true, false};
    // Ten screens bring nine layout buttons, three more than four screens do, and the two withheld
    // privileges take five buttons away: 18 + 3 - 5 = 16.
    EXPECT_EQ(ArrangeToolRow(in).buttons.size(), 9u + 2 + 2 + 2 + 1);
    EXPECT_EQ(ArrangeToolRow(in).buttons[1].rc.left, 4 + 25);
}

TEST(GridMathTest, WrapText) {
    // Ten pixels per UTF-16 unit, so a width of 30 holds three letters. A width below one letter
    // still puts one on each line, which keeps the wrapping moving forward.
    const auto measure = [](const QString& s) { return static_cast<int>(s.size()) * 10; };
    EXPECT_EQ(WrapText(QStringLiteral("abcdefg"), 30, measure),
              (std::vector<QString>{QStringLiteral("abc"), QStringLiteral("def"), QStringLiteral("g")}));
    EXPECT_EQ(WrapText(QStringLiteral("abc"), 5, measure),
              (std::vector<QString>{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_TRUE(WrapText(QString(), 30, measure).empty());
    // A surrogate pair (one character outside the basic plane) is never split.
    const QString pair = QString::fromUtf8("a\xF0\x9F\x93\xB7");
    // The pair measures 20, over the limit of 15, and still comes out whole as a line of two
    // units.
    const auto lines = WrapText(pair, 15, measure);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].size(), 2);

    // Moving the area down by 10 moves the first line by 10 too: 168 becomes 178.
    EXPECT_EQ(FirstTextLineY(0, 240, 3, 16), 168);
    EXPECT_EQ(FirstTextLineY(10, 250, 3, 16), 178);
}

}  // namespace
}  // namespace video
