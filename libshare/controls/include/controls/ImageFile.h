#pragma once

// Decoding a picture file (skin pictures, strips, icons): only a regular file is opened, so a FIFO or a device in
// a picture's place gives no picture instead of blocking the UI thread in open(); files and pictures beyond
// 256 MiB are not decoded (no skin or snapshot picture comes close).

#include <QImage>
#include <QString>

namespace controls {

constexpr int kMaxImageMiB = 256;

// The decoded picture; a null image when the file is missing, not a regular file, too large or no picture.
QImage ReadImageFile(const QString& path);

}  // namespace controls
