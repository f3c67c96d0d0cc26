#pragma once

// The pictures of the camera pane and its colour tab (names in client/video/panes/CamSkinImages.h): the
// pane's background, its tab buttons, the colour rows' label glyphs and the default button's faces.

#include <QColor>
#include <QImage>
#include <QString>

namespace skinpaint {

// The image of a name; a null image for a name it does not know. accent is the skin's highlight.
QImage PaintCamImage(const QString& name, const QColor& accent);

}  // namespace skinpaint
