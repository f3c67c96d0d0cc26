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

QByteArray ServerPageForAPicture() {
    return QByteArrayLiteral("ok");
}

QByteArray CutPng() {
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    // The signature and the header chunk (8 + 25 bytes) and a few bytes of the first data chunk.
    return Encoded(image, "PNG", -1).left(48);
}

}  // namespace testsupport
