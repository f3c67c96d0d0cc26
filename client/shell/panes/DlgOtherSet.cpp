#include "panes/DlgOtherSet.h"

#include <QPainter>

#include "controls/Drawing.h"

CDlgOtherSet::CDlgOtherSet(QWidget* parent) : CShellPane(kDialogId, "IDD_DLG_OTHER_SET", parent) {}

void CDlgOtherSet::PaintBackground(QPainter& painter) {
    FillWindowRect(&painter, this, RGB(255, 255, 255));
}
