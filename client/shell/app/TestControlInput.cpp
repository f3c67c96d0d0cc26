/*
 * Plays mouse input into widgets through Qt's event system, and reads or picks the entries of the
 * open popup menu. PostMouseInput queues the work on the event loop and returns before any event
 * is sent; PickMenuCommand uses it to click the centre of an entry.
 */
#include "app/TestControlInput.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include "app/OperatorInput.h"

namespace shell {

namespace {

void Send(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

}  // namespace

bool PostMouseInput(QWidget* widget, QPoint at, MouseInput input) {
    return PostMouseInput(
        widget, [at]() -> std::optional<QPoint> { return at; }, input);
}

bool PostMouseInput(QWidget* widget, std::function<std::optional<QPoint>()> where, MouseInput input) {
    if (widget == nullptr) return false;
    // The widget is the timer's context, so its deletion cancels the call; the QPointer covers
    // deletion between two events of one input.
    QTimer::singleShot(0, widget, [target = QPointer<QWidget>(widget), where = std::move(where), input] {
        const std::optional<QPoint> point = target ? where() : std::nullopt;
        if (!point) return;
        const QPoint at = *point;
        const Qt::MouseButton button = input == MouseInput::Right ? Qt::RightButton : Qt::LeftButton;
        // A window the input opens may close the widget's window before the last event.
        const auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
            if (target) Send(target, type, at, button, held);
        };
        // A double click follows Qt's own order: press, release, double click in place of the
        // second press, release.
        send(QEvent::MouseButtonPress, button);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
        if (input != MouseInput::Double) return;
        send(QEvent::MouseButtonDblClick, button);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
    });
    return true;
}

QString OpenMenuCommands() {
    QStringList commands;
    if (const QMenu* menu = OpenPopupMenu()) {
        for (const QAction* action : menu->actions())
            if (!action->isSeparator()) commands << QString::number(action->data().toInt());
    }
    return commands.join(u' ');
}

bool PickMenuCommand(int command) {
    QMenu* menu = OpenPopupMenu();
    if (menu == nullptr) return false;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || action->data().toInt() != command) continue;
        // True means the click was posted; the command runs later, from the event loop.
        return PostMouseInput(menu, menu->actionGeometry(action).center(), MouseInput::Left);
    }
    return false;
}

}  // namespace shell
