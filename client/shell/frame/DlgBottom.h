#pragma once

// The strip along the bottom of the main window (template 288): three small image buttons that show or
// hide the camera pane (1004), the event pane (1014) and the side pane (1091, which swaps pages 0 and 2,
// 1 and 3), the status strip between them, and dragging of the main window by the strip.

#include "common/ShellPane.h"
#include "frame/WindowDrag.h"

class CCxButton;
class CDlgRealBottom;
class CTipSmart;

class CDlgBottom : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 288;
    static constexpr int kIdCamButton = 1004;
    static constexpr int kIdEventButton = 1014;
    static constexpr int kIdSideButton = 1091;
    static constexpr int kIdUnused = 1089;

    explicit CDlgBottom(QWidget* parent);
    ~CDlgBottom() override;

    void RefreshCamButton();
    void RefreshEventButton();
    void RefreshSideButton();
    // The three refreshes; button 1089 stays hidden.
    void RefreshButtons();
    // Shows button 1004 when a camera-pane tab is available, then RefreshButtons.
    void RefreshAll();

    CDlgRealBottom* GetRealBottom() const { return m_pRealBottom; }
    CCxButton* Button(int id) const;
    // The button's tool tip text (tests).
    QString TipOf(int id) const;

    // The page the side button leads to from a page: 0 and 2, 1 and 3 swap; others stay.
    static int SidePageFor(int nPage);

protected:
    void PaintBackground(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetButtonLook(CCxButton* button, bool hide, bool down, int tipId);
    void OnCamButton();
    void OnEventButton();
    void OnSideButton();

    CCxButton* m_pCam = nullptr;
    CCxButton* m_pEvent = nullptr;
    CCxButton* m_pSide = nullptr;
    CCxButton* m_pUnused = nullptr;
    CDlgRealBottom* m_pRealBottom = nullptr;
    CTipSmart* m_pTips = nullptr;
    CWindowDrag m_drag;
};
