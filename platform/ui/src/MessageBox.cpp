/*
 * Shows a modal box built from Windows type bits and turns the clicked button back into a Windows
 * result code.
 */
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace platform::ui {

int MessageBox(QWidget* parent, const QString& text, const QString& caption, UINT type) {
    QMessageBox box(parent != nullptr ? parent : QApplication::activeWindow());
    box.setText(text);
    box.setWindowTitle(caption);
    // One nibble chooses the icon and the next lower one the buttons: with the Win32 values,
    // MB_YESNO | MB_ICONQUESTION is 0x24, which the two masks split into 0x20 and 0x04. Unknown
    // icon bits leave the box without an icon.
    switch (type & 0xF0) {
        case MB_ICONERROR:
            box.setIcon(QMessageBox::Critical);
            break;
        case MB_ICONQUESTION:
            box.setIcon(QMessageBox::Question);
            break;
        case MB_ICONWARNING:
            box.setIcon(QMessageBox::Warning);
            break;
        case MB_ICONINFORMATION:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
    }
    // The answer when the user presses Escape or closes the box: Cancel where there is one, else
    // No, else the lone OK.
    QMessageBox::StandardButton escape = QMessageBox::Ok;
    switch (type & 0x0F) {
        case MB_OKCANCEL:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            escape = QMessageBox::Cancel;
            break;
        case MB_YESNOCANCEL:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            escape = QMessageBox::Cancel;
            break;
        case MB_YESNO:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            escape = QMessageBox::No;
            break;
        default:
            box.setStandardButtons(QMessageBox::Ok);
            break;
    }
    box.setEscapeButton(escape);
    box.exec();
    auto* clicked = box.clickedButton();
    // With no clicked button the escape choice stands in, so a dismissed Yes/No box still returns
    // IDNO.
    const auto button = clicked != nullptr ? box.standardButton(clicked) : escape;
    switch (button) {
        case QMessageBox::Cancel:
            return IDCANCEL;
        case QMessageBox::Yes:
            return IDYES;
        case QMessageBox::No:
            return IDNO;
        default:
            return IDOK;
    }
}

}  // namespace platform::ui

int AfxMessageBox(const QString& text, UINT type) {
    return platform::ui::MessageBox(nullptr, text, QApplication::applicationDisplayName(), type);
}
