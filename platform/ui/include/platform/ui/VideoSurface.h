#pragma once

// The video surface of a window: Qt-free decoders present converted pictures on it from their own threads
// (platform/core Surface.h), draw on-screen text, and lend its overlay context (an HDC) to display
// callbacks, which paint on it with PainterOf. The widget shows the last picture scaled to its size and
// repaints it when resized; the size a decoder converts to follows the widget.

#include <QImage>
#include <memory>
#include <QObject>

#include "platform/WinTypes.h"

class QPainter;
class QWidget;

namespace platform::ui {

struct VideoSurfaceState;

class CVideoSurface : public QObject {
    Q_OBJECT
public:
    // The widget's surface, made on first use and destroyed with the widget. Call on the GUI thread.
    static CVideoSurface* Attach(QWidget* widget);
    ~CVideoSurface() override;

    HWND Window() const { return m_window; }
    // A copy of the last presented picture (null before the first); any thread.
    QImage LastPicture() const;
    // Pictures presented so far; any thread.
    int PresentedFrames() const;

signals:
    // A new picture waits to be shown; emitted from the presenting thread, the widget repaints on its own.
    void PictureWaiting();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CVideoSurface(QWidget* widget, HWND window);

    QWidget* m_widget;
    HWND m_window;
    std::shared_ptr<VideoSurfaceState> m_state;
};

// Installs the surface hooks of platform/core for the whole process. Call once after the QApplication
// exists; calling it again is harmless.
void InstallVideoSurfaces();

// The painter of an overlay context handed to a display callback, valid during the callback; nullptr for
// a context that is not one of ours. Paint with the pen and brush you set; the painter is in picture pixels.
QPainter* PainterOf(HDC dc);

}  // namespace platform::ui
