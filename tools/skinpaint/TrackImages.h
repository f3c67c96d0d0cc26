#pragma once

// The pictures of the track replay control (names in client/map/track/TrackSkinImages.h): round buttons with
// a glyph (play, pause, stop, delete, export, save as a line), normal and over, and the band behind the
// position slider.

#include <QColor>
#include <QImage>
#include <QString>

namespace skinpaint {

// The image of a name; a null image for a name it does not know. accent is the skin's highlight.
QImage PaintTrackImage(const QString& name, const QColor& accent);

}  // namespace skinpaint
