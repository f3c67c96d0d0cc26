#pragma once

// The playback control bar's button images (names in client/playback/play/PlaybackSkinImages.h): a symbol on a
// round face, the over image lighter.

#include <QColor>
#include <QImage>
#include <QString>

namespace skinpaint {

// The image of a name; a null image for a name it does not know. accent is the skin's highlight.
QImage PaintPlaybackImage(const QString& name, const QColor& accent);

}  // namespace skinpaint
