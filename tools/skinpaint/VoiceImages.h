#pragma once

// The voice panel's images (names in client/video/voice/VoiceSkinImages.h): the panel's background with a
// microphone, and the start button of the alternative skin.

#include <QColor>
#include <QImage>
#include <QString>

namespace skinpaint {

// The image of a name; a null image for a name it does not know. accent is the skin's highlight.
QImage PaintVoiceImage(const QString& name, const QColor& accent);

}  // namespace skinpaint
