/*
 * Supplies a text button's caption, falling back to the widget's text, and its text position,
 * where one program-wide flag overrides the button's own value.
 */
#include "controls/CxTextButton.h"

void CCxTextButton::PrepareCaption() {
    if (m_caption.isEmpty()) m_caption = text();
}

namespace controls {
namespace {
bool g_textButtonsCentred = false;
}
void SetTextButtonsCentred(bool centred) {
    g_textButtonsCentred = centred;
}
bool TextButtonsCentred() {
    return g_textButtonsCentred;
}
}  // namespace controls

int CCxTextButton::CaptionY() const {
    return controls::TextButtonsCentred() ? -1 : m_nTextY;
}
