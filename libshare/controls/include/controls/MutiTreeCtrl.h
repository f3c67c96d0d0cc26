#pragma once

// The lighter check-box tree (alarm shields, devices for a parameter set): three-state boxes kept
// consistent as in CDGTreeCtrl, except that a change running down gives the first child of each level a box
// even when it had none; one message after every SetCheckState (0: not sent). It consumes its own NM_CLICK
// and TVN_KEYDOWN; right clicks and drags reach the parent as the tree control's notifications. UI thread
// only.

#include "controls/TreeCtrl.h"

class CMutiTreeCtrl : public CTreeCtrl {
    Q_OBJECT
public:
    explicit CMutiTreeCtrl(QWidget* parent = nullptr);
    ~CMutiTreeCtrl() override;

    // As CDGTreeCtrl::SetCheckState; m_uMsgChanged (0, 0) goes to the parent at the end, whatever the index.
    BOOL SetCheckState(HTREEITEM item, UINT state, UINT stateMask, BOOL withChildren);
    BOOL IsItemChecked(HTREEITEM item) const;

    UINT m_uHitFlags = 0;
    UINT m_uMsgChanged = 0;

protected:
    bool ReflectNotify(NMHDR& hdr, LRESULT* result) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
