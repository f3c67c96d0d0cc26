#include "automation/MenuLog.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace shell {

namespace {

QString NameOf(const QWidget* widget) {
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

}  // namespace

CMenuLog::CMenuLog(QObject* parent) : QObject(parent) {
    qApp->installEventFilter(this);
}

CMenuLog::~CMenuLog() {
    qApp->removeEventFilter(this);
}

QString CMenuLog::Answer() const {
    if (m_opened == 0) return QStringLiteral("ok 0");
    QString state;
    if (m_chosen) {
        state = QStringLiteral("chose %1").arg(m_command);
    } else if (m_open) {
        state = QStringLiteral("open");
    } else {
        state = QStringLiteral("closed");
        if (!m_meanwhile.isEmpty()) state += u' ' + m_meanwhile.join(u',');
    }
    return QStringLiteral("ok %1 %2 %3").arg(m_opened).arg(m_name, state);
}

bool CMenuLog::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonRelease) {
        // Seen before the menu takes it: the entry's own slots may open a window (and run its loop) before any
        // other hears of the choice.
        auto* menu = qobject_cast<QMenu*>(watched);
        if (menu != nullptr && m_open && std::find(m_menus.begin(), m_menus.end(), menu) != m_menus.end()) {
            QAction* action = menu->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (action != nullptr && action == menu->activeAction()) Chose(action);
        }
        return false;
    }
    if (type != QEvent::Show && type != QEvent::Hide) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || !widget->isWindow() || widget->windowType() == Qt::ToolTip) return false;
    auto* menu = qobject_cast<QMenu*>(widget);
    if (type == QEvent::Show && menu != nullptr) {
        // A menu shown while none is open begins an opening; those shown from it are its sub-menus.
        if (!m_open) {
            ++m_opened;
            m_menus.clear();
            m_name = NameOf(menu);
            m_open = true;
            m_chosen = false;
            m_command = 0;
            m_meanwhile.clear();
        }
        m_menus.emplace_back(menu);
        // The entries' own signal, for a choice by keyboard.
        for (QAction* action : menu->actions())
            connect(action, &QAction::triggered, this, &CMenuLog::OnTriggered, Qt::UniqueConnection);
    } else if (type == QEvent::Hide && menu != nullptr && !m_menus.empty() && menu == m_menus.front()) {
        // The choice is told after the menu hid. A window that shows closes the open menus before it is shown:
        // what shows before the next turn of the event loop is what took the menu away.
        m_open = false;
        m_closing = true;
        QTimer::singleShot(0, this, [this] { m_closing = false; });
    } else if (menu == nullptr && (m_open || m_closing) && type == QEvent::Show) {
        const QString name = NameOf(widget);
        if (!m_meanwhile.contains(name)) m_meanwhile << name;
    }
    return false;
}

void CMenuLog::OnTriggered() {
    auto* action = qobject_cast<QAction*>(sender());
    if (action == nullptr || !(m_open || m_closing)) return;
    const bool ofThisOpening = std::any_of(m_menus.begin(), m_menus.end(), [action](const QPointer<QMenu>& menu) {
        return menu != nullptr && menu->actions().contains(action);
    });
    if (ofThisOpening) Chose(action);
}

void CMenuLog::Chose(const QAction* action) {
    if (!action->isEnabled() || action->isSeparator() || action->menu() != nullptr) return;
    m_chosen = true;
    m_command = action->data().toInt();
}

}  // namespace shell
