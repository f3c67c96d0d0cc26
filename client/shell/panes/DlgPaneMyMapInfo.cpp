/*
 * Sets up the my-map page from its template and has the UI manager paint the background over the
 * pane's whole client area.
 */
#include "panes/DlgPaneMyMapInfo.h"

#include <QPainter>

#include "foundation/UIManager.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"

CDlgPaneMyMapInfo::CDlgPaneMyMapInfo(QWidget* parent) : CShellPane(kDialogId, "IDD_DLG_PANE_MYMAPINFO", parent) {}

void CDlgPaneMyMapInfo::PaintBackground(QPainter& painter) {
    platform::ui::CPaintDC dc(&painter);
    g_UIManager.DrawPaneMyMapInfo(dc.GetSafeHdc(), RECT{0, 0, width(), height()});
}
