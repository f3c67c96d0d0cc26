#include "automation/MenuLog.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QTimer>
#include <QWidget>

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
    if (type != QEvent::Show && type != QEvent::Hide) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || !widget->isWindow() || widget->windowType() == Qt::ToolTip) return false;
    auto* menu = qobject_cast<QMenu*>(widget);
    if (type == QEvent::Show && menu != nullptr && !m_open) {
        // A menu shown while none is open begins an opening; those shown from it are its sub-menus.
        ++m_opened;
        if (m_menu != nullptr) disconnect(m_menu, &QMenu::triggered, this, &CMenuLog::OnTriggered);
        m_menu = menu;
        m_name = NameOf(menu);
        m_open = true;
        m_chosen = false;
        m_command = 0;
        m_meanwhile.clear();
        connect(menu, &QMenu::triggered, this, &CMenuLog::OnTriggered, Qt::UniqueConnection);
    } else if (type == QEvent::Hide && menu != nullptr && menu == m_menu) {
        // Still heard: the choice is told after the menu hid. A window that shows closes the open menus before it
        // is shown: what shows before the next turn of the event loop is what took the menu away.
        m_open = false;
        m_closing = true;
        QTimer::singleShot(0, this, [this] { m_closing = false; });
    } else if (menu == nullptr && (m_open || m_closing) && type == QEvent::Show) {
        const QString name = NameOf(widget);
        if (!m_meanwhile.contains(name)) m_meanwhile << name;
    }
    return false;
}

void CMenuLog::OnTriggered(QAction* action) {
    if (sender() != m_menu) return;
    m_chosen = true;
    m_command = action->data().toInt();
}

}  // namespace shell
