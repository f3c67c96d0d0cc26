#include "panes/DlgPaneReport.h"

#include <QPainter>

#include "controls/Drawing.h"

CDlgPaneReport::CDlgPaneReport(QWidget* parent) : CShellPane(kDialogId, "IDD_DLG_PANE_REPORT", parent) {}

void CDlgPaneReport::PaintBackground(QPainter& painter) {
    FillWindowRect(&painter, this, RGB(255, 255, 255));
}
