/*
 * A frameless line edit with a fixed control id.
 */
#include "controls/AdvComboEdit.h"

#include "platform/ui/DlgItem.h"

CAdvComboEdit::CAdvComboEdit(QWidget* parent) : QLineEdit(parent) {
    platform::ui::SetDlgCtrlID(this, kControlId);
    setFrame(false);
}
