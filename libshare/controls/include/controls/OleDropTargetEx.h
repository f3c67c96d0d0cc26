#pragma once

// Lets a window take part in drag and drop through ordinary window messages: each step of a drag over the
// registered window is sent to it (synchronously) as one of five messages, wParam = a COleDropInfo valid
// only during the message, lParam 0. The window's answers decide: the effect to show while dragging, and
// for the drop either the effect performed or -1, which sends WM_DROPEX_DROP next (non-zero: accepted).
// A window that answers none of them refuses every drag and every drop. UI thread only.

#include <QObject>
#include <QPointer>

#include "controls/CommCtrl.h"
#include "controls/OleDataObject.h"

class QWidget;

constexpr UINT WM_DROPEX_DRAGENTER = 3000;
constexpr UINT WM_DROPEX_DRAGOVER = 3001;
constexpr UINT WM_DROPEX_DROP = 3002;
constexpr UINT WM_DROPEX_DROPEX = 3003;
constexpr UINT WM_DROPEX_DRAGLEAVE = 3004;

// One step of a drag. The point is in the registered window's client coordinates.
struct COleDropInfo {
    COleDataObject* m_pDataObject = nullptr;
    DWORD m_dwKeyState = 0;           // MK_ flags; 0 for the drop messages
    DROPEFFECT m_dropEffect = 0;      // drop: the effect chosen; extended drop: the default effect
    DROPEFFECT m_dropEffectList = 0;  // extended drop: the effects the source allows
    POINT m_point;
    ~COleDropInfo() { m_pDataObject = nullptr; }
};

class COleDropTargetEx : public QObject {
    Q_OBJECT
public:
    COleDropTargetEx();
    ~COleDropTargetEx() override;

    // Makes window accept drags and forward them; FALSE for a null window or when already registered.
    BOOL Register(QWidget* window);
    void Revoke();
    QWidget* GetWindow() const { return m_window; }

    // Each sends its message to window (to none when null) and returns the answer unchanged (0 without
    // a window).
    DROPEFFECT OnDragEnter(QWidget* window, COleDataObject* data, DWORD keyState, QPoint point);
    DROPEFFECT OnDragOver(QWidget* window, COleDataObject* data, DWORD keyState, QPoint point);
    BOOL OnDrop(QWidget* window, COleDataObject* data, DROPEFFECT dropEffect, QPoint point);
    DROPEFFECT OnDropEx(QWidget* window, COleDataObject* data, DROPEFFECT dropDefault, DROPEFFECT dropList,
                        QPoint point);
    void OnDragLeave(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LRESULT Forward(QWidget* window, UINT message, COleDropInfo* info);
    DROPEFFECT SendDragStep(UINT message, QWidget* window, COleDataObject* data, DWORD keyState, QPoint point);

    QPointer<QWidget> m_window;
    QObject* m_watched = nullptr;  // the window, or the viewport of a scrolling window
    DROPEFFECT m_lastEffect = DROPEFFECT_NONE;
};
