/*
 * Builds the labels and buttons of the transfer windows as children of the given parent, placed
 * and numbered in one step, and switches a window's wait cursor.
 */
#include "command/transfer/TransferWidgets.h"

#include <QLabel>

#include "controls/CxTextButton.h"
#include "controls/GlobalFont.h"
#include "foundation/Language.h"
#include "platform/ui/DlgItem.h"

namespace transfer {

QString Text(int id) {
    return CLanguage::Text(static_cast<uint32_t>(id));
}

QLabel* MakeLabel(QWidget* parent, int id, QRect rect) {
    auto* label = new QLabel(parent);
    // Without this, Qt guesses the format, and a vehicle or file name that looks like markup would
    // be rendered instead of shown.
    label->setTextFormat(Qt::PlainText);
    label->setFont(g_globalFont.GetNormalFont());
    label->setGeometry(rect);
    if (id != 0) platform::ui::SetDlgCtrlID(label, id);
    return label;
}

CCxTextButton* MakeButton(QWidget* parent, int id, QRect rect) {
    auto* button = new CCxTextButton(parent);
    button->setGeometry(rect);
    platform::ui::SetDlgCtrlID(button, id);
    return button;
}

void ShowFilling(QWidget* window, bool filling) {
    if (filling) {
        window->setCursor(Qt::BusyCursor);
    } else {
        window->unsetCursor();
    }
}

}  // namespace transfer
