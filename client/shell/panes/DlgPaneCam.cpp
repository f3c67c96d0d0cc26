#include "panes/DlgPaneCam.h"

#include <QPainter>

#include "foundation/UIManager.h"
#include "devtree/info/DlgDevStatus.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"

CDlgPaneCam::CDlgPaneCam(QWidget* parent) : CShellPane(kDialogId, "IDD_DLG_PANE_CAM", parent) {
    m_pDevStatus = new CDlgDevStatus(this);
}

CDlgPaneCam::~CDlgPaneCam() = default;

void CDlgPaneCam::SetStatusVehicle(int nVehicleId) {
    m_pDevStatus->SetVehicle(nVehicleId);
}

void CDlgPaneCam::Relayout() {
    // The status tab's list inside the pane's frame.
    m_pDevStatus->setGeometry(rect().adjusted(2, 2, -2, -2));
}

void CDlgPaneCam::PaintBackground(QPainter& painter) {
    platform::ui::CPaintDC dc(&painter);
    g_UIManager.DrawPaneCam(dc.GetSafeHdc(), RECT{0, 0, width(), height()});
}

void CDlgPaneCam::resizeEvent(QResizeEvent* event) {
    CShellPane::resizeEvent(event);
    Relayout();
}
