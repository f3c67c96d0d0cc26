/*
 * Shows a table whose cells can hold text, a check box, a drop-down or an edit box, and runs the
 * editing in place. Per-cell state lives in m_records under a key kept in the base list's item
 * data, so it follows its row when other rows come or go. A left press finds the cell and toggles
 * its check box or opens an editor over it. The editor reports back through messages handled here,
 * which either commit the text and tell the parent, or cancel. The edited cell is remembered by
 * row and column and is checked again before text is written.
 */
#include "controls/MultiListCtrl.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include "controls/Drawing.h"
#include "controls/XCombo.h"
#include "controls/XEdit.h"
#include "controls/XHeaderCtrl.h"
#include "platform/WindowHooks.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kMultiTextMargin = 5;
constexpr int kMaxTipChars = 79;

}  // namespace

CMultiListCtrl::CMultiListCtrl(QWidget* parent) : CListCtrl(parent) {
    SetHeaderCtrl(new CXHeaderCtrl(this));
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    // Both combo box messages only start a timer, and the WM_TIMER handler does the closing. The
    // edit box messages close their box at once.
    target->SetHandler(WM_XCOMBOLIST_COMPLETE, [this](WPARAM, LPARAM) -> LRESULT {
        OnComboComplete();
        return 0;
    });
    target->SetHandler(WM_XCOMBOLIST_VK_ESCAPE, [this](WPARAM, LPARAM) -> LRESULT {
        OnComboEscape();
        return 0;
    });
    target->SetHandler(WM_XEDIT_KILL_FOCUS, [this](WPARAM, LPARAM) -> LRESULT {
        OnEditEnd();
        return 0;
    });
    target->SetHandler(WM_XEDIT_VK_ESCAPE, [this](WPARAM, LPARAM) -> LRESULT {
        OnEditEscape();
        return 0;
    });
    target->SetHandler(WM_TIMER, [this](WPARAM id, LPARAM) -> LRESULT {
        if (id == kComboEndTimer) {
            // The timer repeats until it is killed, and one closing is enough.
            platform::ui::MessageTargetOf(this)->KillTimer(kComboEndTimer);
            OnComboEnd();
        }
        return 0;
    });
    // A press on a scroll bar (outside the cells) ends an open edit box as Enter does.
    verticalScrollBar()->installEventFilter(this);
    horizontalScrollBar()->installEventFilter(this);
}

CMultiListCtrl::~CMultiListCtrl() {
    // An editor may still be open when the list goes. It gets the same marks as on a normal end,
    // while the members its messages would reach still exist.
    if (m_combo) m_combo->Detach();
    if (m_edit) m_edit->m_bMessageSent = TRUE;
}

std::vector<ListCellData>* CMultiListCtrl::Records(int nItem) {
    auto it = m_records.find(static_cast<quintptr>(CListCtrl::GetItemData(nItem)));
    // The lookup counts only if the row is in range; a row whose key has no records also gives
    // null.
    return nItem >= 0 && nItem < GetItemCount() && it != m_records.end() ? &it->second : nullptr;
}

const std::vector<ListCellData>* CMultiListCtrl::Records(int nItem) const {
    auto it = m_records.find(static_cast<quintptr>(CListCtrl::GetItemData(nItem)));
    return nItem >= 0 && nItem < GetItemCount() && it != m_records.end() ? &it->second : nullptr;
}

bool CMultiListCtrl::ValidCell(int nItem, int nSubItem) const {
    const auto* records = Records(nItem);
    // Both limits matter: a row gets its records when inserted, so a column added later is inside
    // the column count but has no record in older rows.
    return records != nullptr && nSubItem >= 0 && nSubItem < GetColumnCount() &&
           nSubItem < static_cast<int>(records->size());
}

const ListCellData* CMultiListCtrl::Cell(int nItem, int nSubItem) const {
    return ValidCell(nItem, nSubItem) ? &(*Records(nItem))[static_cast<size_t>(nSubItem)] : nullptr;
}

ListCellData* CMultiListCtrl::MutableCell(int nItem, int nSubItem) {
    return ValidCell(nItem, nSubItem) ? &(*Records(nItem))[static_cast<size_t>(nSubItem)] : nullptr;
}

int CMultiListCtrl::InsertItem(int nItem, const QString& text) {
    return InsertItem(nItem, text, ToColorRef(palette().color(QPalette::Text)),
                      ToColorRef(palette().color(QPalette::Base)));
}

// The given colours apply to column 0 only; the other cells start with the palette's. Returns the
// row actually used, which is the one that receives the key, or a negative value on failure.
int CMultiListCtrl::InsertItem(int nItem, const QString& text, COLORREF textColour, COLORREF backgroundColour) {
    if (nItem < 0) return -1;
    const int at = CListCtrl::InsertItem(nItem, text);
    if (at < 0) return at;
    ListCellData blank;
    blank.crText = ToColorRef(palette().color(QPalette::Text));
    blank.crBackground = ToColorRef(palette().color(QPalette::Base));
    std::vector<ListCellData> records(static_cast<size_t>(GetColumnCount()), blank);
    if (!records.empty()) {
        records[0].crText = textColour;
        records[0].crBackground = backgroundColour;
    }
    const quintptr key = m_nextKey++;
    m_records.emplace(key, std::move(records));
    // The base class's item data holds the key, which is why the caller's own data has to live
    // elsewhere, in the record of column 0.
    CListCtrl::SetItemData(at, key);
    return at;
}

void CMultiListCtrl::FreeRecords(int nItem) {
    m_records.erase(static_cast<quintptr>(CListCtrl::GetItemData(nItem)));
    CListCtrl::SetItemData(nItem, 0);
}

BOOL CMultiListCtrl::DeleteItem(int nItem) {
    if (nItem < 0 || nItem >= GetItemCount()) return FALSE;
    // The records must go first: the key is read from the row, and after the deletion nItem would
    // mean the row that followed.
    FreeRecords(nItem);
    return CListCtrl::DeleteItem(nItem);
}

BOOL CMultiListCtrl::DeleteAllItems() {
    m_records.clear();
    return CListCtrl::DeleteAllItems();
}

BOOL CMultiListCtrl::SetItemText(int nItem, int nSubItem, const QString& text) {
    if (!ValidCell(nItem, nSubItem)) return FALSE;
    CListCtrl::SetItemText(nItem, nSubItem, text);
    UpdateSubItem(nItem, nSubItem);
    return TRUE;
}

QString CMultiListCtrl::GetItemText(int nItem, int nSubItem) const {
    return ValidCell(nItem, nSubItem) ? CListCtrl::GetItemText(nItem, nSubItem) : QString();
}

// A state of -1 means the cell has no check box, 1 draws the tick, and any state from 0 up makes
// the cell react to clicks.
BOOL CMultiListCtrl::SetCheckbox(int nItem, int nSubItem, int state) {
    ListCellData* cell = MutableCell(nItem, nSubItem);
    if (cell == nullptr) return FALSE;
    cell->nCheckedState = state;
    UpdateSubItem(nItem, nSubItem);
    return TRUE;
}

// The result -1 stands both for a cell without a check box and for a cell that doesn't exist.
int CMultiListCtrl::GetCheckbox(int nItem, int nSubItem) const {
    const ListCellData* cell = Cell(nItem, nSubItem);
    return cell != nullptr ? cell->nCheckedState : -1;
}

BOOL CMultiListCtrl::SetComboBox(int nItem, int nSubItem, BOOL enable, QStringList* strings, int dropRows,
                                 int initialSel, BOOL sort) {
    ListCellData* cell = MutableCell(nItem, nSubItem);
    if (cell == nullptr || strings == nullptr) return FALSE;
    // An index out of range falls back to the first string. An empty list is accepted too and
    // leaves the cell text empty.
    if (initialSel < 0 || initialSel >= strings->size()) initialSel = 0;
    cell->bCombo = enable;
    if (enable) {
        // This sorts the caller's own list, and initialSel then counts in the sorted order: for
        // "b", "a" with index 0, the cell shows "a".
        if (sort && !strings->isEmpty()) controls::SortComboStrings(*strings);
        cell->strings = *strings;
        cell->hasStrings = true;
        cell->nDropRows = dropRows;
        cell->nInitialSel = initialSel;
        cell->bSort = sort;
        CListCtrl::SetItemText(nItem, nSubItem, strings->isEmpty() ? QString() : strings->at(initialSel));
    }
    UpdateSubItem(nItem, nSubItem);
    return TRUE;
}

BOOL CMultiListCtrl::SetEdit(int nItem, int nSubItem) {
    ListCellData* cell = MutableCell(nItem, nSubItem);
    if (cell == nullptr) return FALSE;
    cell->bEdit = TRUE;
    UpdateSubItem(nItem, nSubItem);
    return TRUE;
}

// The limits are only stored here. They reach the edit box when StartEditBox creates it, so a box
// already open keeps its old ones.
BOOL CMultiListCtrl::SetEditRange(int nItem, int nSubItem, int minimum, int maximum, BOOL check) {
    ListCellData* cell = MutableCell(nItem, nSubItem);
    if (cell == nullptr) return FALSE;
    cell->nEditMin = minimum;
    cell->nEditMax = maximum;
    cell->bRangeCheck = check;
    return TRUE;
}

BOOL CMultiListCtrl::SetItemToolTipText(int nItem, int nSubItem, const QString& text) {
    ListCellData* cell = MutableCell(nItem, nSubItem);
    if (cell == nullptr) return FALSE;
    cell->strToolTip = text;
    return TRUE;
}

// Hides the base method of the same name, whose value is the key into m_records. Code in this
// class that needs the key must name CListCtrl explicitly.
BOOL CMultiListCtrl::SetItemData(int nItem, DWORD_PTR data) {
    ListCellData* cell = MutableCell(nItem, 0);
    if (cell == nullptr) return FALSE;
    cell->dwItemData = static_cast<DWORD>(data);
    return TRUE;
}

DWORD_PTR CMultiListCtrl::GetItemData(int nItem) const {
    const ListCellData* cell = Cell(nItem, 0);
    return cell != nullptr ? cell->dwItemData : 0;
}

int CMultiListCtrl::GetCurSel() const {
    // The search starts before row 0, so the topmost selected row is returned, or -1 if there is
    // none.
    return GetNextItem(-1, LVNI_SELECTED);
}

BOOL CMultiListCtrl::SetCurSel(int nItem, BOOL ensureVisible) {
    if (nItem < 0 || nItem >= GetItemCount()) return FALSE;
    SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    if (ensureVisible) EnsureVisible(nItem, FALSE);
    return TRUE;
}

void CMultiListCtrl::UpdateSubItem(int nItem, int nSubItem) {
    RECT r{};
    // The margin of 2 pixels also repaints what lies just outside the cell, such as the line above
    // it that the combo box covers.
    if (GetCellRect(nItem, nSubItem, LVIR_BOUNDS, &r)) viewport()->update(ToQRect(r).adjusted(-2, -2, 2, 2));
}

BOOL CMultiListCtrl::GetCellRect(int nItem, int nSubItem, UINT code, RECT* rect) const {
    if (!GetSubItemRect(nItem, nSubItem, code, rect)) return FALSE;
    // For column 0 the list control reports the bounds of the whole row. Column0Rect cuts that
    // down with the help of the other columns' rectangles, so that painting and hit tests don't
    // spill over the neighbours.
    if (nSubItem == 0 && GetColumnCount() > 1) {
        std::vector<QRect> cells;
        for (int c = 0; c < GetColumnCount(); ++c) {
            RECT cell{};
            GetSubItemRect(nItem, c, LVIR_BOUNDS, &cell);
            cells.push_back(ToQRect(cell));
        }
        *rect = ToRECT(controls::Column0Rect(ToQRect(*rect), cells));
    }
    return TRUE;
}

void CMultiListCtrl::SetPaddedColumnWidth(int nCol, int width) {
    SetColumnWidth(nCol, width & 0xFFFF);
    // The width is read back instead of reusing the argument, so the padding is added to what the
    // list really set.
    SetColumnWidth(nCol, GetColumnWidth(nCol) + 2 * CXHeaderCtrl::kSpacing);
}

void CMultiListCtrl::TellParent(UINT message, int nItem, int nSubItem) {
    controls::SendToParent(this, message, static_cast<WPARAM>(nItem), nSubItem);
}

// Paints background first, then either a check box with optional text or plain text. The rectangle
// passed in is ignored in favour of GetCellRect, which mouse presses use too, so the painted and
// the clickable area agree.
void CMultiListCtrl::DrawCell(QPainter* painter, int nItem, int nSubItem, const QRect&, bool selected) {
    const ListCellData* cell = Cell(nItem, nSubItem);
    controls::CellColours colours{palette().color(QPalette::Text), palette().color(QPalette::Base)};
    if (cell != nullptr) colours = {ToQColor(cell->crText), ToQColor(cell->crBackground)};
    const controls::SystemColours system{palette().color(QPalette::Text), palette().color(QPalette::Base),
                                         palette().color(QPalette::Active, QPalette::Highlight),
                                         palette().color(QPalette::Active, QPalette::HighlightedText),
                                         palette().color(QPalette::Button)};
    colours = controls::SelectCellColours(selected, (GetExtendedStyle() & LVS_EX_FULLROWSELECT) != 0, nSubItem,
                                          hasFocus(), (GetStyle() & LVS_SHOWSELALWAYS) != 0, colours, system);
    RECT bounds{};
    GetCellRect(nItem, nSubItem, LVIR_BOUNDS, &bounds);
    const QRect r = ToQRect(bounds);
    painter->fillRect(r, colours.background);
    const QString text = CListCtrl::GetItemText(nItem, nSubItem);
    painter->setFont(font());
    if (cell != nullptr && cell->nCheckedState != -1) {
        const QRect box = controls::CheckBoxRect(r, text.isEmpty());
        painter->fillRect(box, palette().color(QPalette::Base));
        painter->setPen(ToQColor(RGB(51, 102, 153)));
        // A one pixel pen draws the right and bottom lines just beyond the rectangle, so it is
        // made one pixel smaller to stay on the filled box.
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        if (cell->nCheckedState == 1) {
            painter->setPen(ToQColor(RGB(51, 153, 51)));
            for (const QLine& stroke : controls::CheckMarkStrokes(box)) painter->drawLine(stroke);
        }
        if (!text.isEmpty()) {
            painter->setPen(colours.text);
            // QRect::right() is the last column inside the box. A box from 2 with width 13 has
            // right() 14, so the text starts at 19, after a gap of 4 pixels.
            const QRect after(QPoint(box.right() + 1 + 4, r.top()), r.bottomRight());
            painter->drawText(after, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                              painter->fontMetrics().elidedText(text, Qt::ElideRight, after.width()));
        }
        return;
    }
    if (text.isEmpty()) return;
    const QRect inner = r.adjusted(kMultiTextMargin, 0, -kMultiTextMargin, 0);
    painter->setPen(colours.text);
    // Plain text follows the alignment of its header column, while text beside a check box is
    // always left-aligned.
    const int format = GetHeaderCtrl()->ItemFormat(nSubItem);
    painter->drawText(inner, controls::AlignmentOfFormat(format) | Qt::AlignVCenter | Qt::TextSingleLine,
                      painter->fontMetrics().elidedText(text, Qt::ElideRight, inner.width()));
}

void CMultiListCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        CListCtrl::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    UINT flags = 0;
    const int row = HitTest(at, &flags);
    // A press that hits no cell cancels an open combo box and otherwise acts as in the base list.
    auto offCells = [&] {
        if (m_combo) OnComboEscape();
        CListCtrl::mousePressEvent(event);
    };
    if (!(flags & LVHT_ONITEMLABEL) || row < 0) return offCells();
    if (Records(row) == nullptr) return;  // a row without records swallows the click
    int column = -1;
    for (int c = 0; c < GetColumnCount() && column < 0; ++c) {
        RECT r{};
        if (GetCellRect(row, c, LVIR_BOUNDS, &r) && ToQRect(r).contains(at)) column = c;
    }
    if (column < 0) return offCells();
    ListCellData* cell = MutableCell(row, column);
    // A check box wins over an editor: a cell that has both only toggles. The new state is stored
    // before the parent is told, so the parent can read it with GetCheckbox.
    if (cell != nullptr && cell->nCheckedState >= 0) {
        cell->nCheckedState = controls::ToggledCellCheck(cell->nCheckedState);
        UpdateSubItem(row, column);
        TellParent(WM_XLISTCTRL_CHECKBOX_CLICKED, row, column);
        CListCtrl::mousePressEvent(event);
        return;
    }
    // The base class deals with selection and focus first, because the editor opened below takes
    // the focus for itself.
    CListCtrl::mousePressEvent(event);
    if (cell != nullptr && cell->bCombo) {
        StartComboBox(row, column);
    } else if (cell != nullptr && cell->bEdit) {
        StartEditBox(row, column);
    }
}

void CMultiListCtrl::keyPressEvent(QKeyEvent* event) {
    CListCtrl::keyPressEvent(event);
    // After the base list has handled the key, the topmost selected row also gets the focus mark
    // and is scrolled into view.
    const int first = GetCurSel();
    if (first >= 0) SetCurSel(first, TRUE);
}

int CMultiListCtrl::ToolHitTest(QPoint point) const {
    LVHITTESTINFO hit;
    hit.pt = POINT{point.x(), point.y()};
    SubItemHitTest(&hit);
    if (!(hit.flags & LVHT_ONITEMLABEL) || hit.iItem < 0) return -1;
    return controls::CellToolId(hit.iItem, hit.iSubItem);
}

QString CMultiListCtrl::ToolTipTextAt(QPoint point) const {
    LVHITTESTINFO hit;
    hit.pt = POINT{point.x(), point.y()};
    SubItemHitTest(&hit);
    const ListCellData* cell = (hit.flags & LVHT_ONITEMLABEL) ? Cell(hit.iItem, hit.iSubItem) : nullptr;
    // Longer tips are cut to kMaxTipChars characters.
    return cell != nullptr ? cell->strToolTip.left(kMaxTipChars) : QString();
}

bool CMultiListCtrl::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return CListCtrl::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = m_bToolTips ? ToolTipTextAt(help->pos()) : QString();
    // Returning true keeps the base class from showing a tip of its own, and a tip left from
    // another cell is taken down.
    if (text.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    LVHITTESTINFO hit;
    hit.pt = POINT{help->pos().x(), help->pos().y()};
    SubItemHitTest(&hit);
    RECT cell{};
    GetCellRect(hit.iItem, hit.iSubItem, LVIR_BOUNDS, &cell);
    // Given the cell's rectangle, Qt hides the tip once the mouse leaves that cell.
    QToolTip::showText(help->globalPos(), text, viewport(), ToQRect(cell));
    return true;
}

bool CMultiListCtrl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && m_edit &&
        (watched == verticalScrollBar() || watched == horizontalScrollBar())) {
        OnEditEnd();
    }
    // The press is passed on after the edit ends, so the scroll bar still reacts to it.
    return CListCtrl::eventFilter(watched, event);
}

void CMultiListCtrl::StartComboBox(int nItem, int nSubItem) {
    ListCellData* cell = MutableCell(nItem, nSubItem);
    // A column narrower than 5 pixels gets no editor.
    if (cell == nullptr || GetColumnWidth(nSubItem) < 5) return;
    RECT bounds{};
    GetCellRect(nItem, nSubItem, LVIR_BOUNDS, &bounds);
    if (!m_combo) m_combo = new CXCombo(this);
    const QRect place = ToQRect(bounds).adjusted(1, -1, 0, 0);
    // The cell is noted because OnComboEnd runs later, from the timer, and has no other way to
    // know where the choice belongs.
    m_nComboItem = nItem;
    m_nComboSubItem = nSubItem;
    m_combo->Create(CBS_DROPDOWNLIST, place, viewport(), 0);
    QStringList items;
    if (cell->hasStrings) {
        for (const QString& s : cell->strings) {
            if (!s.isEmpty()) {
                m_combo->AddString(s);
                items << s;
            }
        }
    }
    m_combo->SetMaxDropRows(cell->nDropRows);
    const controls::ComboStart start = controls::StartComboSelection(items, cell->hasStrings, cell->nInitialSel,
                                                                     CListCtrl::GetItemText(nItem, nSubItem));
    // The preset selection serves once; -1 marks it as used, so the next opening doesn't apply it
    // again.
    if (start.initialSelUsed) cell->nInitialSel = -1;
    // The cell can change as soon as the box opens, before the user chooses, and the parent is not
    // told of it.
    if (start.cellText != CListCtrl::GetItemText(nItem, nSubItem)) SetItemText(nItem, nSubItem, start.cellText);
    m_combo->SetCurSel(start.index);
    m_strInitialText = m_combo->GetLBText(start.index);
    // A cancel left from an earlier combo box must not discard this one's choice.
    m_comboCancel = false;
    m_combo->show();
    m_combo->setFocus(Qt::OtherFocusReason);
}

void CMultiListCtrl::StartEditBox(int nItem, int nSubItem) {
    ListCellData* cell = MutableCell(nItem, nSubItem);
    if (cell == nullptr || GetColumnWidth(nSubItem) < 5 || !EnsureVisible(nItem, TRUE)) return;
    int offset = 0;
    // The widths of the columns to the left give the cell's distance from the row's start.
    for (int c = 0; c < nSubItem; ++c) offset += GetColumnWidth(c);
    RECT row{};
    GetItemRect(nItem, &row, LVIR_BOUNDS);
    const int clientRight = viewport()->width();
    if (row.left + offset < 0 || row.left + offset > clientRight) {
        const int before = horizontalScrollBar()->value();
        Scroll(QSize(row.left + offset, 0));
        // The scroll bar may stop short of the requested distance, so the row moves by what was
        // really scrolled. With a cell at 300 and a stop at 150, row.left goes from 0 to -150 and
        // the edit box starts at 152.
        row.left -= horizontalScrollBar()->value() - before;
    }
    LVCOLUMN column;
    column.mask = LVCF_FMT;
    GetColumn(nSubItem, &column);
    const int left = row.left + offset + 2;
    // The box leaves 2 pixels free on each side and ends at the viewport's edge. A left of 152 and
    // a width of 100 give 248, cut to 200 in a viewport that wide.
    const int right = std::min(left + GetColumnWidth(nSubItem) - 4, clientRight);
    m_strInitialText = CListCtrl::GetItemText(nItem, nSubItem);
    m_edit = new CXEdit(this, m_strInitialText);
    m_edit->setAlignment(controls::AlignmentOfFormat(column.fmt) | Qt::AlignVCenter);
    m_edit->setGeometry(QRect(QPoint(left, row.top), QPoint(right - 1, row.bottom)));
    m_nEditItem = nItem;
    m_nEditSubItem = nSubItem;
    m_edit->SetRange(cell->nEditMin, cell->nEditMax, cell->bRangeCheck);
    m_edit->show();
    m_edit->setFocus(Qt::OtherFocusReason);
}

// Only asks for the commit. The delay leaves room for a cancel that arrives just after it, and
// OnComboEnd then decides by m_comboCancel.
void CMultiListCtrl::OnComboComplete() {
    platform::ui::MessageTargetOf(this)->SetTimer(kComboEndTimer, kComboEndMs);
}

void CMultiListCtrl::OnComboEscape() {
    // A cancel outweighs a commit asked for in the same moment (the click outside the cells that also took
    // the combo's focus).
    m_comboCancel = true;
    platform::ui::MessageTargetOf(this)->SetTimer(kComboEndTimer, kComboEndMs);
}

void CMultiListCtrl::OnComboEnd() {
    const bool cancel = m_comboCancel;
    m_comboCancel = false;
    // Complete and escape can both ask for the same closing; a late call finds no combo box and
    // leaves.
    if (!m_combo) return;
    CXCombo* combo = m_combo;
    // Cleared before the parent is told and the box hidden, so anything those steps set off
    // already sees the combo box as closed.
    m_combo = nullptr;
    combo->Detach();
    if (!cancel) {
        const int index = combo->GetCurSel();
        if (index >= 0 && ValidCell(m_nComboItem, m_nComboSubItem)) {
            SetItemText(m_nComboItem, m_nComboSubItem, combo->GetLBText(index));
            TellParent(WM_XLISTCTRL_COMBO_SELECTION, m_nComboItem, m_nComboSubItem);
        }
    }
    UpdateSubItem(m_nComboItem, m_nComboSubItem);
    combo->hide();
    // Deletion waits for the event loop, since events of the combo box may still be in progress.
    combo->deleteLater();
}

void CMultiListCtrl::OnEditEnd() {
    if (!m_edit) return;
    QString text;
    {
        CXEdit* edit = m_edit;
        // Hiding the box takes its focus away, which could lead back here. With m_edit already
        // null, such a second call returns at once and the text is committed only once.
        m_edit = nullptr;
        edit->m_bMessageSent = TRUE;
        // The range check guards every way an edit ends, Enter and a scroll-bar press too.
        edit->CheckRange();
        // Read after CheckRange, so that a correction made by the check reaches the cell.
        text = edit->text();
        // An emptied box counts as no change: if the cell held "12" and the user deletes it, "12"
        // is written back. The parent is told all the same.
        if (text.isEmpty()) text = m_strInitialText;
        edit->hide();
        edit->deleteLater();
    }
    // The row may have been deleted while the box was open.
    if (!ValidCell(m_nEditItem, m_nEditSubItem)) return;
    SetItemText(m_nEditItem, m_nEditSubItem, text);
    TellParent(WM_XLISTCTRL_EDIT_END, m_nEditItem, m_nEditSubItem);
}

// Closes the box without the range check and puts back the text the cell had at the start. Unlike
// OnEditEnd, it sends the parent no message.
void CMultiListCtrl::OnEditEscape() {
    if (m_edit) {
        CXEdit* edit = m_edit;
        m_edit = nullptr;
        edit->m_bMessageSent = TRUE;
        edit->hide();
        edit->deleteLater();
    }
    if (ValidCell(m_nEditItem, m_nEditSubItem)) SetItemText(m_nEditItem, m_nEditSubItem, m_strInitialText);
}
