#include "automation/OperatorInput.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <vector>

#include "controls/TreeCtrl.h"

namespace shell {

namespace {

// A menu opened under the pointer takes a release as a choice only after the pointer moved: a hand moves in
// several steps.
constexpr int kMoveSteps = 8;

bool Blocked(const QWidget* window) {
    const QWidget* modal = QApplication::activeModalWidget();
    return modal != nullptr && window != modal && !modal->isAncestorOf(window);
}

// The top-level window under the point: the modal or active one when it is there, else one shown over another
// (a dialog with a parent), else any.
QWidget* WindowAt(const QPoint& global) {
    std::vector<QWidget*> under;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowType() != Qt::ToolTip && window->frameGeometry().contains(global))
            under.push_back(window);
    }
    for (QWidget* preferred : {QApplication::activeModalWidget(), QApplication::activeWindow()}) {
        if (preferred != nullptr && std::find(under.begin(), under.end(), preferred) != under.end()) return preferred;
    }
    for (QWidget* window : under) {
        if (window->parentWidget() != nullptr) return window;
    }
    return under.empty() ? nullptr : under.front();
}

// The widget that takes the input at the point: the open pop-up menu while one is open, else the deepest widget
// under the point.
QWidget* TargetAt(const QPoint& global) {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    QWidget* window = WindowAt(global);
    if (window == nullptr || Blocked(window)) return nullptr;
    QWidget* child = window->childAt(window->mapFromGlobal(global));
    return child != nullptr ? child : window;
}

void SendMouse(QWidget* target, QEvent::Type type, const QPoint& global, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    const QPointF local = target->mapFromGlobal(QPointF(global));
    const QPointF scene = target->window()->mapFromGlobal(QPointF(global));
    QMouseEvent event(type, local, scene, QPointF(global), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// The widget the pointer is over, for the leave and enter events a move makes.
QPointer<QWidget>& Hovered() {
    static QPointer<QWidget> hovered;
    return hovered;
}

// The pointer went from the hovered widget to target: the widgets it left are told, then those it entered
// (outermost first), as the window system tells them. An open pop-up menu takes the pointer whole.
void UpdateHover(QWidget* target, const QPoint& global) {
    QPointer<QWidget>& hovered = Hovered();
    if (hovered == target) return;
    QWidget* common = hovered;
    while (common != nullptr && target != nullptr && common != target && !common->isAncestorOf(target))
        common = common->parentWidget();
    for (QWidget* w = hovered; w != nullptr && w != common; w = w->parentWidget()) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w, &leave);
        if (w->isWindow()) break;
    }
    std::vector<QWidget*> entered;
    for (QWidget* w = target; w != nullptr && w != common; w = w->isWindow() ? nullptr : w->parentWidget())
        entered.push_back(w);
    hovered = target;
    for (auto it = entered.rbegin(); it != entered.rend(); ++it) {
        const QPointF local = (*it)->mapFromGlobal(QPointF(global));
        QEnterEvent enter(local, (*it)->window()->mapFromGlobal(QPointF(global)), QPointF(global));
        QApplication::sendEvent(*it, &enter);
    }
}

}  // namespace

bool MoveTo(const QPoint& global) {
    const QPoint from = QCursor::pos();
    QWidget* target = nullptr;
    for (int step = 1; step <= kMoveSteps; ++step) {
        const QPoint at = from + (global - from) * step / kMoveSteps;
        target = TargetAt(at);
        UpdateHover(target, at);
        if (target != nullptr) SendMouse(target, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    }
    // Set once, at the end: some platforms (offscreen) make a move of their own from it, which is delivered now,
    // while it is still where the pointer is (a menu that opened on the way closes when the pointer leaves it).
    QCursor::setPos(global);
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    return target != nullptr;
}

namespace {

// The press and release (twice for a double click) of the button at the point, to the target.
void ClickOn(QPointer<QWidget> target, const QPoint& global, Click click) {
    const Qt::MouseButton button = click == Click::kRight ? Qt::RightButton : Qt::LeftButton;
    SendMouse(target, QEvent::MouseButtonPress, global, button, button);
    if (target) SendMouse(target, QEvent::MouseButtonRelease, global, button, Qt::NoButton);
    if (click == Click::kDouble && target) {
        SendMouse(target, QEvent::MouseButtonPress, global, button, button);
        if (target) SendMouse(target, QEvent::MouseButtonDblClick, global, button, button);
        if (target) SendMouse(target, QEvent::MouseButtonRelease, global, button, Qt::NoButton);
    }
}

}  // namespace

bool ClickAt(const QPoint& global, Click click) {
    if (!MoveTo(global)) return false;
    QPointer<QWidget> target = TargetAt(global);
    if (target == nullptr) return false;
    ClickOn(target, global, click);
    return true;
}

void PostClickAt(const QPoint& global, Click click) {
    QTimer::singleShot(0, qApp, [global, click] { ClickAt(global, click); });
}

void PostMenuClickAt(const QPoint& global) {
    QTimer::singleShot(0, qApp, [global] {
        if (OpenPopupMenu() == nullptr) return;
        MoveTo(global);
        // The move runs the events that came meanwhile: the menu may have gone with them.
        QPointer<QWidget> menu = OpenPopupMenu();
        if (menu != nullptr) ClickOn(menu, global, Click::kLeft);
    });
}

void PostClick(QWidget* widget, std::function<std::optional<QPoint>()> where, Click click) {
    QTimer::singleShot(0, qApp, [target = QPointer<QWidget>(widget), where = std::move(where), click] {
        const std::optional<QPoint> at = target ? where() : std::nullopt;
        if (!at) return;
        const QPoint global = target->mapToGlobal(*at);
        SendMouse(target, QEvent::MouseMove, global, Qt::NoButton, Qt::NoButton);
        if (target) ClickOn(target, global, click);
    });
}

void PostClick(QWidget* widget, const QPoint& at, Click click) {
    PostClick(
        widget, [at] { return std::optional<QPoint>(at); }, click);
}

void PressKey(QWidget* window, int key) {
    QWidget* focus = QApplication::focusWidget();
    QPointer<QWidget> target = focus != nullptr && window->isAncestorOf(focus) ? focus : window;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    if (!target) return;
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

QPoint TreeItemPoint(CTreeCtrl* tree, HTREEITEM item) {
    if (tree == nullptr || item == nullptr) return {};
    tree->EnsureVisible(item);
    RECT rect{};
    if (!tree->GetItemRect(item, &rect, TRUE)) return {};
    return tree->viewport()->mapToGlobal(QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
}

std::optional<QPoint> TreeCheckBoxPoint(CTreeCtrl* tree, HTREEITEM item) {
    if (tree == nullptr || item == nullptr) return std::nullopt;
    tree->EnsureVisible(item);
    RECT label{};
    tree->GetItemRect(item, &label, TRUE);
    const int y = (label.top + label.bottom) / 2;
    for (int x = 0; x < label.left; ++x) {
        UINT flags = 0;
        if (tree->HitTest(QPoint(x, y), &flags) == item && (flags & TVHT_ONITEMSTATEICON) != 0) return QPoint(x + 2, y);
    }
    return std::nullopt;
}

QPoint WidgetPoint(const QWidget* widget) {
    return widget->mapToGlobal(widget->rect().center());
}

QPoint MenuEntryPoint(const QMenu* menu, const QAction* action) {
    return menu->mapToGlobal(menu->actionGeometry(const_cast<QAction*>(action)).center());
}

bool ChooseMenuEntry(const std::function<void()>& open, int id) {
    constexpr int kMenuWaitMs = 3000;
    bool chosen = false;
    bool done = false;
    QEventLoop wait;
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QMenu* menu = OpenPopupMenu();
        if (menu == nullptr && clock.elapsed() < kMenuWaitMs) return;
        poll.stop();
        done = true;
        if (menu != nullptr) {
            if (const QAction* entry = MenuEntry(menu, id))
                chosen = ClickAt(MenuEntryPoint(menu, entry), Click::kLeft);
            else
                menu->close();
        }
        wait.quit();
    });
    poll.start(20);
    // A menu with a loop of its own is chosen from inside that loop, before open returns.
    open();
    if (!done) wait.exec();
    return chosen;
}

QMenu* OpenPopupMenu() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QAction* MenuEntry(const QMenu* menu, int id) {
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator() && action->menu() == nullptr && action->data().toInt() == id) return action;
    }
    return nullptr;
}

QAction* SubMenuEntry(const QMenu* menu, const QString& caption) {
    for (QAction* action : menu->actions()) {
        if (action->menu() != nullptr && action->text() == caption) return action;
    }
    return nullptr;
}

}  // namespace shell
