#pragma once

// The other-settings pane's picture buttons (names in client/shell/panes/OtherSetSkinImages.h): a tile with
// an icon in its upper part and room for the caption below it.

#include <QColor>
#include <QImage>
#include <QString>

namespace skinpaint {

// The image of a name; a null image for a name it does not know. accent is the skin's highlight.
QImage PaintOtherSetImage(const QString& name, const QColor& accent);

}  // namespace skinpaint
