#include "panes/DlgPaneTrackNew.h"

#include <QPainter>

#include "foundation/UIManager.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"

CDlgPaneTrackNew::CDlgPaneTrackNew(QWidget* parent) : CShellPane(kDialogId, "IDD_DLG_PANE_TRACK_NEW", parent) {}

void CDlgPaneTrackNew::PaintBackground(QPainter& painter) {
    platform::ui::CPaintDC dc(&painter);
    g_UIManager.FillRecSearchBk(platform::ui::HwndOf(this), dc.GetSafeHdc());
}
