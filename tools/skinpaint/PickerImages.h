#pragma once

// The pictures of the device pickers and the navigation pane's tabs (names in
// client/devtree/pickers/PickerSkinImages.h): the search icon, the tab buttons of the default build and of
// the two skin variants, and the pane's corner picture.

#include <QColor>
#include <QImage>
#include <QString>

namespace skinpaint {

// The image of a name; a null image for a name it does not know. accent is the skin's highlight.
QImage PaintPickerImage(const QString& name, const QColor& accent);

}  // namespace skinpaint
