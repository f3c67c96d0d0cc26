/*
 * Calls m_onDropDown, if set, before the list opens, so the callback can act first.
 */
#include "controls/DropDownCombo.h"

void CDropDownCombo::showPopup() {
    if (m_onDropDown) m_onDropDown();
    QComboBox::showPopup();
}
