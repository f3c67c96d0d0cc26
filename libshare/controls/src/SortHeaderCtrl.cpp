/*
 * A list header that paints its columns itself, with a second gradient and an arrow on the sorted
 * one, and that can save and restore its column widths. SetSortArrow only records the column and
 * direction and repaints; the sorting is not done here. The byte format of the widths belongs to
 * StoreColumnWidths and LoadColumnWidths.
 */
#include "controls/SortHeaderCtrl.h"

#include <QPainter>

#include "controls/Drawing.h"
#include "controls/GlobalFont.h"
#include "controls/MemDCEx.h"
#include "controls/StatusListRules.h"

CSortHeaderCtrl::CSortHeaderCtrl(QWidget* parent) : CHeaderCtrl(parent) {}

CSortHeaderCtrl::~CSortHeaderCtrl() = default;

void CSortHeaderCtrl::SetSortArrow(int column, BOOL ascending) {
    m_nSortColumn = column;
    m_bSortAscending = ascending;
    HDITEM item;
    item.mask = HDI_FORMAT;
    if (GetItem(column, &item)) {
        item.fmt |= HDF_OWNERDRAW;
        SetItem(column, &item);
    }
    // The header is a scroll area and paints on its viewport, so that is the widget to refresh.
    viewport()->update();
}

BOOL CSortHeaderCtrl::Serialize(QByteArray* store) const {
    if (store == nullptr) return FALSE;
    std::vector<int> widths;
    for (int i = 0; i < count(); ++i) widths.push_back(sectionSize(i));
    *store = controls::StoreColumnWidths(widths);
    return TRUE;
}

BOOL CSortHeaderCtrl::Serialize(const QByteArray& load) {
    // A record that is cut short or holds another number of columns is refused whole, before a
    // section is resized.
    const auto widths = controls::LoadColumnWidths(load, count());
    if (!widths) return FALSE;
    for (int i = 0; i < count(); ++i) resizeSection(i, std::max(0, (*widths)[static_cast<size_t>(i)]));
    return TRUE;
}

QSize CSortHeaderCtrl::sizeHint() const {
    QSize size = CHeaderCtrl::sizeHint();
    size.setHeight(static_cast<int>(static_cast<float>(size.height()) * m_fHeightScale));
    return size;
}

void CSortHeaderCtrl::paintEvent(QPaintEvent*) {
    QPainter screen(viewport());
    CMemDCEx dc(&screen, viewport()->rect());
    dc->fillRect(viewport()->rect(), Qt::white);
    const QFont& font = g_globalFont.GetNormalFont();
    dc->setFont(font);
    const int fontHeight = QFontMetrics(font).height();
    const int n = count();
    RECT r{};
    for (int i = 0; i < n; ++i) {
        if (!GetItemRect(i, &r)) continue;
        GradientFillRect(dc, r, m_crTop, m_crBottom);
        if (i == m_nSortColumn) {
            GradientFillRect(dc, r, m_crSortTop, m_crSortBottom);
            // yb is the arrow's base and ya its tip: ascending puts the tip at top + 6 above the
            // base at top + 11, so it points up; descending swaps them.
            const int yb = m_bSortAscending ? r.top + 11 : r.top + 6;
            const int ya = m_bSortAscending ? r.top + 6 : r.top + 11;
            const QPoint arrow[3] = {QPoint(r.right - 10, yb), QPoint(r.right - 4, yb), QPoint(r.right - 7, ya)};
            dc->setPen(Qt::NoPen);
            dc->setBrush(ToQColor(m_crArrow));
            dc->drawPolygon(arrow, 3);
        }
        RECT frame = r;
        // Widens the first frame so that neighbours share a line: for a column 0..100 its right
        // line falls on pixel 100, where column 1 draws its left line. Its own left line falls at
        // -1, outside the viewport.
        if (i == 0) {
            frame.left -= 1;
            frame.right += 1;
        } else if (i != n - 1) {
            frame.right += 2;
        }
        frame.top -= 1;
        frame.bottom += 1;
        dc->setPen(ToQColor(m_crFrame));
        dc->setBrush(Qt::NoBrush);
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence the -
        // 1 on both.
        dc->drawRect(QRect(frame.left, frame.top, frame.right - frame.left - 1, frame.bottom - frame.top - 1));
        if (i < m_astrHeadings.size()) {
            const int height = frame.bottom - frame.top;
            // The box is moved down by a quarter of the spare height, so the text sits a little
            // below the middle: 3 pixels for a height of 26 and a font of 14.
            QRect caption(frame.left + 6 + 1, frame.top + (height - fontHeight) / 4, frame.right - frame.left - 6,
                          height);
            dc->setPen(ToQColor(m_crText));
            dc->drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_astrHeadings[i]);
        }
    }
    // Fills the strip to the right of the last column, which no section covers.
    if (n > 0 && GetItemRect(n - 1, &r) && r.right < viewport()->width()) {
        GradientFillRect(dc, RECT{r.right, r.top, viewport()->width(), r.bottom}, RGB(225, 225, 225),
                         RGB(255, 255, 255));
    }
}
