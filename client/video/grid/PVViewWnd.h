#pragma once

// The view area of a preview cell: letterboxes the video surface at the cell's aspect, paints the bars around
// it in the focus and alarm colour, passes clicks to the cell and takes drops: a device channel, another
// cell of the same grid, a channel group.

#include <QWidget>

#include <array>

#include "platform/WinTypes.h"

class CPVFrameWnd;
class CPVVideoWnd;
class QMimeData;

class CPVViewWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kControlId = 98;

    CPVViewWnd(CPVFrameWnd* cell, QWidget* parent);

    CPVVideoWnd* GetVideoWnd() const { return m_pVideo; }
    void ArrangeVideo();
    void SetSelected(bool selected);
    bool IsSelected() const { return m_bSelected; }
    void ResetVideo();
    // Whether a drag offering this data may drop here (the drag-over answer).
    bool AcceptsDrag(const QMimeData& data) const;
    // Takes the drop; false when nothing usable was offered.
    bool Drop(const QMimeData& data);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    CPVVideoWnd* m_pVideo;
    bool m_bSelected = false;
    CPVFrameWnd* m_pCell;
    std::array<RECT, 4> m_bars{};
};
