#pragma once

// The video surface of a window: Qt-free decoders present pictures on it from their own threads (platform/core
// Surface.h), draw on-screen text, and lend its overlay context (an HDC) to display callbacks, which paint on it
// with PainterOf. Where OpenGL is available the surface takes the decoded YUV 4:2:0 planes and converts and
// scales them on the GPU, drawing the overlay over them; elsewhere (the offscreen platform, a machine without
// GL) decoders convert each picture once, at the widget's size, and the surface shows it. A hidden widget asks
// for nothing (size 0 x 0). The widget shows the last picture scaled to its size until the next arrives.

#include <QImage>
#include <QObject>
#include <memory>

#include "platform/WinTypes.h"

class QPainter;
class QWidget;

namespace platform::ui {

struct VideoSurfaceState;
class CVideoGLView;

// How surfaces attached from now on show pictures: on the GPU where a GL context can be made, or always in
// software.
enum class VideoPath { Automatic, Software };

class CVideoSurface : public QObject {
    Q_OBJECT
public:
    // The widget's surface, made on first use and destroyed with the widget. Call on the GUI thread.
    static CVideoSurface* Attach(QWidget* widget);
    ~CVideoSurface() override;

    HWND Window() const { return m_window; }
    // Whether pictures arrive as planes and are converted and scaled on the GPU.
    bool UsesGpu() const { return m_view != nullptr; }
    // The last presented picture as shown, with what was drawn over it (null before the first): in software at
    // the size it was converted to; on the GPU read back at the widget's size. Call on the GUI thread.
    QImage LastPicture() const;
    // Pictures presented so far; any thread.
    int PresentedFrames() const;

    // Asks the widget to show the last picture again; any thread (queued to the GUI thread).
    void RequestUpdate();

signals:
    // Emitted by RequestUpdate; the GUI thread repaints.
    void UpdateRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CVideoSurface(QWidget* widget, HWND window, bool gpu);

    QWidget* m_widget;
    HWND m_window;
    std::shared_ptr<VideoSurfaceState> m_state;
    CVideoGLView* m_view = nullptr;  // the GPU path's child widget, covering m_widget
};

// Installs the surface hooks of platform/core for the whole process and chooses the path of surfaces attached
// from now on. Call after the QApplication exists; calling it again is harmless.
void InstallVideoSurfaces(VideoPath path = VideoPath::Automatic);

// Forgets the last picture of the window's surface, which shows black until the next picture arrives (a window
// that starts showing another stream must not show the last one's picture meanwhile). Any thread; nothing for a
// window without a surface.
void ClearVideoSurface(HWND window);

// The painter of an overlay context handed to a display callback, valid during the callback; nullptr for
// a context that is not one of ours. Paint with the pen and brush you set; the painter is in pixels of the
// size the decoder gave the callback.
QPainter* PainterOf(HDC dc);

}  // namespace platform::ui
