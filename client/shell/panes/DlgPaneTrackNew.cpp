/*
 * Keeps one replay-kind map pane stretched over the whole pane. The constructor makes it as a
 * child widget and sizes it, and each resize lays it out again; the map itself starts only when
 * StartMap is called.
 */
#include "panes/DlgPaneTrackNew.h"

#include <QPainter>

#include "foundation/UIManager.h"
#include "map/DlgPaneMap.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"

CDlgPaneTrackNew::CDlgPaneTrackNew(QWidget* parent)
    : CShellPane(kDialogId, "IDD_DLG_PANE_TRACK_NEW", parent), m_pMap(new CDlgPaneMap(this, CDlgPaneMap::kPaneReplay)) {
    RecalcLayout();
}

void CDlgPaneTrackNew::StartMap() {
    m_pMap->StartMap();
}

void CDlgPaneTrackNew::RecalcLayout() {
    m_pMap->setGeometry(rect());
    update();
}

void CDlgPaneTrackNew::resizeEvent(QResizeEvent* event) {
    CShellPane::resizeEvent(event);
    RecalcLayout();
}

void CDlgPaneTrackNew::PaintBackground(QPainter& painter) {
    platform::ui::CPaintDC dc(&painter);
    g_UIManager.FillRecSearchBk(platform::ui::HwndOf(this), dc.GetSafeHdc());
}
