#pragma once

// The edit box an edit list opens over one cell. It shows the cell's text all selected, grows (never
// shrinks) as the text gets wider, up to the list's right edge; Enter and Escape give the focus back to
// the list, and losing the focus ends the edit: the list gets LVN_ENDLABELEDIT with the text (none after
// Escape). Enter, Escape, Delete and Ctrl keys stay with the box while it is open. It deletes itself.

#include <QLineEdit>

#include "platform/WinTypes.h"

class CEditList;

class CEditItem : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kControlId = 0x1234;

    CEditItem(CEditList* list, int nItem, int nSubItem, const QString& initText);
    ~CEditItem() override;

    int m_nItem;
    int m_nSubItem;
    QString m_strInitText;
    BOOL m_bCancelled = FALSE;

    // Forgets the list (which is going away): the end of the edit then tells nobody.
    void Detach() { m_list = nullptr; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Grow();

    CEditList* m_list;
    bool m_ended = false;
};
