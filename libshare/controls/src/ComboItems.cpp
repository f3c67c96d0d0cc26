/*
 * Holds the item list, selection and text of a combo box, and works out keyboard steps, wheel
 * steps and the place of its drop-down window, without drawing anything. CComboItems changes its
 * own selection, while the DropList functions only return the new row for the caller to apply. The
 * selected index may lie outside the list, so the stepping methods check it before use.
 */
#include "controls/ComboItems.h"

#include <algorithm>

namespace controls {

int CComboItems::AddString(const QString& text) {
    m_items.append(text);
    return GetCount() - 1;
}

// The search includes the start row itself, is case-sensitive and does not wrap round to the top.
int CComboItems::FindStringExact(int start, const QString& text) const {
    if (start > GetCount() || start < -1) return -1;
    for (int i = std::max(start, 0); i < GetCount(); ++i) {
        if (m_items[i] == text) return i;
    }
    return -1;
}

QString CComboItems::GetLBText(int index) const {
    return index >= 0 && index < GetCount() ? m_items[index] : QString();
}

int CComboItems::GetLBTextLen(int index) const {
    // One more than the text's length, so "abc" gives 4; a bad index gives -1.
    return index >= 0 && index < GetCount() ? static_cast<int>(m_items[index].size()) + 1 : -1;
}

int CComboItems::SetCurSel(int index) {
    if (index == -1) {
        m_current = -1;
        m_text.clear();
        return -1;
    }
    if (m_items.isEmpty()) {
        // An empty list remembers the index although it reports failure. After SetCurSel(2),
        // adding three items and calling RefreshText shows the third.
        m_current = index;
        return -1;
    }
    // A bad index in a filled list leaves selection and text alone.
    if (index < 0 || index >= GetCount()) return -1;
    m_current = index;
    m_text = m_items[index];
    return index;
}

void CComboItems::Reset() {
    m_items.clear();
    m_current = -1;
    m_text.clear();
}

void CComboItems::RefreshText() {
    if (m_current >= 0 && m_current < GetCount()) m_text = m_items[m_current];
}

// Returns true only when the selection really changes, so callers can use it to decide whether to
// notify.
bool CComboItems::MoveTo(int index) {
    if (index == m_current || index < 0 || index >= GetCount()) return false;
    m_current = index;
    m_text = m_items[index];
    return true;
}

bool CComboItems::SelectNextItem() {
    if (m_current < 0 || m_current >= GetCount()) return MoveTo(0);
    return MoveTo(m_current + 1);
}

bool CComboItems::SelectPrevItem() {
    // With no valid selection, going back starts at the last item; in an empty list this is
    // MoveTo(-1), which fails.
    if (m_current < 0 || m_current >= GetCount()) return MoveTo(GetCount() - 1);
    return MoveTo(m_current - 1);
}

bool CComboItems::SelectPageDown() {
    if (GetCount() == 0) return false;
    const int from = m_current >= 0 && m_current < GetCount() ? m_current : 0;
    // Moves ten rows but stops at the end: from row 8 of 15, min(18, 14) gives 14.
    return MoveTo(std::min(from + 10, GetCount() - 1));
}

bool CComboItems::SelectPageUp() {
    if (GetCount() == 0) return false;
    const int from = m_current >= 0 && m_current < GetCount() ? m_current : 0;
    return MoveTo(std::max(from - 10, 0));
}

// Collects small wheel movements until a full notch of 120 is reached. The rest is dropped: 50,
// 50, 50 gives one step and starts again at 0, and a single delta of 360 also gives one step.
int CWheelAccumulator::Add(int delta) {
    m_sum += delta;
    if (m_sum >= 120) {
        m_sum = 0;
        return 1;
    }
    if (m_sum <= -120) {
        m_sum = 0;
        return -1;
    }
    return 0;
}

int DropListDown(int selected, int count) {
    if (selected < 0) return count > 0 ? 0 : -1;
    return selected + 1 < count ? selected + 1 : selected;
}

int DropListUp(int selected) {
    return selected > 0 ? selected - 1 : selected;
}

int DropListPageDown(int selected, int top, int rowsPerPage, int count) {
    if (selected < 0) return count > 0 ? 0 : -1;
    if (selected >= count - 1) return selected;
    const int bottom = top + rowsPerPage - 1;
    // The first press goes to the last visible row, the next one a page further with one row of
    // overlap. With top 0 and 8 rows, row 3 goes to 7, and row 7 goes to 14.
    const int target = selected < bottom ? bottom : top + 2 * rowsPerPage - 2;
    return std::min(target, count - 1);
}

int DropListPageUp(int selected, int top, int rowsPerPage) {
    if (selected <= 0) return selected;
    // The mirror of paging down: with top 7 and 8 rows, row 14 goes to 7, and row 7 goes to 0.
    return selected == top ? std::max(top + 1 - rowsPerPage, 0) : top;
}

QRect ComputeDropRect(const DropGeometry& g) {
    // At least 1, because the height is a divisor below.
    const int h = std::max(1, g.rowHeight);
    const int n = g.count;
    // The extra 2 pixels are added once to the height of all rows.
    const int full = n * h + 2;
    const int screenBottom = g.screen.bottom() + 1;
    const int y = g.combo.bottom() + 1;  // the drop window starts at the combo's bottom edge
    const int t = g.combo.top();
    const bool limited = g.maxRows != -1 && g.maxRows <= n;
    int top = y;
    int height = 0;
    // Opens upwards when too few whole rows fit below. With the combo's bottom edge at 1020, the
    // screen ending at 1080 and rows of 20, three rows fit, so a minimum of 5 sends it above.
    if ((screenBottom - y) / h < g.minRowsBelow) {
        if (limited) {
            top = std::max(t - g.maxRows * h - 2, g.screen.top());
            height = t - top;
        } else {
            top = std::max(t - full, g.screen.top());
            height = std::min(full, t - top);
        }
    } else if (limited) {
        height = std::min(g.maxRows * h, screenBottom - y) + 2;
    } else {
        height = full;
        if (y + height > screenBottom) {
            height = screenBottom - y;
        } else {
            // Only a list that fits completely is stretched to scrollHeight.
            height = std::max(height, g.scrollHeight);
        }
    }
    int width = std::max(g.widestText + g.scrollWidth + 8, g.combo.width());
    int left = g.combo.left();
    const int screenRight = g.screen.right() + 1;
    if (left + width > screenRight) left = screenRight - width;
    // A list wider than the screen takes the screen's full width, replacing the shifted left edge.
    if (width > g.screen.width()) {
        left = g.screen.left();
        width = g.screen.width();
    }
    return QRect(left, top, width, height);
}

}  // namespace controls
