/*
 * Shows a small animated picture over a pane and takes it away again. The constructor loads the
 * picture and registers a handler for the close message, ShowLoading and HideLoading start and
 * stop the animation with the window, and PostClose reaches the same ending through the message
 * queue.
 */
#include "common/DlgLoading.h"

#include "controls/ControlsEnv.h"
#include "controls/DlgPopupBase.h"
#include "controls/Drawing.h"
#include "controls/PictureEx.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

CDlgLoading::CDlgLoading(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("IDD_DLG_LOADING"));
    setAttribute(Qt::WA_TranslucentBackground, true);
    resize(controls::DluToPixels(QSize(67, 61)));
    m_picture = new CPictureEx(this);
    platform::ui::SetDlgCtrlID(m_picture, kIdPicture);
    if (m_picture->LoadFile(controls::SkinFile(QStringLiteral("loading.gif"))))
        m_picture->SetBackColor(RGB(255, 255, 255));
    m_picture->SetColorKey(Qt::white);
    m_picture->move((width() - m_picture->width()) / 2, (height() - m_picture->height()) / 2);
    // Kept so that PostClose can post without touching the widget from another thread.
    m_hWnd = platform::ui::HwndOf(this);
    platform::ui::MessageTargetOf(this)->SetHandler(WM_LOADING_CLOSE, [this](WPARAM, LPARAM) -> LRESULT {
        // Hiding comes first because it also stops the animation.
        HideLoading();
        close();
        return 0;
    });
    // The animation runs only while the window shows (ShowLoading): the panes make it hidden.
    CenterOn(parent);
}

CDlgLoading::~CDlgLoading() {
    m_picture->Stop();
    m_picture->ReleasePicture();
}

void CDlgLoading::ShowLoading(QWidget* window) {
    // A second call while the animation plays does not restart it, but still centres and raises
    // the window.
    if (!m_picture->IsPlaying()) m_picture->Draw();
    CenterOn(window != nullptr ? window : parentWidget());
    show();
    raise();
}

void CDlgLoading::HideLoading() {
    if (m_picture->IsPlaying()) m_picture->Stop();
    hide();
}

void CDlgLoading::PostClose() {
    PostMessage(m_hWnd, WM_LOADING_CLOSE, 0, 0);
}

// Positions are in the parent's coordinates, so the centre of another window is mapped through the
// screen first. In a 400 by 300 parent the centre is (199, 149), and a 100 by 90 indicator moves
// to (149, 104). Null leaves the position unchanged.
void CDlgLoading::CenterOn(QWidget* window) {
    if (window == nullptr) return;
    QPoint centre = window->rect().center();
    if (window != parentWidget() && parentWidget() != nullptr)
        centre = parentWidget()->mapFromGlobal(window->mapToGlobal(centre));
    move(centre - QPoint(width() / 2, height() / 2));
}
