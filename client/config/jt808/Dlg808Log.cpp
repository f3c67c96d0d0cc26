/*
 * Shows the log text in a read-only box. Each message is appended to the log object, which holds
 * the full text, and the box is then refilled from it.
 */
#include "Dlg808Log.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "foundation/Language.h"
#include "platform/ui/DlgItem.h"

CDlg808Log::CDlg808Log(QWidget* parent)
    : QWidget(parent), m_log([](uint32_t id) { return CLanguage::Text(id); }), m_edit(new QPlainTextEdit(this)) {
    platform::ui::SetDlgCtrlID(m_edit, kEditId);
    m_edit->setReadOnly(true);
    m_edit->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; color: black; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
}

void CDlg808Log::OnLogMessage(uint message, int navId, int success) {
    // The time is that of handling, not of posting, so queued messages carry the moment they
    // arrive here.
    m_log.Append(message, navId, success, QTime::currentTime());
    // The box shows "\r\n" line ends as single breaks.
    m_edit->setPlainText(QString(m_log.Text()).remove(u'\r'));
    // Refilling puts the cursor back at the start; this scrolls to the newest line.
    m_edit->moveCursor(QTextCursor::End);
}

QString CDlg808Log::Text() const {
    return m_log.Text();
}
