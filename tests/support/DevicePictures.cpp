#include "DevicePictures.h"

#include <QBuffer>
#include <QImage>

namespace testsupport {

namespace {
QByteArray Encoded(const QImage& image, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}
}  // namespace

QByteArray CameraJpeg(QColor colour) {
    QImage image(4608, 2592, QImage::Format_RGB32);
    image.fill(colour);
    return Encoded(image, "JPG", 10);
}

QByteArray BeyondAnyCameraPng() {
    QImage image(9000, 9000, QImage::Format_Mono);
    image.fill(0);
    return Encoded(image, "PNG", -1);
}

}  // namespace testsupport
