#pragma once

// A picture control that shows a picture file and plays an animated GIF. The GIF's block structure is
// walked by CGifWalk; each frame, cut out as a single-frame GIF, is decoded by Qt's image reader, and the
// frames are composed on an off-screen canvas with the GIF disposal methods. The animation runs on a timer
// of the UI thread (the control's only thread), so canvas and painting never race. Any other format Qt
// reads is shown as a still picture. UI thread only.

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/WinTypes.h"

class CPictureEx : public QWidget {
    Q_OBJECT
public:
    struct GifFrame {
        QImage picture;
        int32_t width = 0;
        int32_t height = 0;
        int32_t left = 0;
        int32_t top = 0;
        uint32_t delay = 0;  // hundredths of a second; all bits set without a control extension
        uint32_t disposal = 0;
    };

    explicit CPictureEx(QWidget* parent = nullptr);
    ~CPictureEx() override;

    // Nonzero when the file was read and its picture loaded.
    BOOL LoadFile(const QString& path);
    // Nonzero when the bytes hold a picture; nothing is kept that points into them.
    BOOL LoadData(const uint8_t* data, size_t size);
    // An animated GIF starts playing (0); a still picture is drawn (1, or 0 when that failed); 0 when
    // nothing is loaded.
    BOOL Draw();
    // Stops the animation; a later Draw goes on from the current frame.
    void Stop();
    BOOL IsPlaying() const { return m_timer.isActive(); }
    // The data is a GIF and more than one of its frames loaded.
    BOOL IsAnimated() const { return m_bIsGif && m_frames.size() > 1; }
    // Only once a picture is loaded: fills the canvas with the colour.
    void SetBackColor(COLORREF colour);
    // Pixels of this colour are left out when painting (the layered window's colour key); an invalid colour
    // paints every pixel.
    void SetColorKey(const QColor& colour) { m_colorKey = colour; }
    // Stops, frees every picture and returns to the constructed state (background white).
    void ReleasePicture();

    QSize PictureSize() const { return m_size; }
    const std::vector<GifFrame>& Frames() const { return m_frames; }
    size_t CurrentFrame() const { return m_nCurrent; }
    // The interval the running animation waits on the current frame (0 when not playing).
    int CurrentDelayMs() const { return IsPlaying() ? m_timer.interval() : 0; }
    const QImage& Canvas() const { return m_canvas; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool PrepareCanvas(QSize size);
    void ShowFrame(const GifFrame& frame);
    void ApplyDisposal(const GifFrame& frame);
    void OnTick();

    QImage m_canvas;
    QImage m_saveArea;  // only while a frame with disposal 3 is on the canvas
    QColor m_back = Qt::white;
    QSize m_size;
    QImage m_still;
    std::vector<GifFrame> m_frames;
    size_t m_nCurrent = 0;
    bool m_bIsGif = false;
    bool m_bCanvasReady = false;
    QColor m_colorKey;
    QTimer m_timer;
};
