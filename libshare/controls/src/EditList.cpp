/*
 * List control whose cells can be edited in place. A click asks the parent through
 * m_uMsgEditQuery, and a non-zero answer opens a CEditItem over the cell. The notice that ends the
 * edit leads to OnEndLabelEdit, which asks the parent through m_uMsgEditResult for the text to
 * store. The Delete key removes the marked row.
 */
#include "controls/EditList.h"

#include <QScrollBar>

#include "controls/EditItem.h"
#include "platform/ui/DlgItem.h"

CEditList::CEditList(QWidget* parent) : CListCtrl(parent) {
    ModifyStyle(0, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS);
}

CEditList::~CEditList() {
    // The box is a child of the viewport; it is deleted here while the list is still whole.
    if (m_edit) {
        m_edit->Detach();
        delete m_edit;
    }
}

BOOL CEditList::Create(DWORD style, const QRect& rect, QWidget* parent, UINT id) {
    if (parent == nullptr) return FALSE;
    setParent(parent);
    setGeometry(rect);
    platform::ui::SetDlgCtrlID(this, static_cast<int>(id));
    ModifyStyle(0, style | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_CHECKBOXES);
    show();
    return TRUE;
}

CEditItem* CEditList::EditSubItem(int nItem, int nSubItem) {
    // The row is scrolled into view before its rectangle is read, since scrolling would move it.
    if (!EnsureVisible(nItem, TRUE) || nSubItem < 0 || nSubItem >= GetColumnCount()) return nullptr;
    RECT r{};
    GetSubItemRect(nItem, nSubItem, LVIR_BOUNDS, &r);
    const int clientRight = viewport()->width();
    if (r.left < 0 || r.left > clientRight) {
        const int before = horizontalScrollBar()->value();
        Scroll(QSize(r.left, 0));
        // The scroll bar may stop short of the distance asked for, so the real change counts: left
        // 500 with a bar that moves 300 gives 200.
        r.left -= horizontalScrollBar()->value() - before;
    }
    r.right = std::min(r.left + GetColumnWidth(nSubItem), clientRight);
    LVCOLUMN column;
    column.mask = LVCF_FMT;
    GetColumn(nSubItem, &column);
    const int justify = column.fmt & LVCFMT_JUSTIFYMASK;
    const Qt::Alignment align = justify == LVCFMT_LEFT    ? Qt::AlignLeft
                                : justify == LVCFMT_RIGHT ? Qt::AlignRight
                                                          : Qt::AlignHCenter;
    auto* edit = new CEditItem(this, nItem, nSubItem, GetItemText(nItem, nSubItem));
    edit->setAlignment(align | Qt::AlignVCenter);
    edit->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    edit->show();
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    m_edit = edit;
    return edit;
}

bool CEditList::ReflectNotify(NMHDR& hdr, LRESULT* result) {
    *result = 0;
    switch (hdr.code) {
        case NM_CLICK: {
            const auto& click = reinterpret_cast<const NMITEMACTIVATE&>(hdr);
            // If an open edit box holds the focus, this ends that edit, and its notice goes out
            // before the parent is asked about the new cell.
            if (!hasFocus()) setFocus(Qt::MouseFocusReason);
            const LRESULT answer =
                controls::SendToParent(this, m_uMsgEditQuery, static_cast<WPARAM>(click.iItem), click.iSubItem);
            if (answer != 0) EditSubItem(click.iItem, click.iSubItem);
            return true;
        }
        case LVN_KEYDOWN:
            if (reinterpret_cast<const NMLVKEYDOWN&>(hdr).wVKey == VK_DELETE && GetSelectionMark() != -1)
                DeleteItem(GetSelectionMark());
            return true;
        case LVN_ENDLABELEDIT:
            OnEndLabelEdit(reinterpret_cast<const NMLVDISPINFO&>(hdr));
            return true;
        default:
            return false;
    }
}

void CEditList::OnEndLabelEdit(const NMLVDISPINFO& info) {
    // A null text means the edit was cancelled, so the cell keeps its text and the parent is not
    // asked.
    if (info.item.iItem == -1 || info.item.pszText == nullptr) return;
    // The parent gets a copy, so what it writes there cannot change which cell is set below. Only
    // the text it puts in stored is used.
    LVITEM item = info.item;
    QString stored;
    const LRESULT answer = controls::SendToParent(this, m_uMsgEditResult, reinterpret_cast<WPARAM>(&item),
                                                  reinterpret_cast<LPARAM>(&stored));
    if (answer != 0) SetItemText(info.item.iItem, info.item.iSubItem, stored);
}
