/*
 * Makes the two fence windows on demand and places them over the main window. The two pointers
 * below are the shared state: Ensure creates a window when its pointer is null and otherwise
 * returns the existing one. ShowDevSearchFence then either starts a search in the visible window
 * or prepares the hidden one and shows it.
 */
#include "map/fence/FenceWindows.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include "common/ShellHelpers.h"
#include "foundation/Language.h"
#include "map/fence/DlgDevFence.h"
#include "map/fence/DlgDevSearchFence.h"
#include "services/ShellFrame.h"

namespace fence {

namespace {

// A QPointer becomes null when its window is destroyed, for instance along with its parent, so
// Ensure never hands out a dangling pointer.
QPointer<CDlgDevFence> g_fenceList;
QPointer<CDlgDevSearchFence> g_fenceSearch;

template <class Window>
Window* Ensure(QPointer<Window>& window) {
    if (window.isNull()) {
        window = new Window(shell::FrameOwner());
        window->Create();
    }
    return window.data();
}

}  // namespace

void ShowCentred(QWidget* window) {
    const QWidget* main = shell::FrameOwner();
    QRect area = main != nullptr ? main->frameGeometry() : QRect();
    if (area.isEmpty() && QGuiApplication::primaryScreen() != nullptr)
        area = QGuiApplication::primaryScreen()->availableGeometry();
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
    window->show();
    window->raise();
    window->activateWindow();
}

CDlgDevFence* ShowFenceList() {
    CDlgDevFence* list = Ensure(g_fenceList);
    ShowCentred(list);
    return list;
}

CDlgDevSearchFence* ShowDevSearchFence(const model::UserMapObject& area) {
    CDlgDevSearchFence* search = Ensure(g_fenceSearch);
    // Checked before SetArea, so that a running search keeps the area it was started with.
    if (search->IsSearching()) {
        ShowMsgTipById(LangId(27093), MsgTipOk);
        return search;
    }
    search->SetArea(area);
    if (search->isVisible()) {
        search->StartSearchIfIdle();
        return search;
    }
    search->LoadAreaShape();
    ShowCentred(search);
    return search;
}

}  // namespace fence
