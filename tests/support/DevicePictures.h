#pragma once

// Pictures as devices send them, for the tests of the windows that show them.

#include <QByteArray>
#include <QColor>

namespace testsupport {

// A real JPEG of a 12-megapixel camera, 4608 x 2592 of one colour, in a few hundred kilobytes.
QByteArray CameraJpeg(QColor colour = Qt::darkGreen);
// A real PNG of one bit a pixel, all alike: a few kilobytes that say 9000 x 9000 pixels, beyond any camera.
QByteArray BeyondAnyCameraPng();
// Files that hold no picture though they came for one: what a web server answers for a path it does not serve
// (its default page, "ok"), and a camera's PNG cut short after its header (the size is told, the pixels never
// come).
QByteArray ServerPageForAPicture();
QByteArray CutPng();

}  // namespace testsupport
