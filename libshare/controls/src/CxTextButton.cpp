#include "controls/CxTextButton.h"

void CCxTextButton::PrepareCaption() {
    if (m_caption.isEmpty()) m_caption = text();
}
