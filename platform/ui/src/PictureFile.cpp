/*
 * Reads pictures from files and byte arrays within limits on file size, side lengths and pixel
 * count. The size in the header is checked before any pixels are decoded, so an oversized picture
 * is turned away cheaply, and the decoded image is checked once more. File errors and picture
 * errors are both answered as a PictureRead value, and the text of a refusal is reported only when
 * the limits ask for it.
 */
#include "platform/ui/PictureFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <limits>
#include <string>

#include <unistd.h>

#include "platform/Diagnostics.h"
#include "platform/RegularFile.h"

namespace platform::ui {
namespace {

void Refuse(const QString& what, const std::string& reason, const PictureLimits& limits) {
    if (limits.bTellRefusals) ReportDiagnostic("picture " + what.toStdString() + " refused: " + reason);
}

std::string SizeText(QSize size) {
    return std::to_string(size.width()) + " x " + std::to_string(size.height());
}

// A GIF's frames are decoded onto its logical screen, whose size the decoder does not tell: the larger counts.
QSize HeaderSize(QImageReader& reader, const QByteArray& bytes) {
    QSize size = reader.size();
    if (bytes.size() >= 10 && bytes.startsWith("GIF")) {
        // The screen width and height are little-endian words at offsets 6 and 8: bytes 0x40 0x01
        // give 0x0140, or 320. The length test above keeps the last index, 9, inside the data.
        const auto word = [&bytes](int at) { return uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8; };
        // An invalid size stays invalid, so data that merely begins with "GIF" is still answered
        // as no picture.
        if (size.isValid()) size = size.expandedTo(QSize(word(6), word(8)));
    }
    return size;
}

// A size equal to a limit passes. Both tests are needed, since a picture may keep within each side
// and still have too many pixels.
PictureRead CheckSize(QSize size, const QString& what, const PictureLimits& limits) {
    if (size.width() > limits.maxSize.width() || size.height() > limits.maxSize.height()) {
        Refuse(what, SizeText(size) + " pixels, beyond " + SizeText(limits.maxSize), limits);
        return PictureRead::kPictureTooLarge;
    }
    // Widened before multiplying: 65536 x 65536 does not fit in 32 bits.
    if (uint64_t(size.width()) * uint64_t(size.height()) > limits.MaxPixels()) {
        Refuse(what, SizeText(size) + " pixels, beyond " + std::to_string(limits.MaxPixels()) + " pixels", limits);
        return PictureRead::kPictureTooLarge;
    }
    return PictureRead::kRead;
}

PictureRead CheckHeader(QImageReader& reader, const QByteArray& bytes, const QString& what, const PictureLimits& limits,
                        QSize* pSize) {
    const QSize size = HeaderSize(reader, bytes);
    // Handed out before the checks, so the caller learns the size of a refused picture too.
    if (pSize != nullptr) *pSize = size;
    if (!size.isValid() || size.isEmpty()) {
        Refuse(what, "no picture", limits);
        return PictureRead::kNotPicture;
    }
    return CheckSize(size, what, limits);
}

// What a file-level refusal answers; one other than a missing file is reported.
PictureRead FileRefusal(FileRead read, const QString& path, const PictureLimits& limits) {
    switch (read) {
        case FileRead::kRead:
            return PictureRead::kRead;
        case FileRead::kMissing:
            return PictureRead::kMissing;
        case FileRead::kNotRegular:
            Refuse(path, "not a regular file", limits);
            return PictureRead::kNotRegular;
        case FileRead::kTooLarge:
            Refuse(path, "larger than " + std::to_string(limits.nMaxFileBytes) + " bytes", limits);
            return PictureRead::kFileTooLarge;
        case FileRead::kNone:
        case FileRead::kUnreadable:
            break;
    }
    Refuse(path, "unreadable", limits);
    return PictureRead::kUnreadable;
}

PictureRead ReadFileBytes(const QString& path, const PictureLimits& limits, std::string* out) {
    return FileRefusal(ReadRegularFile(QFile::encodeName(path).toStdString(), limits.nMaxFileBytes, out), path, limits);
}

}  // namespace

PictureRead CheckPictureHeader(const QByteArray& bytes, const QString& what, const PictureLimits& limits, QSize* size) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return CheckHeader(reader, bytes, what, limits, size);
}

// The output is cleared first and filled only once the header passes; the pixels are not decoded,
// so damaged picture data can still get through.
PictureRead ReadPictureBytes(const QString& path, QByteArray* out, const PictureLimits& limits) {
    out->clear();
    std::string bytes;
    PictureRead result = ReadFileBytes(path, limits, &bytes);
    if (result != PictureRead::kRead) return result;
    QByteArray read(bytes.data(), static_cast<qsizetype>(bytes.size()));
    result = CheckPictureHeader(read, path, limits);
    if (result == PictureRead::kRead) *out = std::move(read);
    return result;
}

// Looks at the header through an open descriptor, without loading the whole file. The descriptor
// that passed the file checks is the one read, so a file swapped in under the same path meanwhile
// makes no difference.
PictureRead CheckPictureFile(const QString& path, const PictureLimits& limits) {
    int fd = -1;
    const PictureRead read =
        FileRefusal(OpenRegularFile(QFile::encodeName(path).toStdString(), limits.nMaxFileBytes, &fd), path, limits);
    if (read != PictureRead::kRead) return read;
    QFile file;
    // Once open succeeds the QFile owns the descriptor and closes it on every return; until then
    // closing it is up to this function.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        Refuse(path, "unreadable", limits);
        return PictureRead::kUnreadable;
    }
    // A GIF's logical screen lies in its first ten bytes.
    const QByteArray start = file.peek(10);
    // The peek did not move the file position, so the reader still starts at the first byte.
    QImageReader reader(&file);
    return CheckHeader(reader, start, path, limits, nullptr);
}

PictureRead DecodePicture(const QByteArray& bytes, const QString& what, QImage* out, const PictureLimits& limits,
                          const char* format) {
    *out = QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // An empty format lets the reader work it out from the content.
    QImageReader reader(&buffer, format != nullptr ? QByteArray(format) : QByteArray());
    if (const PictureRead header = CheckHeader(reader, bytes, what, limits, nullptr); header != PictureRead::kRead)
        return header;
    // A header that understates the picture still meets the decoder's own limit: 8 bytes a pixel of the largest.
    const uint64_t maxMiB = (limits.MaxPixels() * 8 >> 20) + 1;
    // The limit is in MiB. For 4096 x 4096 pixels, 16777216 * 8 >> 20 is 128, and the added 1
    // makes 129. The 1 makes up for the rounding down and keeps small limits from becoming 0,
    // which Qt takes as no limit at all.
    reader.setAllocationLimit(static_cast<int>(std::min<uint64_t>(maxMiB, std::numeric_limits<int>::max())));
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        Refuse(what, "does not decode", limits);
        return PictureRead::kNotPicture;
    }
    // The decoder may yield another size than the header announced, so the limits are applied to
    // the real image before it is handed out.
    if (const PictureRead decoded = CheckSize(image.size(), what, limits); decoded != PictureRead::kRead)
        return decoded;
    *out = std::move(image);
    return PictureRead::kRead;
}

PictureRead ReadPictureFile(const QString& path, QImage* out, const PictureLimits& limits) {
    *out = QImage();
    std::string bytes;
    const PictureRead read = ReadFileBytes(path, limits, &bytes);
    if (read != PictureRead::kRead) return read;
    // The decoded picture owns its pixels: the bytes may go.
    return DecodePicture(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())), path, out,
                         limits);
}

// For callers that need no reason: each refusal gives a null image.
QImage ReadPictureFile(const QString& path, const PictureLimits& limits) {
    QImage image;
    ReadPictureFile(path, &image, limits);
    return image;
}

}  // namespace platform::ui
