/*
 * Draws the rows of a combo's drop-down list and follows the mouse with the selection. Painting,
 * hit testing and scrolling share m_top, the first row shown, and RowHeight(). A mouse move
 * selects through SelectRow, which brings the row into view and moves the scroll bar. A left
 * release posts the selected row to the combo and then a close message.
 */
#include "controls/DropListBox.h"

#include <QMouseEvent>
#include <QPainter>

#include "controls/AdvComboBox.h"
#include "controls/DropScrollBar.h"
#include "platform/WindowHooks.h"
#include "platform/ui/Window.h"

CDropListBox::CDropListBox(CAdvComboBox* combo, QWidget* parent) : QWidget(parent), m_combo(combo) {
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setFont(combo->GetComboFont());
}

int CDropListBox::AddItem(const QString& text) {
    m_items.append(text);
    update();
    return GetCount() - 1;
}

int CDropListBox::RowHeight() const {
    return QFontMetrics(font()).height() + 2;
}

int CDropListBox::GetRowsPerPage() const {
    return std::max(0, height() / RowHeight());
}

int CDropListBox::MeasureText(const QString& text) const {
    return QFontMetrics(m_combo->GetComboFont()).horizontalAdvance(text);
}

int CDropListBox::RowAt(QPoint point) const {
    if (point.y() < 0) return -1;
    // Rows count from m_top: with rows 15 high and m_top 4, y 32 is row 6. Space below the last
    // row gives -1.
    const int row = m_top + point.y() / RowHeight();
    return row < GetCount() ? row : -1;
}

int CDropListBox::SelectRow(int row) {
    if (row < 0 || row >= GetCount()) {
        m_selected = -1;
        update();
        return -1;
    }
    m_selected = row;
    // A selected row is always shown.
    const int page = std::max(1, GetRowsPerPage());
    if (row < m_top) m_top = row;
    // With 5 rows to a page and m_top 0, selecting row 7 gives m_top 3, so row 7 is the last one
    // shown.
    if (row >= m_top + page) m_top = row - page + 1;
    if (m_scrollBar != nullptr) m_scrollBar->setValue(m_top);
    update();
    return row;
}

void CDropListBox::SetTopRow(int row, bool moveThumb) {
    m_top = std::clamp(row, 0, std::max(0, GetCount() - 1));
    if (moveThumb && m_scrollBar != nullptr) {
        // Unblocked, setValue would emit valueChanged and the scroll bar would call back into
        // SetTopRow.
        const QSignalBlocker quiet(m_scrollBar);
        m_scrollBar->setValue(m_top);
    }
    update();
}

void CDropListBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    const int h = RowHeight();
    for (int row = m_top, y = 0; row < GetCount() && y < height(); ++row, y += h) {
        const QRect r(0, y, width(), h);
        const bool selected = row == m_selected;
        if (selected) p.fillRect(r, palette().color(QPalette::Active, QPalette::Highlight));
        p.setPen(palette().color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text));
        p.drawText(r.adjusted(3, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_items[row]);
    }
}

void CDropListBox::mouseMoveEvent(QMouseEvent* event) {
    const int row = RowAt(event->position().toPoint());
    if (row >= 0 && row != m_selected && rect().contains(event->position().toPoint())) SelectRow(row);
}

void CDropListBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const HWND combo = platform::ui::HwndOf(m_combo);
    // The pick is posted ahead of the close, so the combo gets the row while its list is still
    // open.
    if (m_selected >= 0) ::PostMessage(combo, WM_COMBO_PICK_ITEM, static_cast<WPARAM>(m_selected), 0);
    ::PostMessage(combo, WM_COMBO_CLOSE_DROP, 0, 0);
}
