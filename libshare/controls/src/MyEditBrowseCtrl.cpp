/*
 * A line edit with a "..." button inside its right edge that opens a file dialog. The filter,
 * stored with bars between its parts, is converted to Qt's form for the dialog, and the chosen
 * path becomes the text before the parent is notified.
 */
#include "controls/MyEditBrowseCtrl.h"

#include <QFileDialog>
#include <QStyle>
#include <QToolButton>

#include "platform/WindowHooks.h"
#include "platform/ui/Window.h"

namespace controls {

// Takes pairs of name and patterns: "Text (*.txt)|*.txt|All|*.*||" becomes "Text (*.txt);;All
// (*.*)". A name that already ends with its patterns in brackets is not given them twice.
QString QtFileFilter(const QString& barFilter) {
    const QStringList parts = barFilter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString name = parts[i].trimmed();
        const QString patterns = QString(parts[i + 1]).replace(u';', u' ').trimmed();
        // The closing double bar splits into an empty pair, which ends the list.
        if (name.isEmpty() && patterns.isEmpty()) break;
        filters << (name.endsWith(QStringLiteral("(") + patterns + QStringLiteral(")"))
                        ? name
                        : QStringLiteral("%1 (%2)").arg(name, patterns));
    }
    return filters.join(QStringLiteral(";;"));
}

}  // namespace controls

CMyEditBrowseCtrl::CMyEditBrowseCtrl(QWidget* parent) : QLineEdit(parent), m_button(new QToolButton(this)) {
    m_button->setText(QStringLiteral("..."));
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setFocusPolicy(Qt::NoFocus);
    connect(m_button, &QToolButton::clicked, this, [this] { OnBrowse(); });
}

void CMyEditBrowseCtrl::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    const int side = height();
    m_button->setGeometry(width() - side, 0, side, side);
    // The margin keeps typed text from running under the button, and must follow the height
    // because the button is square.
    setTextMargins(0, 0, side, 0);
}

QString CMyEditBrowseCtrl::RunFileDialog(const QString& qtFilter) {
    return QFileDialog::getOpenFileName(window(), QString(), QString(), qtFilter, nullptr, QFileDialog::ReadOnly);
}

void CMyEditBrowseCtrl::OnBrowse() {
    const QString chosen = RunFileDialog(controls::QtFileFilter(m_strFilter));
    // A cancelled dialog returns an empty path; the old text stays and no message goes out.
    if (chosen.isEmpty()) return;
    setText(chosen);
    // The message is posted, so the parent handles it later from its queue, when the new text is
    // already in place.
    if (parentWidget() != nullptr) ::PostMessage(platform::ui::HwndOf(parentWidget()), WM_EDITBROWSE_CHANGED, 0, 0);
}
