#pragma once

// A status list that tells its parent when the left button has been held down on it for 300 ms, so the
// owner can start dragging the selected rows. The hold runs on window timer 1. UI thread only.

#include "controls/XListCtrl.h"

class CDragListCtrl : public CXListCtrl {
    Q_OBJECT
public:
    explicit CDragListCtrl(QWidget* parent = nullptr);
    ~CDragListCtrl() override;

    static constexpr UINT_PTR kHoldTimer = 1;
    static constexpr UINT kHoldMs = 300;

    // Sent to the parent (0, 0) once per press held 300 ms; 0: not sent.
    UINT m_uMsgHold = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
