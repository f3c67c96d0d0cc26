/*
 * A line edit for numbers, with an optional decimal point and an optional range. Key presses are
 * filtered first and the text before the key is remembered in m_strLast; the change handler then
 * returns to that text if the new value is out of range. Leaving the field rewrites the number in
 * its tidy form.
 */
#include "controls/NumEdit.h"

#include <QKeyEvent>

#include "controls/StatusListRules.h"

namespace controls {

QString StripLeadingZeros(const QString& text) {
    qsizetype at = 0;
    while (at < text.size() && text[at] == u'0') ++at;
    // Text made of zeros alone is kept, so a 0 can be typed. "007" becomes "7" and "0.5" becomes
    // ".5", whose zero TidyNumber puts back later.
    return at == text.size() ? text : text.mid(at);
}

// "00120.500" becomes "120.5", "5.00" becomes "5" and ".50" becomes "0.5".
QString TidyNumber(const QString& text) {
    qsizetype at = 0;
    while (at < text.size() && text[at] == u'0') ++at;
    if (at == text.size()) return QStringLiteral("0");
    QString tidy = text.mid(at);
    if (tidy.contains(u'.')) {
        while (tidy.endsWith(u'0')) tidy.chop(1);
        if (tidy.endsWith(u'.')) tidy.chop(1);
    }
    if (tidy.isEmpty() || tidy.startsWith(u'.')) tidy.prepend(u'0');
    return tidy;
}

bool NumEditAccepts(QChar c, bool allowDecimal, const QString& text, const QString& selected) {
    if (c >= u'0' && c <= u'9') return true;
    // A second point is accepted if the selection about to be replaced contains the first one.
    return c == u'.' && allowDecimal && (!text.contains(u'.') || selected.contains(u'.'));
}

}  // namespace controls

CNumEdit::CNumEdit(QWidget* parent) : QLineEdit(parent) {
    setContextMenuPolicy(Qt::DefaultContextMenu);
    connect(this, &QLineEdit::textChanged, this, [this] { OnTextChanged(); });
}

void CNumEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    if (typed.isEmpty()) {
        // Keys without a character (moves, Delete) keep the edit box's own handling.
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Must be taken before the base class changes the text, or there would be nothing to go back
    // to.
    m_strLast = text();
    const QChar c = typed.front();
    if (c == u'\b' || controls::NumEditAccepts(c, m_bAllowDecimal != FALSE, text(), selectedText())) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Everything else is dropped, the control characters of the keyboard shortcuts included.
    event->accept();
}

void CNumEdit::OnTextChanged() {
    // Unless the minimum is below the maximum there is no range, and the leading zeros are left
    // alone too.
    if (!(m_fMin < m_fMax)) return;
    const QString stripped = controls::StripLeadingZeros(text());
    const double value = controls::LeadingNumber(stripped);
    const QString next = value > m_fMax || value < m_fMin ? m_strLast : stripped;
    // setText raises textChanged again; the comparison ends that loop once the text has settled.
    if (next != text()) setText(next);
}

void CNumEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    m_strLast = text();
    if (text().isEmpty()) return;
    const QString tidy = controls::TidyNumber(text());
    selectAll();
    // Inserting over the selection keeps the undo history, which setText would clear.
    insert(tidy);
}
