#include "app/TestControlInput.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include "controls/DGTreeCtrl.h"
#include "devtree/DevCtrlMgr.h"
#include "frame/KestovaDlg.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "panes/DlgPaneDev.h"
#include "platform/ui/DlgItem.h"
#include "services/MenuManager.h"

namespace shell {

namespace {

// A press and a release (and for a double click the second press as a double click) at the point, posted.
void PostClick(QWidget* target, QPoint at, Qt::MouseButton button, bool twice) {
    QPointer<QWidget> guard(target);
    QTimer::singleShot(0, target, [guard, at, button, twice] {
        const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
            if (!guard) return;
            QMouseEvent event(type, at, guard->mapToGlobal(at), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(guard, &event);
        };
        send(QEvent::MouseButtonPress, button);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
        if (!twice) return;
        send(QEvent::MouseButtonDblClick, button);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
    });
}

QMenu* OpenMenu() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QString TreeClick(const QStringList& words) {
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    CDlgPaneDev* pane = main != nullptr ? main->GetPaneDev() : nullptr;
    const QString kind = words.value(1);
    if (pane == nullptr) return QStringLiteral("error no device tree");
    if (kind != QLatin1String("right") && kind != QLatin1String("left") && kind != QLatin1String("double"))
        return QStringLiteral("error usage: treeclick right|left|double <channel|-1> root|<vehicle IDNO>");
    CDGTreeCtrl* tree = pane->GetTree();
    const QString target = words.mid(3).join(u' ');
    const HTREEITEM item = FindTreeItem(*tree, target, words.value(2).toInt());
    if (item == nullptr) return QStringLiteral("error no item ") + target;
    tree->EnsureVisible(item);
    RECT label{};
    if (!tree->GetItemRect(item, &label, TRUE)) return QStringLiteral("error item not shown ") + target;
    const QPoint at((label.left + label.right) / 2, (label.top + label.bottom) / 2);
    PostClick(tree->viewport(), at, kind == QLatin1String("right") ? Qt::RightButton : Qt::LeftButton,
              kind == QLatin1String("double"));
    return QStringLiteral("ok");
}

QString MenuEntries(const QMenu& menu) {
    QStringList entries;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator() || !action->isVisible()) continue;
        if (action->menu() != nullptr)
            entries << action->text() + u'>';
        else
            entries << QStringLiteral("%1:%2").arg(CMenuManager::CommandOf(action)).arg(action->text());
    }
    return QStringLiteral("ok ") + entries.join(u'|');
}

QString MenuClick(const QStringList& words) {
    QMenu* menu = OpenMenu();
    if (menu == nullptr) return QStringLiteral("error no menu");
    const int id = words.value(1).toInt();
    for (QAction* action : menu->actions()) {
        if (action->menu() != nullptr || action->isSeparator() || CMenuManager::CommandOf(action) != id) continue;
        const QRect place = menu->actionGeometry(action);
        if (!place.isValid()) return QStringLiteral("error entry not shown");
        PostClick(menu, place.center(), Qt::LeftButton, false);
        return QStringLiteral("ok");
    }
    return QStringLiteral("error no entry ") + words.value(1);
}

QString Rows(QWidget* window, const QStringList& words) {
    if (window == nullptr) return QStringLiteral("error no window ") + words.value(1);
    auto* list = qobject_cast<QAbstractItemView*>(platform::ui::GetDlgItem(window, words.value(2).toInt()));
    if (list == nullptr || list->model() == nullptr) return QStringLiteral("error not a list");
    const QAbstractItemModel& model = *list->model();
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c) cells << model.index(r, c).data().toString();
        rows << cells.join(u',');
    }
    return QStringLiteral("ok %1 %2").arg(model.rowCount()).arg(rows.join(u'|'));
}

}  // namespace

HTREEITEM FindTreeItem(CDGTreeCtrl& tree, const QString& target, int channel) {
    if (target == QLatin1String("root")) return tree.GetRootItem();
    const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(target.toStdString());
    HTREEITEM item = vehicle ? g_DevCtrlMgr.FindVehicleItem(&tree, vehicle->GetId()) : nullptr;
    if (item == nullptr || channel < 0) return item;
    for (HTREEITEM child = tree.GetChildItem(item); child != nullptr; child = tree.GetNextSiblingItem(child), --channel)
        if (channel == 0) return child;
    return nullptr;
}

QString RunInputCommand(const QStringList& words, QWidget* window) {
    const QString verb = words.value(0);
    if (verb == QLatin1String("treeclick")) return TreeClick(words);
    if (verb == QLatin1String("popup")) {
        const QMenu* menu = OpenMenu();
        return menu != nullptr ? MenuEntries(*menu) : QStringLiteral("error no menu");
    }
    if (verb == QLatin1String("popupclick")) return MenuClick(words);
    if (verb == QLatin1String("rows")) return Rows(window, words);
    return QStringLiteral("error unknown command ") + verb;
}

}  // namespace shell
