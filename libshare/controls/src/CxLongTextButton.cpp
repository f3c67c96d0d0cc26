/*
 * Gathers the four state images into one path set, fifth argument true, and loads it.
 */
#include "controls/CxLongTextButton.h"

void CCxLongTextButton::SetImages(const QString& normal, const QString& pressed, const QString& hover,
                                  const QString& disabled) {
    LoadImages(controls::CxButtonImagePaths(normal, pressed, hover, disabled, true));
}
