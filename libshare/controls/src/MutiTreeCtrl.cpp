/*
 * A tree with check boxes that are changed by a click on the state icon or by the keyboard. Both
 * the check rules and the notice to the parent go through shared helpers. The flags of the last
 * left press stay in m_uHitFlags, from which ReflectNotify later answers the click notification,
 * so the press has to be handled first.
 */
#include "controls/MutiTreeCtrl.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "controls/TreeCheck.h"

CMutiTreeCtrl::CMutiTreeCtrl(QWidget* parent) : CTreeCtrl(parent) {}

CMutiTreeCtrl::~CMutiTreeCtrl() = default;

BOOL CMutiTreeCtrl::SetCheckState(HTREEITEM item, UINT state, UINT stateMask, BOOL withChildren) {
    int index = 0;
    const BOOL accepted = controls::ApplyCheckState(*this, item, state, stateMask, withChildren, true, &index);
    // The parent is told after the state has been applied, and also when the change was not
    // accepted.
    controls::SendToParent(this, m_uMsgChanged, 0, 0);
    return accepted;
}

BOOL CMutiTreeCtrl::IsItemChecked(HTREEITEM item) const {
    return controls::CheckIndexOf(*Model(), item) == controls::kCheckChecked ? TRUE : FALSE;
}

void CMutiTreeCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const HTREEITEM item = HitTest(event->position().toPoint(), &m_uHitFlags);
        if (m_uHitFlags & TVHT_ONITEMSTATEICON) {
            SetCheckState(item, controls::ToggledCheckState(*Model(), item), TVIS_STATEIMAGEMASK, TRUE);
        }
        // The item is selected even when the press hit its check box.
        if (item != nullptr) SelectItem(item);
    }
    CTreeCtrl::mousePressEvent(event);
}

void CMutiTreeCtrl::keyPressEvent(QKeyEvent* event) {
    if (controls::ToggleOnSpace(*this, event->key())) {
        event->accept();
        return;
    }
    CTreeCtrl::keyPressEvent(event);
}

bool CMutiTreeCtrl::ReflectNotify(NMHDR& hdr, LRESULT* result) {
    if (hdr.code == NM_CLICK) {
        *result = controls::CheckClickResult(m_uHitFlags);
        return true;
    }
    if (hdr.code == TVN_KEYDOWN) {
        *result = 0;
        return true;
    }
    return false;
}
