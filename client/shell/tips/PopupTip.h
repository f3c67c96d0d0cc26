#pragma once

// A toast: a small frameless window in the screen corner beside the taskbar with a red centred title, a
// plain-text body (lines broken at "\r\n") and a close button. It fades in over 500 ms, stays 5000 ms,
// fades out and deletes itself; it can be dragged. Several toasts stack upwards.

#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

class QPropertyAnimation;
class CCxButton;

namespace shell {

struct ToastGeometry {
    QString body;    // the body with its padding tabs
    QRect bodyRect;  // inside the toast
    QRect titleRect;
    QRect closeRect;
    QSize size;
};
// Sizes of a toast for a body and title in the shared normal font.
ToastGeometry ComputeToastGeometry(const QString& body, const QString& title);

}  // namespace shell

class CPopupTip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnimationMs = 500;
    static constexpr int kShowMs = 5000;

    // Made on the heap; it deletes itself when it closes.
    CPopupTip(const QString& body, const QString& title, QWidget* parent);
    ~CPopupTip() override;

    // Places the toast in the corner (above the toasts still shown) and starts it.
    void ShowTip();
    QString Body() const { return m_geometry.body; }
    QString Title() const { return m_title; }

    // The toasts shown now, oldest first.
    static QList<CPopupTip*> LiveTips();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void FadeOut();

    QString m_title;
    shell::ToastGeometry m_geometry;
    CCxButton* m_pClose = nullptr;
    QPropertyAnimation* m_pFade = nullptr;
    bool m_bFades = true;
    bool m_bDragging = false;
    QPoint m_dragOffset;
};
