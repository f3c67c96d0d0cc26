#include "panes/DlgSystemSetup.h"

#include <QPainter>

#include "controls/Drawing.h"

CDlgSystemSetup::CDlgSystemSetup(QWidget* parent) : CShellPane(kDialogId, "IDD_DLG_SYSTEM_SETUP", parent) {}

void CDlgSystemSetup::PaintBackground(QPainter& painter) {
    FillWindowRect(&painter, this, RGB(255, 255, 255));
}
