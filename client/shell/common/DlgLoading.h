#pragma once

// The busy indicator (template 342): the animated "loading.gif" centred over a pane while that pane waits
// for a device or the server. Panes make it as their child and show, hide or close it; white around the
// animation is left out, so only the animation shows. UI thread, except PostClose.

#include <QWidget>

#include "platform/WinTypes.h"

class CPictureEx;

constexpr UINT WM_LOADING_CLOSE = WM_USER + 0x2000;

class CDlgLoading : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 342;
    static constexpr int kIdPicture = 1439;

    explicit CDlgLoading(QWidget* parent);
    ~CDlgLoading() override;

    // Starts the animation when it is not playing, centres the window on window (null: its parent) and shows it.
    void ShowLoading(QWidget* window);
    // Stops the animation and hides the window.
    void HideLoading();
    // Closes the window from any thread (posts WM_LOADING_CLOSE).
    void PostClose();

    CPictureEx* Picture() const { return m_picture; }

private:
    void CenterOn(QWidget* window);

    CPictureEx* m_picture = nullptr;
    HWND m_hWnd = nullptr;
};
