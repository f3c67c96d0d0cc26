/*
 * Works out cell positions, page turns, tool button places, cell choice, letterboxing and text
 * wrapping as plain functions over their arguments. A GridPage carries the page state: TurnPage,
 * ApplyLayout and ApplyColumnMode change it, and ArrangeCells turns it into rectangles. Cell
 * indices run in a ring, so a page that starts near the end goes on at cell 0. Nothing is kept
 * between calls, so the caller holds the GridPage and the linkage rotor.
 */
#include "video/grid/GridMath.h"

#include <algorithm>
#include <array>

namespace video {

namespace {

constexpr std::array<LayoutButton, 9> kLayoutButtons{{
    {1, IDC_BTN_LAYOUT_1, 1, 16024},
    {2, IDC_BTN_LAYOUT_4, 4, 16025},
    {11, IDC_BTN_LAYOUT_6, 6, 16082},
    {12, IDC_BTN_LAYOUT_8, 8, 16083},
    {3, IDC_BTN_LAYOUT_9, 9, 16026},
    {4, IDC_BTN_LAYOUT_16, 16, 16027},
    {6, IDC_BTN_LAYOUT_36, 36, 16122},
    {8, IDC_BTN_LAYOUT_64, 64, 16123},
    {10, IDC_BTN_LAYOUT_100, 100, 82304},
}};

// C++ keeps the sign of the dividend in %, so a step back needs the correction: -9 with 16 cells
// stays -9 and becomes 7. An empty grid gives 0 instead of dividing by zero.
int Wrap(int value, int count) {
    if (count <= 0) return 0;
    const int r = value % count;
    return r < 0 ? r + count : r;
}

RECT Rect(LONG left, LONG top, LONG right, LONG bottom) {
    return RECT{left, top, right, bottom};
}

}  // namespace

int GetLayoutCellCount(int code) {
    switch (code) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 6:
        case 8:
        case 10:
            return code * code;
        case kLayoutBigCell6:
            return 6;
        case kLayoutBigCell8:
            return 8;
        default:
            return 0;
    }
}

bool IsLayoutCode(int code) {
    return GetLayoutCellCount(code) > 0;
}

int StartLayoutOf(int savedCode, int maxScreens) {
    // The big-cell codes are tested first because 11 and 12 are not sides and would fail against a
    // maximum such as 10. With a maximum of 6, a saved 4 stays 4 and a saved 8 becomes 6.
    if (savedCode == kLayoutBigCell6 || savedCode == kLayoutBigCell8) return savedCode;
    if (IsLayoutCode(savedCode) && savedCode < maxScreens) return savedCode;
    return maxScreens;
}

int PageSize(const GridPage& page) {
    return page.bColumnMode ? 4 : GetLayoutCellCount(page.nLayout);
}

int ShownCellCount(const GridPage& page) {
    if (page.bColumnMode) return 4;
    if (page.bMaximised) return 1;
    return GetLayoutCellCount(page.nLayout);
}

bool IsCellOnPage(const GridPage& page, int index) {
    const int size = PageSize(page);
    for (int k = 0; k < size; ++k)
        if (Wrap(page.nPageStart + k, page.nCount) == index) return true;
    return false;
}

bool CanTurnPage(const GridPage& page) {
    if (page.bColumnMode) return true;
    return !(GetLayoutCellCount(page.nLayout) >= page.nCount && !page.bMaximised);
}

void KeepFocusOnPage(GridPage& page) {
    if (!IsCellOnPage(page, page.nFocus)) page.nFocus = page.nPageStart;
}

void TurnPage(GridPage& page, bool forward) {
    const int size = GetLayoutCellCount(page.nLayout);
    if (page.bColumnMode) {
        if (forward) {
            // Column pages snap to the ends instead of wrapping: with 16 cells, 12 goes forward to
            // 0, and 0 goes back to 12.
            page.nPageStart += 4;
            if (page.nPageStart >= page.nCount) page.nPageStart = 0;
        } else {
            page.nPageStart -= 4;
            if (page.nPageStart < 0) page.nPageStart = page.nCount - 4;
        }
    } else if (page.bMaximised) {
        page.nFocus = Wrap(page.nFocus + (forward ? 1 : -1), page.nCount);
        // The page follows only when the stepped focus leaves it. With 16 cells in layout 3,
        // stepping from 8 to 9 moves the start from 0 to 9.
        if (!IsCellOnPage(page, page.nFocus))
            page.nPageStart = Wrap(page.nPageStart + (forward ? size : -size), page.nCount);
    } else {
        page.nPageStart = Wrap(page.nPageStart + (forward ? size : -size), page.nCount);
    }
    KeepFocusOnPage(page);
}

void ApplyLayout(GridPage& page, int code) {
    page.nPageStart = 0;
    page.nLayout = code;
    page.bMaximised = false;
    // The page now starts at 0 and shows cells 0 to count - 1, so focus 12 under a new nine-cell
    // layout goes to 0.
    if (page.nFocus >= GetLayoutCellCount(code)) page.nFocus = page.nPageStart;
}

void ApplyColumnMode(GridPage& page, bool on) {
    page.bColumnMode = on;
    page.nPageStart = 0;
    KeepFocusOnPage(page);
}

std::vector<int> CellsOffPage(int nPageStart, int nShown, int nCount) {
    std::vector<int> off;
    const int end = nPageStart + nShown;
    if (end < nCount) {
        for (int i = 0; i < nPageStart; ++i) off.push_back(i);
        for (int i = end; i < nCount; ++i) off.push_back(i);
    } else {
        // A wrapped page also covers the first end - nCount cells. Start 9 with 9 shown of 16
        // gives end 18, so cells 2 to 8 are off the page.
        for (int i = end - nCount; i < nPageStart; ++i) off.push_back(i);
    }
    return off;
}

std::vector<CellPlace> ArrangeSquare(const RECT& area, int n, int gap, int nPageStart, int nCount) {
    std::vector<CellPlace> places;
    if (n <= 0) return places;
    const LONG cw = (area.right - area.left) / n;
    const LONG ch = (area.bottom - area.top) / n;
    if (cw <= 0 || ch <= 0) return places;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // Outer edges keep the whole gap and inner edges half of it. With gap 4, columns of
            // 100 and a left edge of 0, cell 0 ends at 98 and cell 1 starts at 102.
            const LONG x1 = j == 0 ? area.left + gap : area.left + cw * j + gap / 2;
            const LONG x2 = j == n - 1 ? area.left + cw * (j + 1) - gap : area.left + cw * (j + 1) - gap / 2;
            const LONG y1 = i == 0 ? area.top + gap : area.top + ch * i + gap / 2;
            const LONG y2 = i == n - 1 ? area.top + ch * (i + 1) - gap : area.top + ch * (i + 1) - gap / 2;
            places.push_back({Wrap(nPageStart + i * n + j, nCount), Rect(x1, y1, x2, y2)});
        }
    }
    return places;
}

// Places one cell of n - 1 by n - 1 units, then n - 1 cells down the right side, then n along the
// bottom. That makes 2n cells: 6 for n = 3 and 8 for n = 4.
std::vector<CellPlace> ArrangeBigCell(const RECT& area, int n, int gap, int nPageStart, int nCount) {
    std::vector<CellPlace> places;
    if (n <= 1) return places;
    const LONG cw = (area.right - area.left) / n;
    const LONG ch = (area.bottom - area.top) / n;
    int k = 0;
    // k grows with each add, so the order of the calls below fixes which cell index gets which
    // place.
    auto add = [&](const RECT& rc) { places.push_back({Wrap(nPageStart + k++, nCount), rc}); };
    add(Rect(area.left + gap, area.top + gap, area.left + cw * (n - 1) - gap / 2, area.top + ch * (n - 1) - gap));
    for (int i = 0; i <= n - 2; ++i) {
        const LONG y1 = i == 0 ? area.top + gap : area.top + ch * i + gap / 2;
        const LONG y2 = i == n - 2 ? area.top + ch * (i + 1) - gap : area.top + ch * (i + 1) - gap / 2;
        add(Rect(area.left + cw * (n - 1) + gap / 2, y1, area.right - gap, y2));
    }
    for (int j = 0; j <= n - 1; ++j) {
        const LONG x1 = j == 0 ? area.left + gap : area.left + cw * j + gap / 2;
        const LONG x2 = j == n - 1 ? area.left + cw * (j + 1) - gap : area.left + cw * (j + 1) - gap / 2;
        // Measured up from the bottom edge, so pixels left over by the division fall above this
        // row. It takes no gap at its top because the cells above already end a whole gap early.
        add(Rect(x1, area.bottom - ch, x2, area.bottom - gap));
    }
    return places;
}

std::vector<CellPlace> ArrangeColumn(const RECT& area, int nPageStart, int nCount, bool variantPanel) {
    std::vector<CellPlace> places;
    const LONG height = area.bottom - area.top;
    const LONG step = variantPanel ? height / 5 : height / 4;
    LONG top = area.top;
    if (variantPanel) {
        places.push_back({-1, Rect(area.left, top, area.right, top + step)});
        top += step;
    }
    for (int k = 0; k < 4; ++k) {
        // The last cell runs to the bottom edge and takes the rounding rest: 403 pixels make three
        // cells of 100 and one of 103.
        const LONG bottom = k == 3 ? area.bottom : top + step;
        places.push_back({Wrap(nPageStart + k, nCount), Rect(area.left, top, area.right, bottom)});
        top = bottom;
    }
    return places;
}

std::vector<CellPlace> ArrangeCells(const GridPage& page, const RECT& area, int gap, bool variantPanel) {
    // Column mode is tested before maximised, as in ShownCellCount; changing the order in one of
    // them would make count and places disagree.
    if (page.bColumnMode) return ArrangeColumn(area, page.nPageStart, page.nCount, variantPanel);
    if (page.bMaximised || page.nLayout == kLayoutOne)
        return {{page.nFocus, Rect(area.left, area.top, area.right, area.bottom - 1)}};
    if (page.nLayout == kLayoutBigCell6) return ArrangeBigCell(area, 3, gap, page.nPageStart, page.nCount);
    if (page.nLayout == kLayoutBigCell8) return ArrangeBigCell(area, 4, gap, page.nPageStart, page.nCount);
    if (!IsLayoutCode(page.nLayout)) return {};
    return ArrangeSquare(area, page.nLayout, gap, page.nPageStart, page.nCount);
}

std::span<const LayoutButton> LayoutButtons() {
    return kLayoutButtons;
}

const LayoutButton* LayoutButtonOfCode(int code) {
    for (const LayoutButton& button : kLayoutButtons)
        if (button.nCode == code) return &button;
    return nullptr;
}

bool IsLayoutButtonOffered(const LayoutButton& button, int maxScreens) {
    return button.nCode == kLayoutBigCell6 || button.nCode == kLayoutBigCell8 || button.nCode <= 4 ||
           button.nCode <= maxScreens;
}

ToolRow ArrangeToolRow(const ToolRowInput& in) {
    // w is the width of the layout and page buttons, c of the capture, start and stop group, d of
    // the drop arrows, and g the space after a button. Bit 18 is applied after bit 12 and so wins
    // when both are set.
    int w = 20, c = 23, d = 17, g = 1;
    if (in.style.bClientBit12) w = c = 24;
    if (in.style.bClientBit18) {
        w = 16;
        c = 22;
        d = 18;
        g = 4;
    }
    const LONG leftEdge = in.shrunk.left + 1;
    const LONG rowTop = in.shrunk.top + 1 + (in.style.bClientBit18 ? 2 : 0);
    LONG x = in.bColumnMode ? leftEdge : leftEdge + in.nGap;
    ToolRow row;
    // Width and advance are separate so that neighbours can touch or overlap: capture advances by
    // its width alone, and its arrow follows without a space.
    auto place = [&](int id, int width, int advance, bool shown = true) {
        row.buttons.push_back({id, Rect(x, rowTop, x + width, rowTop + in.nRowHeight), shown});
        x += advance;
    };
    if (!in.bColumnMode) {
        for (const LayoutButton& button : kLayoutButtons)
            if (IsLayoutButtonOffered(button, in.nMaxScreens)) place(button.nButtonId, w, w + g);
    }
    place(IDC_BTN_PAGE_UP, w, w + g);
    place(IDC_BTN_PAGE_DOWN, w, w + g);
    place(IDC_BTN_ASPECT, 40, 40 + g);
    place(IDC_BTN_STREAM_MODE, 40, 40 + g);
    place(IDC_BTN_CAPTURE, c, c);
    place(IDC_BTN_CAPTURE_ARROW, d, d + g);
    if (in.bSoundPrivilege) {
        if (in.style.bClientBit18)
            place(IDC_BTN_SOUND, c, c + g);
        else
            place(IDC_BTN_SOUND, w + g, w + g);
    }
    if (in.bStartPrivilege) {
        // The button is g wider than its advance, so its last g pixels share the arrow's place.
        place(IDC_BTN_START, c + g, c);
        place(IDC_BTN_START_ARROW, d, d + g);
        place(IDC_BTN_STOP, c, c);
        place(IDC_BTN_STOP_ARROW, d, d + g);
    }
    place(IDC_BTN_FULL_SCREEN, in.style.bClientBit18 ? c : w, 0, !in.bColumnMode);
    row.cellArea = Rect(in.shrunk.left + 1, rowTop + 24, in.shrunk.right, in.shrunk.bottom);
    return row;
}

RECT CellAreaWithoutToolRow(const RECT& shrunk, bool playbackHost) {
    RECT area = shrunk;
    if (playbackHost) area.top += 24;
    return area;
}

int FindFreeCell(std::span<const CellUse> cells, int focus) {
    const int count = static_cast<int>(cells.size());
    if (focus >= 0 && focus < count && !cells[focus].bPlaying) return focus;
    for (int i = 0; i < count; ++i)
        if (i != focus && cells[i].bVisible && !cells[i].bPlaying) return i;
    return -1;
}

int ChooseCell(std::span<const CellUse> cells, int focus, int preferred) {
    const int count = static_cast<int>(cells.size());
    if (preferred >= 0 && preferred < count && cells[preferred].bVisible && !cells[preferred].bPlaying)
        return preferred;
    return FindFreeCell(cells, focus);
}

int ChooseLinkageCell(std::span<const CellUse> cells, int focus, int& rotor) {
    const int count = static_cast<int>(cells.size());
    if (count == 0) return -1;
    if (focus >= 0 && focus < count && !cells[focus].bPlaying) return focus;
    // Visibility does not count here, unlike in FindFreeCell's search, so the cell may lie on
    // another page. LinkagePageTurns tells how far: index 20 in layout 3 is two pages on.
    for (int i = 0; i < count; ++i)
        if (!cells[i].bPlaying) return i;
    // The clamp serves grids of fewer than four cells: rotor 3 in a grid of two gives cell 1.
    const int chosen = std::min(rotor, count - 1);
    rotor = (rotor + 1) % 4;
    return chosen;
}

int LinkagePageTurns(int index, int layoutCode) {
    const int size = GetLayoutCellCount(layoutCode);
    return size > 0 ? index / size : 0;
}

RECT LetterboxVideo(const RECT& client, int aspect) {
    const RECT inner = Rect(client.left + 4, client.top, client.right - 4, client.bottom - 4);
    if (aspect != 1 && aspect != 2) return inner;
    const double ratio = aspect == 1 ? 1.3333333333333333 : 1.7777777777777777;
    const LONG width = inner.right - inner.left;
    const LONG height = inner.bottom - inner.top;
    // Fits the width first and falls back to the height. A client of 408 by 304 leaves 400 by 300,
    // where 16:9 needs 225 rows and fits; with 200 rows the width shrinks to 355 instead.
    LONG h = static_cast<LONG>(width / ratio);
    LONG w = width;
    if (height < h) {
        h = height;
        w = static_cast<LONG>(ratio * height);
    }
    return Rect(inner.left + width / 2 - w / 2, inner.top + height / 2 - h / 2, inner.left + width / 2 + w / 2,
                inner.top + height / 2 + h / 2);
}

std::array<RECT, 4> ViewBars(const RECT& c, const RECT& v) {
    return {Rect(c.left, c.top, c.right, v.top), Rect(c.left, v.bottom - 1, c.right, c.bottom),
            Rect(c.left, v.top, v.left, v.bottom), Rect(v.right - 1, v.top, c.right, v.bottom)};
}

std::vector<QString> WrapText(const QString& text, int width, const std::function<int(const QString&)>& measure) {
    std::vector<QString> lines;
    QString line;
    qsizetype i = 0;
    while (i < text.size()) {
        // One character: a surrogate pair counts as one.
        const qsizetype len = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QString next = line + text.mid(i, len);
        // The empty-line test guarantees progress: a character wider than the width still gets its
        // own line. On overflow i stays put, so the same character is tried again on the new line.
        if (!line.isEmpty() && measure(next) > width) {
            lines.push_back(line);
            line.clear();
            continue;
        }
        line = next;
        i += len;
    }
    if (!line.isEmpty()) lines.push_back(line);
    return lines;
}

int FirstTextLineY(int top, int bottom, int lines, int lineHeight) {
    return top + (lines * lineHeight + (bottom - top) + 48) / 2;
}

}  // namespace video
