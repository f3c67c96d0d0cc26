/*
 * Paints the search pane's background through the shared UI manager; the vehicle and channel picks
 * are merely stored in the class.
 */
#include "panes/DlgRecSearch.h"

#include <QPainter>

#include "foundation/UIManager.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"

CDlgRecSearch::CDlgRecSearch(QWidget* parent) : CShellPane(kDialogId, "IDD_DLG_REC_SEARCH", parent) {}

void CDlgRecSearch::PaintBackground(QPainter& painter) {
    platform::ui::CPaintDC dc(&painter);
    g_UIManager.FillRecSearchBk(platform::ui::HwndOf(this), dc.GetSafeHdc());
}
