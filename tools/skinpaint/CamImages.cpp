/*
 * Paints the camera pane's pictures in code, from fixed sizes and colours plus the accent passed
 * in. PaintCamImage matches the name and hands the work to one of the local painters: a vertical
 * gradient with an optional border, a rounded button face, or a colour row's glyph. Nothing is
 * kept between calls, so a picture depends on its name and the accent alone.
 */
#include "CamImages.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace skinpaint {

namespace {

QImage Gradient(QSize size, const QColor& top, const QColor& bottom, const QColor& frame) {
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(image.rect(), g);
    // An invalid colour, such as the default QColor() that the pane background passes, means no
    // border.
    if (frame.isValid()) {
        p.setPen(frame);
        // A one-pixel outline reaches one pixel past the rectangle's width and height, so a 56 x
        // 21 image is outlined as 55 x 20; otherwise the right and bottom edges would fall
        // outside.
        p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    }
    return image;
}

// A 22 x 22 glyph for one colour row: a sun (brightness), a half-filled disc (contrast), a colour wheel (hue),
// a drop (saturation) or an aperture (exposure).
QImage RowGlyph(const QString& kind, const QColor& accent) {
    QImage image(22, 22, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPointF centre(11, 11);
    const QColor ink = accent.darker(160);
    if (kind == QLatin1String("bri")) {
        p.setPen(QPen(QColor(230, 170, 20), 1.6, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            p.drawLine(centre + QPointF(6 * std::cos(a), 6 * std::sin(a)),
                       centre + QPointF(9 * std::cos(a), 9 * std::sin(a)));
        }
        p.setBrush(QColor(250, 200, 40));
        p.drawEllipse(centre, 4.2, 4.2);
    } else if (kind == QLatin1String("con")) {
        p.setPen(QPen(ink, 1.4));
        p.setBrush(Qt::white);
        p.drawEllipse(centre, 8, 8);
        QPainterPath half;
        half.moveTo(centre);
        // Starts at 12 o'clock and turns 180 degrees counter-clockwise to 6 o'clock, so the left
        // half is inked.
        half.arcTo(QRectF(3, 3, 16, 16), 90, 180);
        p.fillPath(half, ink);
    } else if (kind == QLatin1String("hue")) {
        const QColor colours[6] = {Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue, Qt::magenta};
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 6; ++i) {
            p.setBrush(colours[i]);
            // drawPie counts in sixteenths of a degree: sector 1 starts at 960 (60 degrees) and
            // spans another 960.
            p.drawPie(QRectF(3, 3, 16, 16), i * 60 * 16, 60 * 16);
        }
    } else if (kind == QLatin1String("sat")) {
        QPainterPath drop;
        drop.moveTo(11, 2);
        drop.cubicTo(16, 9, 18, 12, 18, 14);
        // The negative sweep runs clockwise, from the right side through the bottom at (11, 20) to
        // the left side at (4, 13.5), where the last curve climbs back to the tip.
        drop.arcTo(QRectF(4, 7, 14, 13), 0, -180);
        drop.cubicTo(4, 12, 6, 9, 11, 2);
        QLinearGradient g(0, 2, 0, 20);
        g.setColorAt(0, QColor(120, 190, 255));
        g.setColorAt(1, QColor(20, 90, 200));
        p.fillPath(drop, g);
    } else {
        // Any kind not matched above ends here, so a colour row's name never gives a null image.
        p.setPen(QPen(ink, 1.4));
        p.setBrush(QColor(245, 245, 245));
        p.drawEllipse(centre, 8, 8);
        p.setBrush(ink);
        for (int i = 0; i < 6; ++i) {
            // translate and rotate add up on the painter; without save and restore each blade
            // would start from the previous blade's position.
            p.save();
            p.translate(centre);
            p.rotate(i * 60);
            p.drawPolygon(QPolygonF({QPointF(0, -7.5), QPointF(3.5, -2), QPointF(0, -2.5)}));
            p.restore();
        }
    }
    return image;
}

QImage Button(const QColor& top, const QColor& bottom, const QColor& frame) {
    QImage image(72, 22, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient g(0, 0, 0, 22);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    QPainterPath shape;
    // The half-pixel inset puts the one-pixel outline on pixel centres, which keeps it sharp under
    // antialiasing.
    shape.addRoundedRect(QRectF(0.5, 0.5, 71, 21), 3, 3);
    p.fillPath(shape, g);
    p.setPen(frame);
    p.drawPath(shape);
    return image;
}

}  // namespace

QImage PaintCamImage(const QString& name, const QColor& accent) {
    if (name == QLatin1String("pan_cam_bg.png"))
        return Gradient(QSize(290, 240), QColor(246, 248, 251), QColor(222, 228, 236), QColor());
    if (name == QLatin1String("uinbut_system_normal.jpg"))
        return Gradient(QSize(56, 21), QColor(250, 250, 250), QColor(218, 223, 230), QColor(170, 178, 190));
    if (name == QLatin1String("uinbut_system_over.jpg")) {
        QImage image = Gradient(QSize(56, 21), Qt::white, QColor(236, 241, 248), accent);
        // The temporary painter ends with this statement, so the image is no longer being painted
        // on when it is returned.
        QPainter(&image).fillRect(QRectF(3, 1, 50, 2.5), accent);
        return image;
    }
    // The three letters after "color_" choose the glyph: "color_bri.png" gives "bri".
    if (name.startsWith(QLatin1String("color_")) && name.endsWith(QLatin1String(".png")))
        return RowGlyph(name.mid(6, 3), accent);
    if (name == QLatin1String("vur_btn_bk.jpg"))
        return Button(QColor(96, 96, 96), QColor(66, 66, 66), QColor(40, 40, 40));
    if (name == QLatin1String("vur_btn_bk_over.jpg"))
        return Button(accent.lighter(120), accent.darker(120), QColor(40, 40, 40));
    if (name == QLatin1String("vur_btn_bk_unenable.jpg"))
        return Button(QColor(150, 150, 150), QColor(130, 130, 130), QColor(110, 110, 110));
    if (name == QLatin1String("page_left_center1-5.jpg"))
        return Gradient(QSize(290, 24), QColor(0xE9, 0xE3, 0xDE), QColor(0xDE, 0xD6, 0xCF), QColor(0x6E, 0x15, 0x28));
    return {};
}

}  // namespace skinpaint
