#pragma once

// Where the snapshot viewer files a captured picture: the capture folder's vehicle and day folders, the file
// name made from the vehicle, channel and time, and the move into place. Every name component comes from
// vehicle and channel names that users and servers choose, so each is made safe before it is joined, and the
// final path is checked to lie below the capture root. Plain functions; no window.

#include <QDateTime>
#include <QRect>
#include <QSize>
#include <QString>

namespace video {

// What the capture is named after; found false when the vehicle id is unknown (names then stay empty).
struct CaptureSource {
    bool bFound = false;
    int nVehicleId = 0;
    QString displayName;
    QString channelName;
    QString deviceText;
};

// One file-name component from untrusted text: '/', '\', ':', '*', '?', '"', '<', '>', '|' and control
// characters become '_', leading dots too ("." and ".." cannot result); never empty.
QString SafeCaptureComponent(const QString& text);

// root (ending with a separator) + "name(device)/yyyy-MM-dd/", or root + "<vehicle id>/yyyy-MM-dd/" for an
// unknown vehicle.
QString MakeCaptureFolder(const QString& root, const CaptureSource& source, const QDate& day);
// "<channel>-yyyyMMdd-HHmmss", or with the build-variant hooks "<vehicle> yyyy-MM-dd HH-mm-ss".
QString MakeCaptureStem(bool bVariant, const CaptureSource& source, const QDateTime& when);
// The whole target path with the extension "BMP" or "JPG"; empty when it would not lie below the root.
QString MakeCaptureTarget(const QString& root, const CaptureSource& source, const QDateTime& when, bool bVariant,
                          bool bJpeg);

// The picture's size fitted into box, keeping its proportions; empty for a picture without a size.
QSize FitPicture(const QSize& box, const QSize& picture);
// The picture control's place in the dialog (client rectangle dialog, save button's rectangle save): centred
// horizontally, and vertically about the middle between 20 pixels from the top and the save button; even
// sizes.
QRect PlacePicture(const QRect& dialog, const QRect& save, const QSize& fitted);

// The target, or when a file of that name exists already (two captures in one second), the first free
// "<name>-2.<ext>", "<name>-3.<ext>", ... up to "-99"; empty when none is free.
QString FreeCaptureTarget(const QString& target);
// A new, empty file of this user only in the temporary folder, named "Lumivobmp" and random characters, for a
// capture to be written into; empty when none could be made. The caller removes it.
QString MakeCaptureTempFile();

// Renames from to to, else copies and deletes the source; creates to's folder first. A target that exists
// is left alone and the move fails, as does a copy that cannot be completed (the source then stays).
bool MovePictureFile(const QString& from, const QString& to);

}  // namespace video
