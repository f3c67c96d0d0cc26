/*
 * Sets up the pane from its dialog template and lets the UI manager paint its background through a
 * device context wrapped around the painter.
 */
#include "panes/DlgPaneDev.h"

#include <QPainter>

#include "foundation/UIManager.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"

CDlgPaneDev::CDlgPaneDev(QWidget* parent) : CShellPane(kDialogId, "IDD_DLG_PANE_DEV", parent) {}

void CDlgPaneDev::PaintBackground(QPainter& painter) {
    platform::ui::CPaintDC dc(&painter);
    g_UIManager.DrawPaneDev(platform::ui::HwndOf(this), dc.GetSafeHdc());
}
