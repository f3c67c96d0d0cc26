#pragma once

// The pictures of the preview grid's tool row and the cells' restart button (names in
// client/video/grid/GridSkinImages.h): a glyph per button on a face of three looks (normal, light, over).

#include <QColor>
#include <QImage>
#include <QString>

namespace skinpaint {

// The image of a name; a null image for a name it does not know. accent is the skin's highlight.
QImage PaintGridImage(const QString& name, const QColor& accent);

}  // namespace skinpaint
