#pragma once

// The in-place edit box of the multi-column list: shows the cell's text all selected and sends the list
// exactly one message: WM_XEDIT_KILL_FOCUS to take the text (Enter, or the focus went elsewhere) or
// WM_XEDIT_VK_ESCAPE to cancel. With the range check on, a text that is not all digits or whose number lies
// outside the range is refused with a message tip (language text 81013) and cleared, whichever way the edit
// ends. UI thread only.

#include <QLineEdit>
#include <QPointer>

#include "platform/WinTypes.h"

class CXEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kControlId = 99;

    // Made in the cell area of list (its viewport), which gets the messages.
    CXEdit(QWidget* list, const QString& initialText);

    void SetRange(int minimum, int maximum, BOOL check);
    // Sends message to the list (once: later messages are dropped).
    void SendToList(UINT message);
    static BOOL IsAllDigits(const QString& text);
    // Runs the range check once per edit (tips, and a refused text cleared).
    void CheckRange();

    QString m_strInitText;
    BOOL m_bMessageSent = FALSE;
    int m_nMax = 0;
    int m_nMin = 0;
    BOOL m_bRangeCheck = FALSE;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> m_list;
    bool m_rangeChecked = false;
};
