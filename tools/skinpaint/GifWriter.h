#pragma once

// Writes animated GIF89a pictures with giflib: every frame is mapped to one fixed 256-colour palette (a
// 6 x 6 x 6 colour cube and 40 greys), with its own place, delay and disposal method, and the file loops for
// ever. Used by the skin painter for "loading.gif" and by tests that need GIF files.

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>

#include <vector>

namespace skinpaint {

struct GifWriterFrame {
    QImage image;     // drawn at place.topLeft(); the place's size is the image's size
    QPoint position;  // offset on the logical screen
    int delayHundredths = 10;
    int disposal = 0;              // 0-7
    bool controlExtension = true;  // false: no graphic control extension (no delay, no disposal)
};

// The whole file; empty when giflib refused something.
QByteArray EncodeAnimatedGif(QSize screen, const std::vector<GifWriterFrame>& frames);

}  // namespace skinpaint
