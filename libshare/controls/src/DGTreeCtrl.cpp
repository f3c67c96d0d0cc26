/*
 * Turns clicks, keys and drags on a tree with check boxes into messages for the parent window.
 * Changes by press and by SetCheckState share one path, which reports the new state once it is
 * accepted. Hit tests leave their flags in m_uHitFlags, and ReflectNotify later reads them to
 * answer a click notification. A drag starts after the parent has supplied the data for it.
 */
#include "controls/DGTreeCtrl.h"

#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

#include "controls/TreeCheck.h"
#include "platform/ui/RegisteredNames.h"

CDGTreeCtrl::CDGTreeCtrl(QWidget* parent) : CTreeCtrl(parent) {}

CDGTreeCtrl::~CDGTreeCtrl() = default;

void CDGTreeCtrl::SendToOwner(UINT message, WPARAM wParam, LPARAM lParam) {
    controls::SendToParent(this, message, wParam, lParam);
}

BOOL CDGTreeCtrl::SetCheckState(HTREEITEM item, UINT state, UINT stateMask, BOOL withChildren) {
    int index = 0;
    const BOOL accepted = controls::ApplyCheckState(*this, item, state, stateMask, withChildren, false, &index);
    // An accepted call that leaves the item without a check index is not reported, yet the caller
    // still gets TRUE.
    if (accepted && index != controls::kCheckNone)
        SendToOwner(m_uMsgCheckChanged, reinterpret_cast<WPARAM>(item), index);
    return accepted;
}

BOOL CDGTreeCtrl::IsItemChecked(HTREEITEM item) const {
    return controls::CheckIndexOf(*Model(), item) == controls::kCheckChecked ? TRUE : FALSE;
}

void CDGTreeCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const HTREEITEM item = HitTest(event->position().toPoint(), &m_uHitFlags);
        if (m_uHitFlags & TVHT_ONITEMSTATEICON) {
            SetCheckState(item, controls::ToggledCheckState(*Model(), item), TVIS_STATEIMAGEMASK, TRUE);
            // lParam tells the parent where the click fell: 1 for the check box, 0 for the label.
            SendToOwner(m_uMsgItemClick, reinterpret_cast<WPARAM>(item), 1);
        } else if (m_uHitFlags == TVHT_ONITEMLABEL) {
            SendToOwner(m_uMsgItemClick, reinterpret_cast<WPARAM>(item), 0);
        }
    }
    CTreeCtrl::mousePressEvent(event);
}

void CDGTreeCtrl::keyPressEvent(QKeyEvent* event) {
    if (controls::ToggleOnSpace(*this, event->key())) {
        event->accept();
        return;
    }
    CTreeCtrl::keyPressEvent(event);
}

bool CDGTreeCtrl::ReflectNotify(NMHDR& hdr, LRESULT* result) {
    switch (hdr.code) {
        case NM_CLICK:
            *result = controls::CheckClickResult(m_uHitFlags);
            return true;
        case NM_RCLICK:
            OnRClick();
            *result = 0;
            return true;
        case TVN_BEGINDRAG:
            OnBeginDrag(reinterpret_cast<NMTREEVIEW&>(hdr).itemNew.hItem);
            *result = 0;
            return true;
        case TVN_KEYDOWN:
            *result = 0;
            return true;
        default:
            return false;
    }
}

void CDGTreeCtrl::OnRClick() {
    const HTREEITEM item = HitTest(LastMousePoint(), &m_uHitFlags);
    if (item != nullptr) SelectItem(item);
    // A right click on the check box sends no item click, but the context menu message below still
    // goes out. Off any item, wParam is 0 and the selection stays.
    if (!(m_uHitFlags & TVHT_ONITEMSTATEICON)) SendToOwner(m_uMsgItemClick, reinterpret_cast<WPARAM>(item), 0);
    SendToOwner(m_uMsgContextMenu, 0, 0);
}

void CDGTreeCtrl::OnBeginDrag(HTREEITEM item) {
    // A message number of 0 turns dragging off.
    if (m_uMsgBeginDrag == 0) return;
    TreeDragData data;
    const LRESULT answer =
        controls::SendToParent(this, m_uMsgBeginDrag, reinterpret_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&data));
    // Zero is the parent's consent; any other answer drops the drag before a QDrag exists.
    if (answer != 0) return;
    const QString mime = platform::ui::ClipboardFormatMime(data.cfFormat);
    if (mime.isEmpty()) return;
    // The drag runs a nested event loop, in which the tree may be destroyed together with its
    // child drag. The QPointer then turns null, and deleteLater is skipped.
    QPointer<QDrag> drag = new QDrag(this);
    auto* mimeData = new QMimeData;
    mimeData->setData(mime, data.pData);
    drag->setMimeData(mimeData);
    RunDragLoop(drag);
    if (drag) drag->deleteLater();
}

Qt::DropAction CDGTreeCtrl::RunDragLoop(QDrag* drag) {
    return drag->exec(Qt::CopyAction | Qt::MoveAction);
}
