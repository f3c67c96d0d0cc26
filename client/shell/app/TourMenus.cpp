/*
 * Builds the tour entries for the top bar and its menus. A popup is a window of its own and is
 * missing from a grab of the bar, so ShowWithPopup grabs both, paints them into one picture and
 * shows that in a label. The entry's clean-up then closes the menu and disposes of the label.
 */
#include "app/TourMenus.h"

#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

#include "app/TarnvikApp.h"
#include "frame/DlgTopTag.h"
#include "frame/KestovaDlg.h"

namespace shell {

QWidget* ShowWithPopup(QWidget* base, QMenu* menu, int minWidth) {
    if (base == nullptr || menu == nullptr) return nullptr;
    CTour::Wait(150);
    const QPixmap window = base->grab();
    const QPixmap popup = menu->grab();
    const QPoint at = menu->mapToGlobal(QPoint(0, 0)) - base->mapToGlobal(QPoint(0, 0));
    // The crop keeps 16 pixels right of the popup and is minWidth wide where the window allows.
    // For a 1200 pixel window, a 200 pixel popup at x = 900 and minWidth 640, right is 1116 and
    // left 476, so the popup is drawn at x = 424.
    const int right = std::min(window.width(), std::max(at.x() + popup.width() + 16, minWidth));
    const int left = std::max(0, right - std::max(minWidth, popup.width() + 32));
    const int bottom = std::max(at.y() + popup.height() + 16, std::min(window.height(), base->height()));
    QPixmap picture(right - left, std::min(bottom, std::max(window.height(), at.y() + popup.height() + 16)));
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawPixmap(-left, 0, window);
    // Drawn after the window, so that the popup covers it as on the screen.
    painter.drawPixmap(at.x() - left, at.y(), popup);
    painter.end();
    // The label has no parent; whoever receives it must delete it.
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
                // The menu must be opened first, as OpenedMenu() is what the next line grabs.
                bar->OpenMenu(button);
                return ShowWithPopup(bar, bar->OpenedMenu(), 640);
            },
            150,
            [app](QWidget* picture) {
                if (app->MainWnd() && app->MainWnd()->GetTopTag() && app->MainWnd()->GetTopTag()->OpenedMenu())
                    app->MainWnd()->GetTopTag()->OpenedMenu()->close();
                picture->close();
                picture->deleteLater();
            }};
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
                           // The result is not looked at: after ten seconds the bar is pictured
                           // even if the logo timer still runs.
                           CTour::Wait(10000, [bar] { return !bar->IsLogoTimerRunning(); });
                           bar->update();
                           return bar;
                       },
                       150, [](QWidget*) {}});
    entries.push_back(TopMenuEntry(app, QStringLiteral("top_menu_system"), CDlgTopTag::kIdMenuSystem));
    entries.push_back(TopMenuEntry(app, QStringLiteral("top_menu_view"), CDlgTopTag::kIdMenuView));
    entries.push_back(TopMenuEntry(app, QStringLiteral("top_menu_settings"), CDlgTopTag::kIdMenuSettings));
    entries.push_back(TopMenuEntry(app, QStringLiteral("top_menu_help"), CDlgTopTag::kIdMenuHelp));
    return entries;
}

}  // namespace shell
