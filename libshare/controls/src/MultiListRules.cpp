/*
 * Holds the stateless rules of a list with editable cells: cell colours, the rectangle of the
 * first column, the check box and its mark, text alignment, range messages and the starting value
 * of a combo box. Each function works from its arguments alone, so the results can be checked
 * without a window. SortComboStrings is the exception in form, as it rewrites the list it is
 * given.
 */
#include "controls/MultiListRules.h"

#include "controls/MergeSort.h"
#include "controls/StatusListRules.h"

namespace controls {

CellColours SelectCellColours(bool selected, bool fullRowSelect, int column, bool focused, bool showSelAlways,
                              CellColours cell, const SystemColours& system) {
    // Without full-row selection the highlight is confined to column 0, so a selected row keeps
    // the plain colours in its other cells.
    if (!selected || (!fullRowSelect && column != 0)) return cell;
    if (focused) return {system.highlightText, system.highlight};
    if (showSelAlways) return {system.windowText, system.buttonFace};
    return cell;
}

// Ends column 0 one pixel before the first later column that has a width. Columns of zero width
// are passed over; if all later ones are hidden, the left edge of column 1 decides, and a list
// with one column gets the whole row.
QRect Column0Rect(const QRect& row, const std::vector<QRect>& cells) {
    QRect r = row;
    for (size_t c = 1; c < cells.size(); ++c) {
        if (cells[c].width() > 0) {
            r.setRight(cells[c].left() - 1);
            return r;
        }
    }
    if (cells.size() > 1) r.setRight(cells[1].left() - 1);
    return r;
}

QRect CheckBoxRect(const QRect& cell, bool textEmpty) {
    const int top = cell.top();
    const int bottom = cell.bottom();  // RECT bottom - 1, inclusive
    const int side = bottom - top;
    // In a cell 100 wide and 21 high starting at 0, side is 20, so the box sits at 50 - 10 - 1 =
    // 39 when there is no text and at 9 otherwise.
    const int left = textEmpty ? cell.left() + cell.width() / 2 - side / 2 - 1 : cell.left() + 9;
    return QRect(left, top, side, side);
}

std::vector<QLine> CheckMarkStrokes(const QRect& box) {
    std::vector<QLine> strokes;
    // Draws the tick from right to left in seven upright strokes. Relative to the box, x runs 9 to
    // 6 while y goes 3 to 6, then x runs 5 to 3 while y climbs back from 7 to 5.
    int x = box.left() + 9;
    int y = box.top() + 3;
    for (int i = 0; i < 4; ++i, --x, ++y) strokes.emplace_back(x, y, x, y + 2);
    for (int i = 0; i < 3; ++i, --x, --y) strokes.emplace_back(x, y, x, y + 2);
    return strokes;
}

Qt::Alignment AlignmentOfFormat(int format) {
    switch (format & 0x3) {
        case 2:
            return Qt::AlignHCenter;
        case 1:
        case 3:
            return Qt::AlignRight;
        default:
            return Qt::AlignLeft;
    }
}

// Empty text passes; a sign, a space or a decimal point does not.
bool IsAllDigits(const QString& text) {
    for (QChar c : text) {
        if (c < u'0' || c > u'9') return false;
    }
    return true;
}

QStringList RangeCheckTips(const QString& text, int minimum, int maximum, const QString& rangeText) {
    QStringList tips;
    QString value = text;
    if (!IsAllDigits(value)) {
        tips << rangeText;
        // Text with other characters is range-checked as if it were empty, so it can produce two
        // tips.
        value.clear();
    }
    const int number = LeadingInt(value);
    if (number < minimum || number > maximum) tips << rangeText + QStringLiteral("%1~%2").arg(minimum).arg(maximum);
    return tips;
}

ComboStart StartComboSelection(const QStringList& items, bool hasStrings, int initialSel, const QString& cellText) {
    ComboStart start;
    start.cellText = cellText;
    // The starting text is taken from the configured item first, then from the cell, then from the
    // first item.
    if (hasStrings && initialSel >= 0 && initialSel < items.size()) {
        start.index = initialSel;
        start.text = items[initialSel];
        start.cellText = start.text;
        start.initialSelUsed = true;
    }
    if (start.text.isEmpty()) {
        start.text = cellText;
        if (start.text.isEmpty() && !items.isEmpty()) {
            start.text = items.front();
            start.cellText = start.text;
            start.index = 0;
            return start;
        }
    }
    if (!start.text.isEmpty()) {
        const int found = static_cast<int>(items.indexOf(start.text));
        // A text missing from the list keeps its wording but selects index 0. With duplicates the
        // first match gives the index.
        start.index = found >= 0 ? found : 0;
    }
    return start;
}

void SortComboStrings(QStringList& strings) {
    std::vector<QString> items(strings.begin(), strings.end());
    StableMergeSort(items,
                    [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive); });
    strings = QStringList(items.begin(), items.end());
}

}  // namespace controls
