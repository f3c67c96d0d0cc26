#pragma once

// The title bar (mode 0) or bottom bar (mode 1) of a skinned popup: a vertical gradient of the skin's bar
// colours; the title bar also shows the dialog's window text and a close button. Dragging either bar
// with the left button alone moves the dialog.

#include <QPoint>
#include <QWidget>

class CCxButton;

class CWndPopoTitle : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCloseButtonId = 2000;

    // mode 0 title bar, 1 bottom bar; fixed for the bar's life.
    explicit CWndPopoTitle(int mode, QWidget* dialog);

    int Mode() const { return m_mode; }
    CCxButton* CloseButton() const { return m_closeButton; }
    bool IsDragging() const { return m_dragging; }

    // Where the title text goes, in the bar's coordinates.
    static QRect TitleTextRect(const QRect& client);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void DragTo(const QPoint& globalPos);

    int m_mode = 0;
    CCxButton* m_closeButton = nullptr;
    bool m_dragging = false;
    QPoint m_lastCursor;
};
