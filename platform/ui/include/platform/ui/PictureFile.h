#pragma once

// The one reader of picture files: skin pictures, icons and strips, logos, device and marker pictures, offline
// map tiles and pictures the operator chooses. Only a regular file is opened (a FIFO or a device in a picture's
// place would block the caller in open() for good), only up to a byte limit, and the picture's size is read
// from its header before a pixel is decoded, so a small file that declares a huge picture costs nothing. The
// limits are the caller's: the kind of picture it reads (below) or its own.
// Every refusal but a missing file is reported to the diagnostics (the program's log) with the file and the
// reason, unless the limits leave that to the caller. Any thread.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>

namespace platform::ui {

struct PictureLimits {
    QSize maxSize;  // widest and highest
    uint64_t nMaxFileBytes = 0;
    uint64_t nMaxPixels = 0;  // most pixels in all; 0: as many as maxSize holds
    // false: refusals are not reported, the caller tells them itself (a map tile server that sends the same wrong
    // picture for every tile is told once, not a line a tile).
    bool bTellRefusals = true;

    constexpr uint64_t MaxPixels() const {
        return nMaxPixels != 0 ? nMaxPixels
                               : uint64_t(maxSize.width() > 0 ? maxSize.width() : 0) *
                                     uint64_t(maxSize.height() > 0 ? maxSize.height() : 0);
    }
};

// The largest file of a picture of that many pixels stored without compression (4 bytes a pixel), with room for
// its headers.
constexpr uint64_t PictureFileBytes(uint64_t nPixels) {
    return nPixels * 4 + (uint64_t{1} << 20);
}

// Each kind of picture is held to where it is drawn: a skin picture larger than its place only costs memory and
// time (a huge tree icon or button is decoded, masked and scaled on the UI thread), while a device's picture is
// as large as its camera takes.
// An icon of a tree or a list, a mark beside a text: a few dozen pixels.
inline constexpr PictureLimits kIconPicture{QSize(64, 64), PictureFileBytes(64 * 64)};
// A strip of such icons side by side, which a list cuts into its icons.
inline constexpr PictureLimits kStripPicture{QSize(4096, 64), PictureFileBytes(4096 * 64)};
// A button in one state, a slider's part, a skin's logo, a pane's title strip, a dialog's animation: no larger
// than the row or the window they sit in.
inline constexpr PictureLimits kButtonPicture{QSize(512, 256), PictureFileBytes(512 * 256)};
// The background of a window, a pane or a preview cell, the login picture, the client's logo (drawn scaled into
// the top bar): at most a screen (a 4K one, either way up).
inline constexpr PictureLimits kBackgroundPicture{QSize(3840, 3840), PictureFileBytes(3840 * 2160), 3840 * 2160};
// A picture from a device (an alarm's, a snapshot, a capture, a picture cell's) or one the operator chose (a
// marker's): bounded by its decoded size alone, 64 megapixels (256 MiB at 4 bytes a pixel, several times a
// 12-megapixel camera's) of any shape a decoder takes.
inline constexpr PictureLimits kDevicePicture{QSize(32768, 32768), PictureFileBytes(uint64_t{1} << 26),
                                              uint64_t{1} << 26};

enum class PictureRead {
    kNone = 0,
    kRead,
    kMissing,
    kNotRegular,  // a FIFO, a device, a socket or a folder
    kFileTooLarge,
    kPictureTooLarge,  // wider, higher or of more pixels than the limits
    kNotPicture,       // no picture header that tells a size, or pixels that do not decode
    kUnreadable,
};

// The bytes of a picture whose header tells a size within the limit (for a GIF, also its logical screen, which
// every frame is decoded onto); nothing is decoded. what names the bytes in the log line; size (may be null)
// gets the header's size.
PictureRead CheckPictureHeader(const QByteArray& bytes, const QString& what, const PictureLimits& limits,
                               QSize* size = nullptr);

// The bytes of a regular file within the byte limit whose header passes CheckPictureHeader; *out is emptied
// otherwise.
PictureRead ReadPictureBytes(const QString& path, QByteArray* out, const PictureLimits& limits);

// What ReadPictureBytes would answer, from the file's header alone: for a file that something else reads after
// (a rich-text label), without holding its bytes.
PictureRead CheckPictureFile(const QString& path, const PictureLimits& limits);

// The picture of bytes (a file's, a reply's, a frame's) that pass CheckPictureHeader; *out is a null image
// unless kRead. format: the decoder to use, nullptr to tell by the bytes.
PictureRead DecodePicture(const QByteArray& bytes, const QString& what, QImage* out, const PictureLimits& limits,
                          const char* format = nullptr);

// ReadPictureBytes, then DecodePicture.
PictureRead ReadPictureFile(const QString& path, QImage* out, const PictureLimits& limits);
// The same for callers that need only the picture: a null image when refused.
QImage ReadPictureFile(const QString& path, const PictureLimits& limits);

}  // namespace platform::ui
