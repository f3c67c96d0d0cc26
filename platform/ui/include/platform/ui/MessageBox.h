#pragma once

// A modal message box in Windows vocabulary over QMessageBox, for the few places that use the plain
// system box rather than the skinned message tip.

#include <QString>

#include "platform/WinTypes.h"

class QWidget;

constexpr UINT MB_OK = 0x00;
constexpr UINT MB_OKCANCEL = 0x01;
constexpr UINT MB_YESNOCANCEL = 0x03;
constexpr UINT MB_YESNO = 0x04;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;

namespace platform::ui {

// Shows text modally over parent (the active window when null) and returns IDOK, IDCANCEL, IDYES or IDNO.
// Closing the box without a choice gives IDCANCEL where there is a Cancel button, else IDOK or IDNO.
int MessageBox(QWidget* parent, const QString& text, const QString& caption, UINT type);

}  // namespace platform::ui

// The application-wide form: caption is the application's display name.
int AfxMessageBox(const QString& text, UINT type = MB_OK);
