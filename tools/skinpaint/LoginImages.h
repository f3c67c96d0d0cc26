#pragma once

// The pictures of the login window, its build variants, the login server settings and the loading window:
// backgrounds, title-bar buttons, login buttons, the mosaic tiles of the large variant and the animated
// "loading.gif".

#include <QColor>
#include <QString>
#include <QStringList>

namespace skinpaint {

// Every file PaintLoginImages writes.
QStringList LoginImageNames();
// Paints them into folder; accent is the skin's popup frame colour. False when one could not be written.
bool PaintLoginImages(const QString& folder, const QColor& accent);

}  // namespace skinpaint
