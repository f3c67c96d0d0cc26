/*
 * Edit box laid over one cell of a CEditList. Enter and Escape both end the edit by giving the
 * focus to the list, and the loss of focus then sends the list an LVN_ENDLABELEDIT notice. Escape
 * also sets m_bCancelled, which makes the notice carry a null text. The box hides and deletes
 * itself when the edit ends.
 */
#include "controls/EditItem.h"

#include <QKeyEvent>

#include "controls/EditList.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/Window.h"

CEditItem::CEditItem(CEditList* list, int nItem, int nSubItem, const QString& initText)
    : QLineEdit(list->viewport()), m_nItem(nItem), m_nSubItem(nSubItem), m_strInitText(initText), m_list(list) {
    platform::ui::SetDlgCtrlID(this, kControlId);
    setFont(list->font());
    setText(m_strInitText);
    connect(this, &QLineEdit::textEdited, this, [this] { Grow(); });
}

CEditItem::~CEditItem() = default;

bool CEditItem::event(QEvent* event) {
    // The keys that end the edit, Delete and the Ctrl keys belong to the box, not to the window's shortcuts.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape ||
            key->key() == Qt::Key_Delete || (key->modifiers() & Qt::ControlModifier)) {
            // An accepted override makes Qt deliver the key as a normal key press instead of
            // running a shortcut.
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CEditItem::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            m_bCancelled = TRUE;
            [[fallthrough]];
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->accept();
            if (m_list != nullptr) m_list->setFocus(Qt::OtherFocusReason);
            return;
        default:
            QLineEdit::keyPressEvent(event);
            event->accept();
    }
}

void CEditItem::Grow() {
    if (m_list == nullptr) return;
    const int needed = fontMetrics().horizontalAdvance(text()) + 5;
    QRect r = geometry();
    if (needed > r.width()) {
        // setRight takes the last pixel inside, hence the -1: left 40 and needed 100 give right
        // 139, but 119 in a viewport 120 wide.
        r.setRight(std::min(r.left() + needed, m_list->viewport()->width()) - 1);
        setGeometry(r);
    }
}

void CEditItem::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (m_ended || m_list == nullptr) return;
    // Set first, so losing focus again before the deletion sends no second notice.
    m_ended = true;
    QString current = text();
    NMLVDISPINFO info;
    info.hdr.hwndFrom = platform::ui::HwndOf(m_list);
    info.hdr.idFrom = kControlId;
    info.hdr.code = LVN_ENDLABELEDIT;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = m_nItem;
    info.item.iSubItem = m_nSubItem;
    // Points to a local, so the text is valid only during the Notify call below.
    info.item.pszText = m_bCancelled ? nullptr : &current;
    info.item.cchTextMax = static_cast<int>(current.size());
    CEditList* list = m_list;
    hide();
    // Deletion is deferred because this handler is still running on the object.
    deleteLater();
    list->Notify(info.hdr);
}
