#include "PtzImages.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace skinpaint {

namespace {

const QColor kPane(0x2E, 0x33, 0x3B);
// The round pad behind the direction keys; their corners take its colour so that they melt into it.
const QColor kPad(0x22, 0x26, 0x2C);

// A round key on the ground colour; over: lit with the accent.
QImage Key(int size, bool over, const QColor& accent, QPainter** painter, const QColor& ground = kPane) {
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(ground);
    auto* p = new QPainter(&image);
    p->setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient g(0, 0, 0, size);
    g.setColorAt(0, over ? accent.lighter(140) : QColor(0x5A, 0x62, 0x6E));
    g.setColorAt(1, over ? accent : QColor(0x3C, 0x42, 0x4C));
    p->setPen(QPen(over ? accent.lighter(170) : QColor(0x7A, 0x82, 0x8E), 1));
    p->setBrush(g);
    p->drawEllipse(QRectF(1, 1, size - 2, size - 2));
    *painter = p;
    return image;
}

// An arrow of a 22-pixel key pointing at angle degrees (0 right, 90 up): its head ahead of the key's centre
// on a thin shaft behind it. A bare triangle, its weight behind the centre, read as pointing inward on the
// diagonals.
void Arrow(QPainter& p, int size, double degrees) {
    p.save();
    p.translate(size / 2.0, size / 2.0);
    p.rotate(-degrees);
    QPainterPath path;
    path.moveTo(7, 0);
    path.lineTo(1, -5);
    path.lineTo(1, -1.5);
    path.lineTo(-6, -1.5);
    path.lineTo(-6, 1.5);
    path.lineTo(1, 1.5);
    path.lineTo(1, 5);
    path.closeSubpath();
    p.fillPath(path, Qt::white);
    p.restore();
}

// The cruise key's glyph: a ring arrow going round clockwise.
void RingArrow(QPainter& p, int size) {
    const double c = size / 2.0;
    const double r = 6;
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(c - r, c - r, 2 * r, 2 * r), 30 * 16, 300 * 16);
    // The head at the ring's open end (30 degrees), along its clockwise tangent.
    p.save();
    p.translate(c + r * std::cos(M_PI / 6), c - r * std::sin(M_PI / 6));
    p.rotate(60);
    QPainterPath head;
    head.moveTo(3.5, 0);
    head.lineTo(-1.5, -3.5);
    head.lineTo(-1.5, 3.5);
    head.closeSubpath();
    p.fillPath(head, Qt::white);
    p.restore();
}

void Sign(QPainter& p, int size, bool plus) {
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    const double c = size / 2.0;
    p.drawLine(QPointF(c - 5, c), QPointF(c + 5, c));
    if (plus) p.drawLine(QPointF(c, c - 5), QPointF(c, c + 5));
}

QImage PtzButton(const QString& name, bool over, const QColor& accent) {
    static const std::pair<const char*, double> arrows[] = {
        {"up", 90},   {"left_up", 135},   {"right_up", 45},    {"left", 180},
        {"right", 0}, {"left_down", 225}, {"right_down", 315}, {"down", 270},
    };
    QPainter* p = nullptr;
    for (const auto& [key, degrees] : arrows) {
        if (name != QLatin1String(key)) continue;
        QImage image = Key(22, over, accent, &p, kPad);
        Arrow(*p, 22, degrees);
        delete p;
        return image;
    }
    if (name == QLatin1String("cruise")) {
        QImage image = Key(24, over, accent, &p, kPad);
        RingArrow(*p, 24);
        delete p;
        return image;
    }
    const bool lens = name.endsWith(QLatin1String("_minus")) || name.endsWith(QLatin1String("_add"));
    if (lens) {
        QImage image = Key(24, over, accent, &p);
        Sign(*p, 24, name.endsWith(QLatin1String("_add")));
        delete p;
        return image;
    }
    if (name == QLatin1String("light")) {
        QImage image = Key(24, over, accent, &p);
        p->setPen(Qt::NoPen);
        p->setBrush(over ? QColor(255, 220, 80) : QColor(220, 220, 220));
        p->drawEllipse(QPointF(12, 10), 5, 5);
        p->fillRect(QRectF(9.5, 15, 5, 4), QColor(200, 200, 200));
        delete p;
        return image;
    }
    if (name == QLatin1String("wiper")) {
        QImage image = Key(24, over, accent, &p);
        p->setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        p->drawLine(QPointF(12, 18), QPointF(over ? 18 : 6, 7));
        p->setPen(QPen(Qt::white, 1.2));
        p->drawArc(QRectF(4, 6, 16, 20), 20 * 16, 140 * 16);
        delete p;
        return image;
    }
    return {};
}

}  // namespace

QImage PaintPtzImage(const QString& name, const QColor& accent) {
    if (name == QLatin1String("ptz_bg.jpg")) {
        QImage image(290, 180, QImage::Format_RGB32);
        QPainter p(&image);
        QLinearGradient g(0, 0, 0, 180);
        g.setColorAt(0, kPane.lighter(115));
        g.setColorAt(1, kPane);
        p.fillRect(image.rect(), g);
        return image;
    }
    if (name == QLatin1String("ptz.jpg")) {
        // The direction pad drawn behind the eight arrows (at 18, 10 of the pane), which sit around its centre.
        QImage image(108, 108, QImage::Format_RGB32);
        image.fill(kPane.lighter(112));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(accent, 2));
        p.setBrush(kPad);
        p.drawEllipse(QRectF(3, 3, 102, 102));
        return image;
    }
    if (name.startsWith(QLatin1String("ptz_btn_preset_point"))) {
        const bool over = name.contains(QLatin1String("over"));
        QImage image(38, 22, QImage::Format_RGB32);
        QPainter p(&image);
        QLinearGradient g(0, 0, 0, 22);
        g.setColorAt(0, over ? accent.lighter(130) : QColor(0x5A, 0x62, 0x6E));
        g.setColorAt(1, over ? accent.darker(110) : QColor(0x3C, 0x42, 0x4C));
        p.fillRect(image.rect(), g);
        p.setPen(over ? accent.lighter(170) : QColor(0x7A, 0x82, 0x8E));
        p.drawRect(image.rect().adjusted(0, 0, -1, -1));
        return image;
    }
    static const QString prefix = QStringLiteral("ptz_btn_");
    if (!name.startsWith(prefix)) return {};
    QString key = name.mid(prefix.size());
    bool over = false;
    if (key.endsWith(QLatin1String("_over.jpg"))) {
        over = true;
        key.chop(9);
    } else if (key.endsWith(QLatin1String("_normal.jpg"))) {
        key.chop(11);
    } else {
        return {};
    }
    return PtzButton(key, over, accent);
}

}  // namespace skinpaint
