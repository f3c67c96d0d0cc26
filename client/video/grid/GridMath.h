#pragma once

// The arithmetic of the preview grid, without widgets: layouts and their geometry, pages and focus, the tool
// row, which cell receives a video, the picture's letterbox and the wrapping of a cell's surface text.
// Rectangles are in Windows terms: right and bottom are one past the last pixel.

#include <QString>

#include <array>
#include <functional>
#include <span>
#include <vector>

#include "platform/WinTypes.h"

namespace video {

// ---- layouts
// Codes 1 to 10 are the side of a square layout; 11 and 12 the big-cell layouts of 6 and 8 cells.
constexpr int kLayoutOne = 1;
constexpr int kLayoutBigCell6 = 11;
constexpr int kLayoutBigCell8 = 12;
constexpr int kDefaultLayout = 3;
constexpr int kMaxCells = 100;

// n x n for 1, 2, 3, 4, 6, 8 and 10; 6 for 11; 8 for 12; 0 for a code outside the table.
int GetLayoutCellCount(int code);
bool IsLayoutCode(int code);
// The layout a grid starts with from the saved [CLIENT_LAYOUT] VIEWMODE: 11 and 12 are kept, a square code
// below the maximum screens is kept, anything else (above the maximum, or no layout at all) starts as the
// maximum-screens code.
int StartLayoutOf(int savedCode, int maxScreens);

// ---- pages and focus
struct GridPage {
    int nCount = 16;  // cells of the grid
    int nLayout = kDefaultLayout;
    int nPageStart = 0;
    int nFocus = 0;
    bool bMaximised = false;
    bool bColumnMode = false;
};

// Cells counted by IsCellOnPage: 4 in column mode, else the layout's count (maximised or not).
int PageSize(const GridPage& page);
// Cells actually shown: 4 in column mode, 1 when maximised, else the layout's count.
int ShownCellCount(const GridPage& page);
bool IsCellOnPage(const GridPage& page, int index);
// The page buttons may turn: always in column mode; not when the layout shows every cell and the grid is not
// maximised.
bool CanTurnPage(const GridPage& page);
// One page forward or back (circular), stepping the focus instead when maximised; keeps the focus on the page.
void TurnPage(GridPage& page, bool forward);
// A focus off the page moves to the page start.
void KeepFocusOnPage(GridPage& page);
// A new layout: first page, not maximised; a focus beyond the layout's first cells goes to cell 0.
void ApplyLayout(GridPage& page, int code);
void ApplyColumnMode(GridPage& page, bool on);
// The cells not shown on the page (hidden by an arrangement), in index order.
std::vector<int> CellsOffPage(int nPageStart, int nShown, int nCount);

// ---- geometry
struct CellPlace {
    int nIndex = 0;
    RECT rc;
};
// The cells of an n x n square page over area, with gap pixels between cells; empty when a cell would have no
// width or height.
std::vector<CellPlace> ArrangeSquare(const RECT& area, int n, int gap, int nPageStart, int nCount);
// The big-cell pages: n = 3 (six cells) or 4 (eight cells).
std::vector<CellPlace> ArrangeBigCell(const RECT& area, int n, int gap, int nPageStart, int nCount);
// Four cells stacked; with a variant panel it takes the top fifth and is returned as index -1.
std::vector<CellPlace> ArrangeColumn(const RECT& area, int nPageStart, int nCount, bool variantPanel);
// Every shown cell of the page in its place (the maximised or one-cell page: the focused cell over the area).
std::vector<CellPlace> ArrangeCells(const GridPage& page, const RECT& area, int gap, bool variantPanel);

// ---- the tool row
// Button ids of dialog 148.
constexpr int IDC_BTN_LAYOUT_1 = 1004;
constexpr int IDC_BTN_LAYOUT_4 = 1005;
constexpr int IDC_BTN_LAYOUT_6 = 1008;
constexpr int IDC_BTN_LAYOUT_8 = 1009;
constexpr int IDC_BTN_LAYOUT_9 = 1006;
constexpr int IDC_BTN_LAYOUT_16 = 1007;
constexpr int IDC_BTN_LAYOUT_36 = 1403;
constexpr int IDC_BTN_LAYOUT_64 = 1402;
constexpr int IDC_BTN_LAYOUT_100 = 1404;
constexpr int IDC_BTN_PAGE_UP = 1010;
constexpr int IDC_BTN_PAGE_DOWN = 1011;
constexpr int IDC_BTN_ASPECT = 1012;
constexpr int IDC_BTN_STREAM_MODE = 1013;
constexpr int IDC_BTN_CAPTURE = 1014;
constexpr int IDC_BTN_CAPTURE_ARROW = 1091;
constexpr int IDC_BTN_SOUND = 1015;
constexpr int IDC_BTN_TALK = 1016;
constexpr int IDC_BTN_START = 1017;
constexpr int IDC_BTN_START_ARROW = 1089;
constexpr int IDC_BTN_STOP = 1018;
constexpr int IDC_BTN_STOP_ARROW = 1090;
constexpr int IDC_BTN_FULL_SCREEN = 1412;

struct LayoutButton {
    int nCode;
    int nButtonId;
    int nCells;
    int nCaptionId;
};
// The layout table in button order (1, 4, 6, 8, 9, 16, 36, 64, 100).
std::span<const LayoutButton> LayoutButtons();
const LayoutButton* LayoutButtonOfCode(int code);
// Whether the maximum screens offer the layout button.
bool IsLayoutButtonOffered(const LayoutButton& button, int maxScreens);

struct ToolRowStyle {
    bool bClientBit12 = false;
    bool bClientBit18 = false;
};
struct ToolRowInput {
    RECT shrunk;         // the client rectangle shrunk by one pixel
    int nRowHeight = 0;  // the page button's height
    int nGap = 0;        // the cell gap
    int nMaxScreens = 4;
    bool bColumnMode = false;
    bool bSoundPrivilege = true;  // 622
    bool bStartPrivilege = true;  // 621
    ToolRowStyle style;
};
struct ToolButtonPlace {
    int nId = 0;
    RECT rc;
    bool bShown = true;
};
struct ToolRow {
    std::vector<ToolButtonPlace> buttons;  // placed buttons; the others are hidden
    RECT cellArea;
};
ToolRow ArrangeToolRow(const ToolRowInput& in);
// The cell area when the tool row is hidden (a playback host starts 24 pixels lower).
RECT CellAreaWithoutToolRow(const RECT& shrunk, bool playbackHost);

// ---- choosing cells
// What the choice rules see of each cell: playing (not empty) and visible.
struct CellUse {
    bool bPlaying = false;
    bool bVisible = true;
};
// The focused cell when it is free, else the first visible free cell in index order; -1 when none.
int FindFreeCell(std::span<const CellUse> cells, int focus);
// The preferred index when it is inside the grid, visible and free; else as FindFreeCell; -1 when none.
int ChooseCell(std::span<const CellUse> cells, int focus, int preferred);
// The cell an alarm linkage takes: the focused cell when free, else the first free one; when all play, the
// cell at the rotor, which then advances through 0..3.
int ChooseLinkageCell(std::span<const CellUse> cells, int focus, int& rotor);
// How many whole pages of the layout lie before index (the linkage turns that many pages from the first).
int LinkagePageTurns(int index, int layoutCode);

// ---- the cell's picture
enum class Aspect { Fill = 0, Ratio4x3 = 1, Ratio16x9 = 2 };
// The video rectangle inside a view's client rectangle (inner = client less 4 on the left, right and bottom).
RECT LetterboxVideo(const RECT& client, int aspect);
// The four bars of the view around the video: top, bottom, left, right.
std::array<RECT, 4> ViewBars(const RECT& client, const RECT& video);

// ---- the surface text
// Lines no wider than width; a surrogate pair stays together; at least one character per line.
std::vector<QString> WrapText(const QString& text, int width, const std::function<int(const QString&)>& measure);
// The y of the first of n lines of height h in a surface from top to bottom (they sit under the centred
// restart button).
int FirstTextLineY(int top, int bottom, int lines, int lineHeight);

}  // namespace video
