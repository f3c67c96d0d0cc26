#pragma once

// An edit box for non-negative numbers: only digits (and, when allowed, one decimal point) can be typed,
// the value can be kept inside a range while it is typed, and the number is tidied when the box loses the
// focus (no leading zeros, no trailing zeros after the point, no dangling point). The keyboard's copy, cut,
// paste and select-all do nothing; the context menu still pastes. UI thread only.

#include <QLineEdit>

#include "platform/WinTypes.h"

class CNumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CNumEdit(QWidget* parent = nullptr);

    BOOL m_bAllowDecimal = FALSE;
    float m_fMin = 0.0f;
    float m_fMax = 0.0f;  // the range is in force while m_fMin < m_fMax
    QString m_strLast;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void OnTextChanged();
};

namespace controls {

// The text without its leading '0's; a text of zeros only stays whole.
QString StripLeadingZeros(const QString& text);
// The tidied number of a non-empty text: 007 -> 7, 12.340 -> 12.34, 100.00 -> 100, .5 -> 0.5, "." -> 0.
QString TidyNumber(const QString& text);
// Whether a typed character goes in: digits always, a point only when allowed and the text has none (or
// the one it has is selected and would be replaced).
bool NumEditAccepts(QChar c, bool allowDecimal, const QString& text, const QString& selected);

}  // namespace controls
