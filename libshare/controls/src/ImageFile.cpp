/*
 * Loads an image file into memory and decodes it there, returning a null QImage for an empty path,
 * a failed read or undecodable data.
 */
#include "controls/ImageFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <string>

#include "platform/RegularFile.h"

namespace controls {

QImage ReadImageFile(const QString& path) {
    if (path.isEmpty()) return {};
    std::string bytes;
    constexpr uint64_t kLimitBytes = static_cast<uint64_t>(kMaxImageMiB) * 1024 * 1024;
    if (platform::ReadRegularFile(QFile::encodeName(path).toStdString(), kLimitBytes, &bytes) !=
        platform::FileRead::kRead)
        return {};
    // fromRawData makes no copy, so bytes must live until read() is done.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Bounds the decoded picture too, since a small file can unpack to a huge one.
    reader.setAllocationLimit(kMaxImageMiB);
    // The decoded picture owns its pixels: the bytes may go.
    return reader.read();
}

}  // namespace controls
