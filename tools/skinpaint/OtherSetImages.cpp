/*
 * Paints one picture button of the other-settings pane in memory and returns it.
 * PaintOtherSetImage filters names by prefix and reads the pressed look from the ending; OtherTile
 * then draws the tile and chooses the icon by a word within the name. The icon functions share one
 * coordinate grid and set their own pen and brush, which remain set on the painter afterwards.
 */
#include "OtherSetImages.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace skinpaint {

namespace {

constexpr QSize kOtherSetTile(132, 100);
// The middle of the 96-pixel icon grid. OtherTile shifts the grid by (132 - 96) / 2 = 18, so x 48
// lands on 66, the middle of the tile.
constexpr QPointF kIconCentre(48, 36);

void Bell(QPainter& p, const QColor& colour) {
    QPainterPath bell;
    bell.moveTo(32, 50);
    bell.cubicTo(36, 46, 34, 22, 48, 20);
    bell.cubicTo(62, 22, 60, 46, 64, 50);
    bell.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(bell);
    p.drawEllipse(QPointF(48, 53), 4, 4);
    p.drawEllipse(QPointF(48, 18), 3, 3);
}

void Gear(QPainter& p, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    for (int n = 0; n < 8; ++n) {
        // Without save and restore the translations and rotations would add up from tooth to
        // tooth, and the hub below would land in the wrong place.
        p.save();
        p.translate(kIconCentre);
        p.rotate(n * 45.0);
        p.drawRoundedRect(QRectF(-4, -19, 8, 10), 2, 2);
        p.restore();
    }
    // The hub's radius of 13 covers the inner ends of the teeth, which span 9 to 19 from the
    // centre, so the two merge into one shape.
    p.drawEllipse(kIconCentre, 13, 13);
    p.setBrush(Qt::white);
    p.drawEllipse(kIconCentre, 5.5, 5.5);
}

void Film(QPainter& p, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(26, 24, 34, 24), 4, 4);
    QPolygonF lens;
    lens << QPointF(60, 32) << QPointF(72, 25) << QPointF(72, 47) << QPointF(60, 40);
    p.drawPolygon(lens);
    p.setBrush(QColor(220, 40, 40));
    p.drawEllipse(QPointF(34, 31), 3.5, 3.5);
}

void Globe(QPainter& p, const QColor& colour) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, 3));
    p.drawEllipse(kIconCentre, 17, 17);
    // The narrow ellipse is a meridian. The two outer parallels lie 9 from the centre, where the
    // circle is about 14.4 wide to each side, so their half length of 14 ends at the outline.
    p.drawEllipse(kIconCentre, 7, 17);
    p.drawLine(QPointF(31, 36), QPointF(65, 36));
    p.drawLine(QPointF(34, 27), QPointF(62, 27));
    p.drawLine(QPointF(34, 45), QPointF(62, 45));
}

QImage OtherTile(const QString& name, const QColor& accent, bool pressed) {
    QImage image(kOtherSetTile, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient g(0, 0, 0, kOtherSetTile.height());
    g.setColorAt(0, pressed ? accent.lighter(175) : QColor(252, 252, 253));
    g.setColorAt(1, pressed ? accent.lighter(150) : QColor(232, 236, 241));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(1.5, 1.5, kOtherSetTile.width() - 3, kOtherSetTile.height() - 3), 8, 8);
    p.fillPath(shape, g);
    p.setPen(QPen(pressed ? accent : QColor(196, 204, 214), 1.5));
    p.drawPath(shape);
    const QColor icon = pressed ? accent.darker(140) : accent;
    // The icons are drawn on a 96-pixel-wide grid, centred in the tile.
    p.translate((kOtherSetTile.width() - 96) / 2.0, 0);
    // Must be tested before "alarm", which this name contains too; otherwise the crossed-out bell
    // would never be drawn.
    if (name.contains(QLatin1String("dis_alarm"))) {
        Bell(p, icon);
        p.setPen(QPen(QColor(210, 50, 50), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(30, 18), QPointF(66, 56));
    } else if (name.contains(QLatin1String("alarm"))) {
        Bell(p, icon);
    } else if (name.contains(QLatin1String("sys"))) {
        Gear(p, icon);
    } else if (name.contains(QLatin1String("record"))) {
        Film(p, icon);
    } else if (name.contains(QLatin1String("web_client"))) {
        Globe(p, icon);
    } else {
        // The tile painted so far is dropped, and the caller gets a null image for a prefix it
        // knows with an icon it does not.
        return {};
    }
    return image;
}

}  // namespace

QImage PaintOtherSetImage(const QString& name, const QColor& accent) {
    if (!name.startsWith(QLatin1String("dlg_other_btn_"))) return {};
    return OtherTile(name, accent, name.endsWith(QLatin1String("_over.jpg")));
}

}  // namespace skinpaint
