/*
 * Shows a report list whose row text colour follows a status word held in one of its columns, with
 * striped rows, hand-drawn check boxes, cell tooltips and sorting by header click. Ids and
 * statuses have no storage of their own: they are cell texts in the columns named by
 * SetKeyColumns. A header click arrives through ReflectNotify, goes to Click, and then either
 * sorts at once or, between HoldSort and ReleaseSort, is kept for later. A sort numbers the rows
 * if a click or Resort began it, copies the column's texts, moves the header arrow and reorders
 * the model.
 */
#include "controls/XListCtrl.h"

#include <QHelpEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <utility>
#include <vector>

#include "controls/Drawing.h"
#include "controls/GlobalFont.h"
#include "controls/StatusListRules.h"

CXListCtrl::CXListCtrl(QWidget* parent) : CListCtrl(parent), m_ctlHeader(new CSortHeaderCtrl(this)) {
    SetHeaderCtrl(m_ctlHeader);
    // The keys are compared with the text of the status column; a word that is not here, or an
    // empty one, is drawn black.
    m_mapStatusColor = {{QStringLiteral("Normal"), RGB(0, 0, 0)},
                        {QStringLiteral("Offline"), RGB(0, 0, 0)},
                        {QStringLiteral("Online"), RGB(0, 153, 0)},
                        {QStringLiteral("Warning"), RGB(255, 0, 0)},
                        {QStringLiteral("ConfirmedWarning"), RGB(237, 35, 235)}};
    SetRowHeight(kRowHeight);
    setMouseTracking(true);
}

CXListCtrl::~CXListCtrl() = default;

int CXListCtrl::InsertColumn(int nCol, const QString& heading, int format, int width, int nSubItem) {
    // Headings are appended in the order of the calls whatever nCol is, so their places match the
    // column numbers only if columns are inserted from 0 upwards.
    m_ctlHeader->m_astrHeadings.append(heading);
    return CListCtrl::InsertColumn(nCol, heading, format, width, nSubItem);
}

// To be called before ids or statuses are written: texts already in the old columns are not moved.
void CXListCtrl::SetKeyColumns(int idColumn, int statusColumn) {
    m_nIdColumn = idColumn;
    m_nStatusColumn = statusColumn;
}

BOOL CXListCtrl::SetItemId(int nItem, int id) {
    return SetItemText(nItem, m_nIdColumn, QString::number(id));
}

int CXListCtrl::GetItemId(int nItem) const {
    return controls::LeadingInt(GetItemText(nItem, m_nIdColumn));
}

BOOL CXListCtrl::SetItemStatus(int nItem, int status) {
    return SetItemText(nItem, m_nStatusColumn, controls::StatusWord(status));
}

int CXListCtrl::GetItemStatus(int nItem) const {
    return controls::StatusCode(GetItemText(nItem, m_nStatusColumn));
}

// Overwrites the status word: turning the warning off leaves the column empty and does not bring
// the former status back.
BOOL CXListCtrl::SetItemWarning(int nItem, BOOL warning) {
    const BOOL done = SetItemText(nItem, m_nStatusColumn, warning ? QStringLiteral("Warning") : QString());
    // The whole row is redrawn, since the colour of all its cells depends on the status column.
    RedrawItems(nItem, nItem);
    return done;
}

void CXListCtrl::SetStatusColor(const QString& status, COLORREF colour) {
    m_mapStatusColor[status] = colour;
    viewport()->update();
}

void CXListCtrl::SetRowColors(COLORREF even, COLORREF odd) {
    m_crEvenRow = even;
    m_crOddRow = odd;
    viewport()->update();
}

COLORREF CXListCtrl::SetSelectedColor(COLORREF colour) {
    m_crSelected = colour;
    viewport()->update();
    return m_crSelected;
}

void CXListCtrl::SetHeaderTextColor(COLORREF colour) {
    m_ctlHeader->m_crText = colour;
}

void CXListCtrl::SetHeaderColors(COLORREF top, COLORREF bottom) {
    m_ctlHeader->m_crTop = top;
    m_ctlHeader->m_crBottom = bottom;
    m_ctlHeader->viewport()->update();
}

void CXListCtrl::SetHeaderSortColors(COLORREF top, COLORREF bottom) {
    m_ctlHeader->m_crSortTop = top;
    m_ctlHeader->m_crSortBottom = bottom;
    m_ctlHeader->viewport()->update();
}

BOOL CXListCtrl::EnableToolTips(BOOL enable) {
    m_bToolTips = enable;
    if (!enable) QToolTip::hideText();
    return enable;
}

// Replaces the item data of every row with its present index. Click, Resort and ReleaseSort all
// come through here, so a caller cannot keep data of its own there across such a sort.
void CXListCtrl::NumberRows() {
    for (int i = 0; i < GetItemCount(); ++i) SetItemData(i, static_cast<DWORD_PTR>(i));
}

void CXListCtrl::SortColumn(int column, BOOL ascending) {
    // Texts are taken apart once; the comparison reads rows by their place before the sort.
    std::vector<QString> texts;
    texts.reserve(static_cast<size_t>(GetItemCount()));
    // Cut to the same length as DrawCell uses, so rows are ordered by the text the user can see.
    for (int i = 0; i < GetItemCount(); ++i) texts.push_back(GetItemText(i, column).left(kMaxCellChars));
    SortColumn(column, ascending, controls::CStatusSortCells(texts));
}

void CXListCtrl::ShowSortedBy(int column, BOOL ascending) {
    m_nSortColumn = column;
    m_bSortAscending = ascending;
    m_ctlHeader->SetSortArrow(column, ascending);
}

// The cells must be one per row, in the order the rows have now. If the counts differ, say 99
// cells for 100 rows, the arrow is still set but the rows stay where they are.
void CXListCtrl::SortColumn(int column, BOOL ascending, const controls::CStatusSortCells& cells) {
    ShowSortedBy(column, ascending);
    if (cells.Size() != static_cast<size_t>(GetItemCount())) return;
    Model()->SortRows([&](int a, int b) {
        const auto ia = static_cast<size_t>(a);
        const auto ib = static_cast<size_t>(b);
        // Descending swaps the two rows rather than reversing the result, so equal rows count as
        // equal in both directions.
        return ascending ? cells.Compare(ia, ib) : cells.Compare(ib, ia);
    });
}

void CXListCtrl::Resort() {
    NumberRows();
    SortColumn(m_nSortColumn, m_bSortAscending);
}

// Holds back header clicks only: Resort and SortColumn still sort at once.
void CXListCtrl::HoldSort() {
    m_bSortHeld = true;
}

void CXListCtrl::ReleaseSort() {
    m_bSortHeld = false;
    // Taking the column and resetting it to -1 in one step means a second release, or one without
    // a click before it, sorts nothing.
    const int column = std::exchange(m_nHeldSortColumn, -1);
    if (column < 0) return;
    NumberRows();
    SortColumn(column, m_bHeldSortAscending ? TRUE : FALSE);
}

void CXListCtrl::Click(int column) {
    if (!m_bSortable) return;
    if (m_bSortHeld) {
        // A second click while held turns the kept one round, as it would the shown one.
        const bool kept = m_nHeldSortColumn >= 0;
        // The first click while held is judged against the sort on screen, later ones against the
        // kept sort. The arrow does not move until the release.
        m_bHeldSortAscending = controls::ClickSortsAscending(column, kept ? m_nHeldSortColumn : m_nSortColumn,
                                                             kept ? m_bHeldSortAscending : m_bSortAscending != FALSE);
        m_nHeldSortColumn = column;
        return;
    }
    NumberRows();
    SortColumn(column, controls::ClickSortsAscending(column, m_nSortColumn, m_bSortAscending) ? TRUE : FALSE);
}

// A column click is reported as handled even when sorting is off; Click decides whether anything
// happens.
bool CXListCtrl::ReflectNotify(NMHDR& hdr, LRESULT* result) {
    if (hdr.code != LVN_COLUMNCLICK) return false;
    *result = 0;
    Click(reinterpret_cast<NMLISTVIEW&>(hdr).iSubItem);
    return true;
}

COLORREF CXListCtrl::StatusColor(int nItem) const {
    auto it = m_mapStatusColor.find(GetItemText(nItem, m_nStatusColumn));
    return it == m_mapStatusColor.end() ? RGB(0, 0, 0) : it->second;
}

void CXListCtrl::DrawCell(QPainter* painter, int nItem, int nSubItem, const QRect& rect, bool selected) {
    const QColor fill = ToQColor(selected ? m_crSelected : (nItem % 2 == 0 ? m_crEvenRow : m_crOddRow));
    // The first column's fill reaches two pixels further left than its cell, to cover the strip
    // there with the row's colour.
    painter->fillRect(nSubItem == 0 ? rect.adjusted(-2, 0, 0, 0) : rect, fill);
    const QFont& font = g_globalFont.GetNormalFont();
    painter->setFont(font);
    // A quarter of the spare height, applied to top and bottom alike, moves the centred text down:
    // a cell 24 high with a font of 16 gives 2 pixels.
    const int shift = (rect.height() - QFontMetrics(font).height()) / 4;
    const QColor text = ToQColor(StatusColor(nItem));
    const QString value = GetItemText(nItem, nSubItem).left(kMaxCellChars);
    if ((GetExtendedStyle() & LVS_EX_CHECKBOXES) && nSubItem == 0) {
        const int side = rect.height() - 4;
        // Without text the box is centred in the cell, otherwise it stands 6 pixels in. A cell 20
        // high starting at x 0 gives a side of 16 and, with text, a box from x 6 to 21.
        const int left = value.isEmpty() ? rect.left() + rect.width() / 2 - side / 2 - 1 : rect.left() + 6;
        const QRect box(left, rect.top() + 2, side, side);
        painter->fillRect(box, ToQColor(m_crCheckFill));
        painter->setPen(ToQColor(m_crCheckFrame));
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        if (GetCheck(nItem)) {
            painter->setPen(ToQColor(RGB(63, 79, 106)));
            // The tick is made of upright strokes three pixels long: four run down leftwards from
            // x 9 to 6, the next three climb from x 5 to 3. The offsets are fixed and do not grow
            // with the box.
            for (int i = 0; i < 4; ++i)
                painter->drawLine(box.left() + 9 - i, box.top() + 3 + i, box.left() + 9 - i, box.top() + 5 + i);
            for (int i = 0; i < 3; ++i)
                painter->drawLine(box.left() + 5 - i, box.top() + 7 - i, box.left() + 5 - i, box.top() + 9 - i);
        }
        if (!value.isEmpty()) {
            painter->setPen(text);
            // The text begins 8 pixels after the box and ends at the cell's right edge: with the
            // box ending at 21 and the cell at 99 it starts at 30 and is 70 wide.
            painter->drawText(QRect(box.right() + 1 + 8, rect.top(), rect.right() - box.right() - 8, rect.height()),
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, value);
        }
        return;
    }
    painter->setPen(text);
    painter->drawText(rect.adjusted(1 + 3, shift, 1, shift), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      value);
}

void CXListCtrl::paintEvent(QPaintEvent* event) {
    // Below the last row the alternation of the rows goes on to the bottom of the list.
    {
        // Lives in its own block because it must be finished before the base class opens its
        // painter on the same viewport.
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), ToQColor(m_crOddRow));
        const int count = GetItemCount();
        // Starts under the last row, wherever scrolling has put it, or at the top of an empty
        // list. With 5 rows the first filler is row 5 and takes the odd colour.
        int y = count > 0 ? rowViewportPosition(count - 1) + kRowHeight : 0;
        for (int row = count; y < viewport()->height(); y += kRowHeight, ++row)
            painter.fillRect(QRect(0, y, viewport()->width(), kRowHeight),
                             ToQColor(row % 2 == 0 ? m_crEvenRow : m_crOddRow));
    }
    CListCtrl::paintEvent(event);
}

QString CXListCtrl::ToolTipTextAt(QPoint point) const {
    if (!m_bToolTips) return QString();
    LVHITTESTINFO hit;
    hit.pt = POINT{point.x(), point.y()};
    SubItemHitTest(&hit);
    if (hit.iItem < 0 || hit.iSubItem < 0) return QString();
    return GetItemText(hit.iItem, hit.iSubItem);
}

bool CXListCtrl::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return CListCtrl::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = ToolTipTextAt(help->pos());
    LVHITTESTINFO hit;
    hit.pt = POINT{help->pos().x(), help->pos().y()};
    // The hit test is repeated to get the cell's rectangle, which lets Qt drop the tip once the
    // cursor leaves that cell. On a miss the text is empty and the rectangle goes unused.
    SubItemHitTest(&hit);
    RECT cell{};
    GetSubItemRect(hit.iItem, hit.iSubItem, LVIR_BOUNDS, &cell);
    if (text.isEmpty()) {
        QToolTip::hideText();
    } else {
        QToolTip::showText(help->globalPos(), text, viewport(), ToQRect(cell));
    }
    return true;
}

// Works one way: with the flag off the policy is left as it is, not restored. It is applied again
// after each resize and move, once the base class has done its part.
void CXListCtrl::ApplyHideHScroll() {
    if (m_bHideHScroll) setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void CXListCtrl::resizeEvent(QResizeEvent* event) {
    CListCtrl::resizeEvent(event);
    ApplyHideHScroll();
}

void CXListCtrl::moveEvent(QMoveEvent* event) {
    CListCtrl::moveEvent(event);
    ApplyHideHScroll();
}
