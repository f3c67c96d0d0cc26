/*
 * Paints the icon with QPainter once per size and keeps the result in a static QIcon, so later
 * calls share it.
 */
#include "common/ProgramIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

namespace {

QPixmap PaintIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Shapes are given on a 64 by 64 grid: at size 16 the factor is 0.25 and the 60-wide ground
    // becomes 15 pixels.
    p.scale(size / 64.0, size / 64.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(15, 76, 139));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    // The camera body with its lens.
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(10, 20, 36, 26), 5, 5);
    p.drawPolygon(QPolygonF({QPointF(46, 28), QPointF(56, 21), QPointF(56, 45), QPointF(46, 38)}));
    p.setBrush(QColor(15, 76, 139));
    p.drawEllipse(QPointF(28, 33), 8, 8);
    p.setBrush(QColor(120, 190, 250));
    p.drawEllipse(QPointF(28, 33), 4, 4);
    return pixmap;
}

}  // namespace

QIcon ProgramIcon() {
    static const QIcon icon = [] {
        QIcon made;
        for (int size : {16, 32, 48, 64}) made.addPixmap(PaintIcon(size));
        return made;
    }();
    return icon;
}
