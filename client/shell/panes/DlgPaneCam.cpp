#include "panes/DlgPaneCam.h"

#include <QPainter>

#include "foundation/UIManager.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"

CDlgPaneCam::CDlgPaneCam(QWidget* parent) : CShellPane(kDialogId, "IDD_DLG_PANE_CAM", parent) {}

void CDlgPaneCam::PaintBackground(QPainter& painter) {
    platform::ui::CPaintDC dc(&painter);
    g_UIManager.DrawPaneCam(dc.GetSafeHdc(), RECT{0, 0, width(), height()});
}
