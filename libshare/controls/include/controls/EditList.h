#pragma once

// A report list whose cells are edited in place: a click on a cell asks the parent whether it may be
// edited (m_uMsgEditQuery: wParam row, or -1 off the rows, lParam column; non-zero: edit), an edit box
// (CEditItem) opens over it, and the typed text goes to the parent for acceptance (m_uMsgEditResult:
// wParam LVITEM* with the row, column and text, lParam QString* the parent fills with the text to store;
// non-zero: stored). Escape stores nothing and tells nothing. Delete removes the row at the selection mark.
// Message numbers 0: never edited / edits discarded. UI thread only.

#include <QPointer>

#include "controls/ListCtrl.h"

class CEditItem;

class CEditList : public CListCtrl {
    Q_OBJECT
public:
    explicit CEditList(QWidget* parent = nullptr);
    ~CEditList() override;

    // Makes the list as a window of its own at rect with the control id; such a list shows check boxes.
    // (A list made for a dialog keeps the extended style its owner gives it.)
    BOOL Create(DWORD style, const QRect& rect, QWidget* parent, UINT id);
    // Opens the edit box over the cell; nullptr when the row does not exist.
    CEditItem* EditSubItem(int nItem, int nSubItem);

    UINT m_uMsgEditQuery = 0;
    UINT m_uMsgEditResult = 0;

protected:
    bool ReflectNotify(NMHDR& hdr, LRESULT* result) override;

private:
    friend class CEditItem;
    void OnEndLabelEdit(const NMLVDISPINFO& info);

    QPointer<CEditItem> m_edit;
};
