/*
 * Builds tour entries that picture the top bar, its drop-down menus, the device tree's context
 * menus and a password prompt. Each entry pairs a function that opens something and returns the
 * widget to picture, or null when a window, pane or item it needs is absent, with a cleanup. A
 * pop-up menu is a window of its own, so the menu entries open it and let ShowWithPopup paint
 * window and menu into one label. Their cleanups therefore deal with two things, the menu and the
 * label. The tree entries first pick an item, by a depth-first search or a walk along siblings,
 * and select it before the menu is built.
 */
#include "automation/TourMenus.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <functional>
#include <memory>

#include "app/TarnvikApp.h"
#include "automation/Tour.h"
#include "command/DlgSendCtrlSet.h"
#include "controls/DGTreeCtrl.h"
#include "devtree/DevCtrlMgr.h"
#include "frame/DlgTopTag.h"
#include "frame/KestovaDlg.h"
#include "model/DevBase.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "devtree/panes/DlgPaneDev.h"

namespace shell {

QWidget* ShowWithPopup(QWidget* base, QMenu* menu, int minWidth) {
    if (base == nullptr || menu == nullptr) return nullptr;
    // The menu has only just been popped up; the pause lets it settle before both grabs and before
    // its position is read.
    CTour::Wait(150);
    const QPixmap window = base->grab();
    const QPixmap popup = menu->grab();
    // The menu's top left corner in the window's own coordinates. Going through global positions
    // is needed because the menu is not laid out inside the window.
    const QPoint at = menu->mapToGlobal(QPoint(0, 0)) - base->mapToGlobal(QPoint(0, 0));
    // The right edge lies 16 pixels past the menu, but not below minWidth nor beyond the window.
    // With a 1200 wide window, minWidth 640 and a 200 wide menu at x 900, right is 1116 and left
    // is 1116 - 640 = 476. The menu is then drawn at 900 - 476 = 424.
    const int right = std::min(window.width(), std::max(at.x() + popup.width() + 16, minWidth));
    const int left = std::max(0, right - std::max(minWidth, popup.width() + 32));
    const int bottom = std::max(at.y() + popup.height() + 16, std::min(window.height(), base->height()));
    // The height covers the window or the menu plus 16 pixels, whichever reaches lower. A 60 high
    // bar with a 200 high menu at y 50 gives 266.
    QPixmap picture(right - left, std::min(bottom, std::max(window.height(), at.y() + popup.height() + 16)));
    // A new pixmap has undefined content, and below a short bar neither grab covers the full
    // width.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawPixmap(-left, 0, window);
    painter.drawPixmap(at.x() - left, at.y(), popup);
    // Painting must be finished before the pixmap is handed to the label, which shares its data.
    painter.end();
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("TourPicture"));
    label->setPixmap(picture);
    label->resize(picture.size());
    label->show();
    return label;
}

namespace {

CTour::Entry TopMenuEntry(CTarnvikApp* app, const QString& name, int button) {
    return {name,
            [app, button]() -> QWidget* {
                CKestovaDlg* main = app->MainWnd();
                CDlgTopTag* bar = main ? main->GetTopTag() : nullptr;
                if (bar == nullptr) return nullptr;
                // The menu has to be still open when this call returns, as the next line takes it
                // from the bar. If the bar has none, ShowWithPopup turns that into a null result.
                bar->OpenMenu(button);
                return ShowWithPopup(bar, bar->OpenedMenu(), 640);
            },
            150,
            [app](QWidget* picture) {
                // Only closes the menu, while the label, made for this picture alone, is also
                // deleted. The operator may have no menu open by now, hence the checks.
                if (app->MainWnd() && app->MainWnd()->GetTopTag() && app->MainWnd()->GetTopTag()->OpenedMenu())
                    app->MainWnd()->GetTopTag()->OpenedMenu()->close();
                picture->close();
                picture->deleteLater();
            }};
}

// The first vehicle item of the tree (depth first) that the test accepts.
HTREEITEM FindVehicleItem(const CDGTreeCtrl* tree, HTREEITEM item,
                          const std::function<bool(const CVehicleBase&)>& test) {
    // Looks at the item and its following siblings, descending only into items that are not
    // vehicles. A vehicle that fails the test is passed over with its children. A null start item,
    // as in an empty branch, ends the loop at once.
    for (; item != nullptr; item = tree->GetNextSiblingItem(item)) {
        if (CDevCtrlMgr::IsVehicleItem(tree, item)) {
            const auto vehicle = CDevCtrlMgr::VehicleOfItem(tree, item);
            if (vehicle && test(*vehicle)) return item;
        } else if (HTREEITEM found = FindVehicleItem(tree, tree->GetChildItem(item), test)) {
            return found;
        }
    }
    return nullptr;
}

// An online vehicle with a video device, one with the oil feature when there is one (its menu shows the
// device controls).
bool IsControllable(const CVehicleBase& vehicle) {
    const DevicePtr device = vehicle.FindDeviceNotOfKind6();
    return device && device->IsOnline() != 0 && device->HasFeatureBit1();
}

HTREEITEM ControllableVehicleItem(const CDGTreeCtrl* tree) {
    // Two full passes, so the feature outranks the position in the tree: an online vehicle with it
    // wins over an earlier one without it. The second pass runs only when the first finds nothing.
    if (HTREEITEM item = FindVehicleItem(tree, tree->GetRootItem(), IsControllable)) return item;
    return FindVehicleItem(tree, tree->GetRootItem(), [](const CVehicleBase& vehicle) {
        const DevicePtr device = vehicle.FindDeviceNotOfKind6();
        return device && device->IsOnline() != 0;
    });
}

// A vehicle that also has a device of another kind is rejected, even if its kind 6 terminal is
// online.
bool IsOnline808(const CVehicleBase& vehicle) {
    const DevicePtr terminal = vehicle.FindDeviceOfKind6();
    return terminal && terminal->IsOnline() != 0 && !vehicle.FindDeviceNotOfKind6();
}

// The device tree's menu of the item pick chooses, popped up beside the item over the main window.
CTour::Entry TreeMenuEntry(CTarnvikApp* app, const QString& name, std::function<HTREEITEM(const CDGTreeCtrl*)> pick) {
    // The opening function and the cleanup are separate lambdas, each with its own captures. The
    // shared pointer gives both the same slot, which stays null until a menu is made.
    auto menu = std::make_shared<QMenu*>(nullptr);
    return {name,
            [app, pick, menu]() -> QWidget* {
                CKestovaDlg* main = app->MainWnd();
                CDlgPaneDev* pane = main ? main->GetPaneDev() : nullptr;
                if (pane == nullptr) return nullptr;
                CDGTreeCtrl* tree = pane->GetTree();
                const HTREEITEM item = pick(tree);
                if (item == nullptr) return nullptr;
                // BuildContextMenu is given no item, so the selection comes first. Scrolling comes
                // before GetItemRect, so that the rectangle is that of the item in view.
                tree->SelectItem(item);
                tree->EnsureVisible(item);
                *menu = new QMenu(main);
                // A menu without entries gives no picture. The slot is already filled here, so the
                // cleanup can still dispose of the menu, and its parent would do so at the latest.
                if (pane->BuildContextMenu(*menu) <= 0) return nullptr;
                RECT rect{};
                // The rectangle is relative to the viewport. With right 180 and top 60 the menu
                // opens at 184, 64 there, mapped to the screen.
                tree->GetItemRect(item, &rect, TRUE);
                (*menu)->popup(tree->viewport()->mapToGlobal(QPoint(rect.right + 4, rect.top + 4)));
                return ShowWithPopup(main, *menu, 640);
            },
            150,
            [menu](QWidget* picture) {
                // Resetting the slot keeps a later run from touching a deleted menu. The picture
                // is tested separately, as it can be null while a menu exists.
                if (*menu != nullptr) {
                    (*menu)->close();
                    (*menu)->deleteLater();
                    *menu = nullptr;
                }
                if (picture != nullptr) {
                    picture->close();
                    picture->deleteLater();
                }
            }};
}

HTREEITEM FirstGroupItem(const CDGTreeCtrl* tree) {
    // Goes through the root's direct children only; a group nested deeper is not found.
    for (HTREEITEM h = tree->GetChildItem(tree->GetRootItem()); h != nullptr; h = tree->GetNextSiblingItem(h)) {
        if (CDevCtrlMgr::IsGroupItem(tree, h)) return h;
    }
    return nullptr;
}

}  // namespace

std::vector<CTour::Entry> MenuTourEntries(CTarnvikApp* app) {
    std::vector<CTour::Entry> entries;
    // The top bar once the platform's logo and logo settings have arrived.
    entries.push_back({QStringLiteral("top_bar"),
                       [app]() -> QWidget* {
                           CKestovaDlg* main = app->MainWnd();
                           CDlgTopTag* bar = main ? main->GetTopTag() : nullptr;
                           if (bar == nullptr) return nullptr;
                           // Waits until the logo timer has stopped, or the limit of 10000 runs
                           // out. The bar is pictured in both cases.
                           CTour::Wait(10000, [bar] { return !bar->IsLogoTimerRunning(); });
                           bar->update();
                           return bar;
                       },
                       150, [](QWidget*) {}});
    entries.push_back(TopMenuEntry(app, QStringLiteral("top_menu_system"), CDlgTopTag::kIdMenuSystem));
    entries.push_back(TopMenuEntry(app, QStringLiteral("top_menu_view"), CDlgTopTag::kIdMenuView));
    entries.push_back(TopMenuEntry(app, QStringLiteral("top_menu_settings"), CDlgTopTag::kIdMenuSettings));
    // No picture of the help menu: its button is hidden in every build, so no operator opens it.

    // The device tree's five menus: a vehicle, one of its channels, a group, the root and a JT/T 808 terminal.
    entries.push_back(TreeMenuEntry(app, QStringLiteral("tree_menu_vehicle"), ControllableVehicleItem));
    entries.push_back(TreeMenuEntry(app, QStringLiteral("tree_menu_channel"), [](const CDGTreeCtrl* tree) {
        // Picks the same vehicle as the entry above and takes its first child. A vehicle without
        // children gives null, and so no picture.
        const HTREEITEM vehicle = ControllableVehicleItem(tree);
        return vehicle != nullptr ? tree->GetChildItem(vehicle) : nullptr;
    }));
    entries.push_back(TreeMenuEntry(app, QStringLiteral("tree_menu_group"), FirstGroupItem));
    entries.push_back(TreeMenuEntry(app, QStringLiteral("tree_menu_root"),
                                    [](const CDGTreeCtrl* tree) { return tree->GetRootItem(); }));
    entries.push_back(TreeMenuEntry(app, QStringLiteral("tree_menu_808"), [](const CDGTreeCtrl* tree) {
        return FindVehicleItem(tree, tree->GetRootItem(), IsOnline808);
    }));
    // The password prompt of the oil cut, a password typed (masked).
    entries.push_back({QStringLiteral("control_password"),
                       [app]() -> QWidget* {
                           CKestovaDlg* main = app->MainWnd();
                           CDlgPaneDev* pane = main ? main->GetPaneDev() : nullptr;
                           if (pane == nullptr) return nullptr;
                           const HTREEITEM item = ControllableVehicleItem(pane->GetTree());
                           auto* prompt = new CDlgSendCtrlSet(main);
                           prompt->SetCommand(1, 0);
                           // The prompt is shown even when no vehicle qualifies; -1 then takes the
                           // place of the id.
                           prompt->SetVehicleId(item ? CDevCtrlMgr::ItemId(pane->GetTree(), item) : -1);
                           prompt->Create();
                           if (auto* edit = prompt->findChild<QLineEdit*>()) edit->setText(QStringLiteral("demo"));
                           prompt->show();
                           return prompt;
                       },
                       150,
                       {}});
    return entries;
}

namespace {
// Registers the builder before main runs, so the function must not be expected to have an
// application at that point.
const CTour::Registration kMenuTourEntries(700, &MenuTourEntries);
}  // namespace

}  // namespace shell
