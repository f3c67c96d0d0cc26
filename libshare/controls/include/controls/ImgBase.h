#pragma once

// The image-holder interface every skin and device picture goes through, so controls never touch the imaging
// library. A holder starts empty; each load replaces what it holds. Loading a missing, broken or refused file is
// not an error: the holder then holds a 0 x 0 picture, draws nothing and IsValid() is false. All
// operations are safe on an empty holder. Drawing happens on a QPainter (the device context).

#include <QString>
#include <QStringList>

#include <cstddef>

#include "platform/WinTypes.h"
#include "platform/ui/PictureFile.h"

class QPainter;
class QRect;

class CImgBase {
public:
    virtual ~CImgBase() = default;

    // Nonzero when an image object was made (also for a missing or undecodable file).
    virtual int Load(const QString& path) = 0;
    // Copies count bytes of an encoded picture; the caller keeps its buffer. Result as for Load.
    virtual int LoadFromMemory(const void* bytes, size_t count, int reserved) = 0;
    virtual UINT GetWidth() const = 0;
    virtual UINT GetHeight() const = 0;
    // 0 unknown or nothing held, 1 bitmap.
    virtual int GetType() const = 0;
    // Draws the picture scaled into rect; always returns 0.
    virtual int DrawStretch(QPainter* dc, const RECT& rect, int reserved) = 0;
    // Draws the picture at (x, y) scaled to width x height (-1 = the picture's own); 1 drawn, 0 nothing held.
    virtual int Draw(QPainter* dc, int x, int y, int width, int height, int reserved) = 0;
    // A picture is held and both its sizes are nonzero.
    virtual bool IsValid() const = 0;
    // Writes the picture as JPEG at quality 100; 1 written, 0 failure or nothing usable held.
    virtual int SaveAsJpeg(const QString& path) = 0;
    // Index of the first encoder whose MIME type equals mime exactly (case-sensitive), -1 when none; the
    // encoder's format name goes to *format when given.
    virtual int GetEncoderClsid(const QString& mime, QByteArray* format) = 0;
    // The limits later loads hold a picture to (platform/ui/PictureFile.h): the kind of picture the holder
    // shows. A new holder takes a background's, the largest a skin picture may be.
    virtual void SetLimits(const platform::ui::PictureLimits& limits) = 0;
    // The last load found a picture (or a file) beyond those limits: refused, not missing or broken.
    virtual bool IsRefused() const = 0;
    // The last load found a file (or bytes) that holds no picture it can show: cut, damaged, another kind of file
    // (a server's error page saved as a picture), or not readable. Not a missing file, not one refused for its size.
    virtual bool IsBroken() const = 0;
};

namespace controls {
// Picture files a holder was asked to load that were missing or did not decode (the screenshot tour and the
// end-to-end tests fail on any). Any thread.
QStringList MissingImageFiles();
void NoteMissingImage(const QString& path);

// What a viewer of device pictures shows in place of a picture its holder could not show, centred in rect: the
// text of kTextPictureTooLarge for one refused for its size (IsRefused), of kTextPictureBroken for a file that
// holds no picture (IsBroken); nothing for a holder that was given no file. True when it told one.
constexpr int kTextPictureTooLarge = 92400;
constexpr int kTextPictureBroken = 92401;
bool TellUnshownPicture(QPainter* dc, const QRect& rect, const CImgBase& image);
// A word for the operator centred in rect, drawn as TellUnshownPicture draws its own.
void DrawPictureNotice(QPainter* dc, const QRect& rect, const QString& text);
// The held picture stretched over rect (inclusive, as a widget's rect), or what TellUnshownPicture says in its place.
void DrawPictureOrTell(QPainter* dc, const QRect& rect, CImgBase& image);
}  // namespace controls

// kind 1: a new CImgGdiPlus, owned by the caller; any other kind: nullptr.
CImgBase* CreateImageObject(int kind);

// Start-up and shut-down of the imaging library. Qt needs neither; they keep the program's call order and
// return 0 (success).
int InitGdiPlus();
void ShutdownGdiPlus();
