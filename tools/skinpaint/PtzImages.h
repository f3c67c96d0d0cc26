#pragma once

// The pictures of the pan-tilt-zoom tab (names in client/command/panes/PtzSkinImages.h): its background, the
// direction pad behind the arrows, the arrow, lens, light, wiper and cruise keys and the preset buttons.

#include <QColor>
#include <QImage>
#include <QString>

namespace skinpaint {

// The image of a name; a null image for a name it does not know. accent is the skin's highlight.
QImage PaintPtzImage(const QString& name, const QColor& accent);

}  // namespace skinpaint
