#pragma once

// Drawings of the main window's frame images (names in client/shell/frame/FrameSkinImages.h).

#include <QColor>
#include <QImage>
#include <QString>

struct FrameColours {
    QColor topBar[2];     // the top bar's gradient, top to bottom (68 pixels)
    QColor bottomBar[2];  // the bottom strip's gradient (22 pixels)
    QColor accent;        // the skin's highlight
};

// The image of a frame name; a null image for a name it does not know.
QImage PaintFrameImage(const QString& name, const FrameColours& colours);
