#pragma once

// The device and vehicle tree: a tree whose items carry three-state check boxes kept consistent between
// parents and children (see TreeCheck.h), which starts drags of its items and tells its parent window of
// clicks, right clicks, drags and check changes through messages whose numbers the parent sets in the
// public members (0: not sent). The messages are sent synchronously to the parent window.
//
// The tree consumes its own NM_CLICK, NM_RCLICK, TVN_BEGINDRAG and TVN_KEYDOWN: the parent relies on the
// messages instead. UI thread only.

#include <QByteArray>

#include "controls/TreeCtrl.h"

class QDrag;

// What the parent fills in on the begin-drag message (lParam points at it, empty at first): the bytes to
// drag, held by value, and the registered clipboard format to offer them under. The drag copies them.
struct TreeDragData {
    QByteArray pData;
    UINT cfFormat = 0;
    int Size() const { return static_cast<int>(pData.size()); }
};

class CDGTreeCtrl : public CTreeCtrl {
    Q_OBJECT
public:
    explicit CDGTreeCtrl(QWidget* parent = nullptr);
    ~CDGTreeCtrl() override;

    // Sets state under mask (index x 0x1000 with mask 0xF000 for a check change). A new index other than 0
    // runs down to the children (with withChildren) and up to the ancestors, then m_uMsgCheckChanged goes
    // to the parent (item, index). Nonzero when the tree holds the item.
    BOOL SetCheckState(HTREEITEM item, UINT state, UINT stateMask, BOOL withChildren);
    BOOL IsItemChecked(HTREEITEM item) const;

    UINT m_uHitFlags = 0;         // hit-test flags of the last left press
    UINT m_uMsgBeginDrag = 0;     // wParam item, lParam TreeDragData*; answer 0 starts the drag
    UINT m_uMsgContextMenu = 0;   // after every right click: (0, 0)
    UINT m_uMsgCheckChanged = 0;  // (item, new index)
    UINT m_uMsgItemClick = 0;     // (item, 1) check box, (item, 0) label, (item or 0, 0) right click

protected:
    bool ReflectNotify(NMHDR& hdr, LRESULT* result) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Runs the platform's drag loop for a drag the parent filled; returns the drop's action.
    virtual Qt::DropAction RunDragLoop(QDrag* drag);

private:
    void OnRClick();
    void OnBeginDrag(HTREEITEM item);
    void SendToOwner(UINT message, WPARAM wParam, LPARAM lParam);
};
