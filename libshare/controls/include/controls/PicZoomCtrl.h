#pragma once

// A picture on white, first fitted into the window (only ever made smaller), then zoomed with the wheel
// (1.2 per notch) and moved by dragging with the left button; a zoomed picture never leaves a gap at an edge
// it passes. It shows a device's or the operator's picture; one refused for its size, or a file that holds no
// picture, leaves a word for the operator in its place, and so does its owner's notice. UI thread only.

#include <QWidget>

#include <memory>

#include "platform/WinTypes.h"

class CImgBase;

class CPicZoomCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CPicZoomCtrl(QWidget* parent = nullptr);
    ~CPicZoomCtrl() override;

    // FALSE unless a picture could be read (the zoom then stays); else fits it and repaints. The pan
    // offsets are kept. A notice goes.
    BOOL LoadPicture(const QString& path);
    // Lets go of the picture and tells the operator text in its place, until the next LoadPicture.
    void ShowNotice(const QString& text);
    QString Notice() const { return m_notice; }
    double Zoom() const { return m_dZoom; }
    // Where the picture is drawn now.
    QRect PictureRect();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<CImgBase> m_image;
    QString m_notice;
    double m_dZoom = 1.0;
    int m_nOffsetX = 0;
    int m_nOffsetY = 0;
    bool m_bDragging = false;
    QPoint m_last;
};
