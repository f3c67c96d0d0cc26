#pragma once

// The one reader of picture files: skin pictures, icons and strips, logos, device and marker pictures, offline
// map tiles and pictures the operator chooses. Only a regular file is opened (a FIFO or a device in a picture's
// place would block the caller in open() for good), only up to a byte limit, and the picture's size is read
// from its header before a pixel is decoded, so a small file that declares a huge picture costs nothing.
// Every refusal but a missing file is reported to the diagnostics (the program's log) with the file and the
// reason. Any thread.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>

namespace platform::ui {

// Far beyond any window, skin or device picture the program shows; such a picture decodes to 64 MiB.
constexpr int kMaxPictureSide = 4096;

struct PictureLimits {
    QSize maxSize{kMaxPictureSide, kMaxPictureSide};
    // The largest picture within the default size stored without compression (4 bytes a pixel), with room for
    // its headers.
    uint64_t nMaxFileBytes = uint64_t{kMaxPictureSide} * kMaxPictureSide * 4 + (uint64_t{1} << 20);
};

enum class PictureRead {
    kNone = 0,
    kRead,
    kMissing,
    kNotRegular,  // a FIFO, a device, a socket or a folder
    kFileTooLarge,
    kPictureTooLarge,  // wider or higher than the limit
    kNotPicture,       // no picture header that tells a size, or pixels that do not decode
    kUnreadable,
};

// The bytes of a picture whose header tells a size within the limit (for a GIF, also its logical screen, which
// every frame is decoded onto); nothing is decoded. what names the bytes in the log line; size (may be null)
// gets the header's size.
PictureRead CheckPictureHeader(const QByteArray& bytes, const QString& what, const PictureLimits& limits = {},
                               QSize* size = nullptr);

// The bytes of a regular file within the byte limit whose header passes CheckPictureHeader; *out is emptied
// otherwise.
PictureRead ReadPictureBytes(const QString& path, QByteArray* out, const PictureLimits& limits = {});

// What ReadPictureBytes would answer, from the file's header alone: for a file that something else reads after
// (a rich-text label), without holding its bytes.
PictureRead CheckPictureFile(const QString& path, const PictureLimits& limits = {});

// The picture of bytes (a file's, a reply's, a frame's) that pass CheckPictureHeader; *out is a null image
// unless kRead. format: the decoder to use, nullptr to tell by the bytes.
PictureRead DecodePicture(const QByteArray& bytes, const QString& what, QImage* out, const PictureLimits& limits = {},
                          const char* format = nullptr);

// ReadPictureBytes, then DecodePicture.
PictureRead ReadPictureFile(const QString& path, QImage* out, const PictureLimits& limits = {});
// The same for callers that need only the picture: a null image when refused.
QImage ReadPictureFile(const QString& path, const PictureLimits& limits = {});

}  // namespace platform::ui
