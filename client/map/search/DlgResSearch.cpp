#include "map/search/DlgResSearch.h"

#include <QPainter>

#include "platform/ui/DlgItem.h"

CDlgResSearch::CDlgResSearch(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("IDD_DLG_RES_SEARCH"));
    platform::ui::SetDlgCtrlID(this, kDialogId);
}

void CDlgResSearch::SetPosition(const QString& longitude, const QString& latitude) {
    m_strLongitude = longitude;
    m_strLatitude = latitude;
}

void CDlgResSearch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(244, 246, 249));
    painter.setPen(QColor(200, 206, 214));
    painter.drawLine(0, 0, 0, height());
}
