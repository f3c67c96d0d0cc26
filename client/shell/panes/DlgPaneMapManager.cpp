#include "panes/DlgPaneMapManager.h"

#include <QPainter>

CDlgPaneMapManager::CDlgPaneMapManager(QWidget* parent) : CShellPane(kDialogId, "IDD_DLG_PANE_MAP_MANAGER", parent) {}

void CDlgPaneMapManager::PaintBackground(QPainter& painter) {
    // The canvas the map draws its 256-pixel tiles on, before any tile arrived.
    constexpr int kTile = 256;
    painter.fillRect(rect(), QColor(236, 234, 228));
    painter.setPen(QColor(222, 219, 211));
    for (int x = kTile; x < width(); x += kTile) painter.drawLine(x, 0, x, height());
    for (int y = kTile; y < height(); y += kTile) painter.drawLine(0, y, width(), y);
    painter.setPen(QColor(200, 196, 186));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
