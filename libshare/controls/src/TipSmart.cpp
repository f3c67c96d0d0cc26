/*
 * Shows tooltips for a dialog's controls by filtering their events. Create registers the buttons
 * with their captions, AddTool adds or changes one control, and eventFilter answers the tooltip
 * request from the shared map.
 */
#include "controls/TipSmart.h"

#include <QAbstractButton>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

CTipSmart::~CTipSmart() = default;

void CTipSmart::Create(QWidget* dialog) {
    m_pDialog = dialog;
    if (dialog == nullptr) return;
    // Only direct children are visited, and each caption is taken as it reads now; a later change
    // needs another AddTool.
    for (QObject* child : dialog->children()) {
        auto* button = qobject_cast<QAbstractButton*>(child);
        if (button != nullptr) AddTool(button, button->text());
    }
}

void CTipSmart::AddTool(QWidget* control, const QString& text) {
    if (control == nullptr) return;
    // The filter and the destroyed handler are set up once per control; a repeated call only
    // replaces the text. The handler removes the entry so that no key outlives its control.
    if (m_tips.find(control) == m_tips.end()) {
        control->installEventFilter(this);
        connect(control, &QObject::destroyed, this, [this](QObject* gone) { m_tips.erase(gone); });
    }
    m_tips[control] = text;
}

QString CTipSmart::TipText(const QWidget* control) const {
    auto it = m_tips.find(control);
    return it == m_tips.end() ? QString() : it->second;
}

bool CTipSmart::HasTool(const QWidget* control) const {
    return m_tips.find(control) != m_tips.end();
}

bool CTipSmart::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto it = m_tips.find(watched);
        if (it != m_tips.end()) {
            auto* help = static_cast<QHelpEvent*>(event);
            if (it->second.isEmpty()) {
                QToolTip::hideText();
            } else {
                QToolTip::showText(help->globalPos(), it->second, static_cast<QWidget*>(watched));
            }
            // Handled even when the text is empty, so the control's own tooltip does not appear.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
