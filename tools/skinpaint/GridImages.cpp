/*
 * Paints the pictures of the video grid's tool buttons from words found in their file names.
 * PaintGridImage tries the layout buttons first, then the large restart disc, then the ordinary
 * tool buttons. Apart from the disc, a picture is a Face in the normal, light or hover look with a
 * glyph painted over it: LayoutGlyph for a cell count, Glyph for the rest. Face finishes its own
 * painter before it returns, so the caller can open another on the same image.
 */
#include "GridImages.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

namespace skinpaint {

namespace {

enum class GridLook { Normal, Light, Over };

// "_over" is tested first, so a name that also contains "light" gets the hover look.
GridLook GridLookOf(const QString& name) {
    if (name.contains(QLatin1String("_over"))) return GridLook::Over;
    if (name.contains(QLatin1String("light"))) return GridLook::Light;
    return GridLook::Normal;
}

// A rounded face with a vertical gradient; the light look is the selected or pressed one.
QImage Face(QSize size, GridLook look, const QColor& accent) {
    QImage image(size, QImage::Format_RGB32);
    // The format has no alpha, so the corners outside the rounded shape need a colour of their
    // own.
    image.fill(QColor(0x2B, 0x2F, 0x36));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    QColor top(0x4A, 0x50, 0x5A);
    QColor bottom(0x36, 0x3B, 0x43);
    if (look == GridLook::Light) {
        top = accent.lighter(120);
        bottom = accent.darker(120);
    } else if (look == GridLook::Over) {
        top = QColor(0x60, 0x68, 0x74);
        bottom = QColor(0x48, 0x4E, 0x58);
    }
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 3, 3);
    p.fillPath(shape, g);
    p.setPen(QColor(0x20, 0x23, 0x28));
    p.drawPath(shape);
    return image;
}

// A layout picture: the cells of the layout as small squares.
void LayoutGlyph(QPainter& p, QRectF box, int cells) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE8, 0xEC, 0xF0));
    // Each cell is drawn half a pixel smaller on every side, which leaves a one-pixel gap between
    // neighbours: a 4-pixel cell becomes a 3-pixel square.
    auto cell = [&](double x, double y, double w, double h) { p.drawRect(QRectF(x + 0.5, y + 0.5, w - 1, h - 1)); };
    // These two layouts have one large cell with small ones down its right side and along the
    // bottom. For 6 in a 12-pixel box, n is 3 and s is 4: one 8 x 8 cell, two at the right and
    // three below. For 8, n is 4 and s is 3: one 9 x 9 cell, three at the right and four below.
    if (cells == 6 || cells == 8) {
        const int n = cells == 6 ? 3 : 4;
        const double s = box.width() / n;
        cell(box.left(), box.top(), s * (n - 1), s * (n - 1));
        for (int i = 0; i < n - 1; ++i) cell(box.left() + s * (n - 1), box.top() + s * i, s, s);
        for (int j = 0; j < n; ++j) cell(box.left() + s * j, box.top() + s * (n - 1), s, s);
        return;
    }
    // Other counts get the smallest square grid that holds them, drawn in full: 9 gives 3 x 3,
    // while 10 gives 4 x 4 with all 16 squares. Zero and one both give a single cell.
    int n = 1;
    while (n * n < cells) ++n;
    const double s = box.width() / n;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) cell(box.left() + s * j, box.top() + s * i, s, s);
}

// The first word that matches decides the drawing, so the order of the tests counts for names that
// hold several of them. Most shapes scale with r, half the box's height, and a name without a
// match draws nothing. Pen and brush are set here, so what the caller had set does not matter.
void Glyph(QPainter& p, const QString& name, QRectF box) {
    const QColor ink(0xE8, 0xEC, 0xF0);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF c = box.center();
    const double r = box.height() / 2;
    if (name.contains(QLatin1String("page_up")) || name.contains(QLatin1String("page_down"))) {
        // The sign turns the triangle: page_up points left and page_down points right. In a
        // 16-pixel box r is 8, so the tip lies 4 pixels from the centre and the base 4 pixels on
        // the other side.
        const double dir = name.contains(QLatin1String("page_up")) ? -1 : 1;
        QPolygonF tri{QPointF(c.x() - dir * r * 0.5, c.y() - r * 0.7), QPointF(c.x() + dir * r * 0.5, c.y()),
                      QPointF(c.x() - dir * r * 0.5, c.y() + r * 0.7)};
        p.setBrush(ink);
        p.drawPolygon(tri);
    } else if (name.contains(QLatin1String("size"))) {
        p.drawRect(QRectF(c.x() - r * 1.3, c.y() - r * 0.75, r * 2.6, r * 1.5));
        // The label is the same for every "size" name; it does not follow a chosen ratio.
        p.drawText(box, Qt::AlignCenter, QStringLiteral("4:3"));
    } else if (name.contains(QLatin1String("mode"))) {
        p.drawLine(QPointF(box.left() + 6, c.y() + r * 0.5), QPointF(c.x() - 4, c.y() - r * 0.5));
        p.drawLine(QPointF(c.x() - 4, c.y() - r * 0.5), QPointF(c.x() + 4, c.y() + r * 0.5));
        p.drawLine(QPointF(c.x() + 4, c.y() + r * 0.5), QPointF(box.right() - 6, c.y() - r * 0.5));
    } else if (name.contains(QLatin1String("capture"))) {
        p.drawRoundedRect(QRectF(c.x() - r * 0.9, c.y() - r * 0.5, r * 1.8, r * 1.2), 2, 2);
        p.drawEllipse(QPointF(c.x(), c.y() + r * 0.1), r * 0.35, r * 0.35);
        p.drawLine(QPointF(c.x() - r * 0.3, c.y() - r * 0.5), QPointF(c.x() - r * 0.15, c.y() - r * 0.75));
    } else if (name.contains(QLatin1String("drop"))) {
        p.setBrush(ink);
        // Fixed offsets instead of shares of r: the arrow is 7 pixels wide at any box size.
        p.drawPolygon(QPolygonF{QPointF(c.x() - 3.5, c.y() - 1.5), QPointF(c.x() + 3.5, c.y() - 1.5),
                                QPointF(c.x(), c.y() + 2.5)});
    } else if (name.contains(QLatin1String("sound"))) {
        p.setBrush(ink);
        p.drawPolygon(QPolygonF{QPointF(c.x() - r * 0.8, c.y() - r * 0.25), QPointF(c.x() - r * 0.4, c.y() - r * 0.25),
                                QPointF(c.x(), c.y() - r * 0.65), QPointF(c.x(), c.y() + r * 0.65),
                                QPointF(c.x() - r * 0.4, c.y() + r * 0.25),
                                QPointF(c.x() - r * 0.8, c.y() + r * 0.25)});
        p.setBrush(Qt::NoBrush);
        // Two arcs from -60 to 60 degrees, open towards the speaker, mean sound on; a sound name
        // without "open" gets a cross in their place.
        if (name.contains(QLatin1String("open"))) {
            p.drawArc(QRectF(c.x() - r * 0.3, c.y() - r * 0.4, r * 0.8, r * 0.8), -60 * 16, 120 * 16);
            p.drawArc(QRectF(c.x() - r * 0.5, c.y() - r * 0.7, r * 1.3, r * 1.4), -60 * 16, 120 * 16);
        } else {
            p.drawLine(QPointF(c.x() + r * 0.2, c.y() - r * 0.3), QPointF(c.x() + r * 0.75, c.y() + r * 0.3));
            p.drawLine(QPointF(c.x() + r * 0.2, c.y() + r * 0.3), QPointF(c.x() + r * 0.75, c.y() - r * 0.3));
        }
    } else if (name.contains(QLatin1String("start")) || name.contains(QLatin1String("restart"))) {
        p.setBrush(ink);
        p.drawPolygon(QPolygonF{QPointF(c.x() - r * 0.4, c.y() - r * 0.6), QPointF(c.x() + r * 0.6, c.y()),
                                QPointF(c.x() - r * 0.4, c.y() + r * 0.6)});
    } else if (name.contains(QLatin1String("stop"))) {
        p.setBrush(ink);
        p.drawRect(QRectF(c.x() - r * 0.5, c.y() - r * 0.5, r, r));
    } else if (name.contains(QLatin1String("full_screen"))) {
        // Both forms draw four right angles with arms of a - b. To enter full screen they sit at
        // the outer corners and the arms run inwards; to leave it they sit near the centre and the
        // arms run outwards. With r = 8, a is 5.6, b is 2.4 and an arm is 3.2 long.
        const bool exit = name.contains(QLatin1String("exit"));
        const double a = r * 0.7;
        const double b = r * 0.3;
        // The sign pairs mirror one corner into all four.
        for (int sx : {-1, 1}) {
            for (int sy : {-1, 1}) {
                const QPointF corner(c.x() + sx * a, c.y() + sy * a);
                const QPointF inner(c.x() + sx * (exit ? b : a), c.y() + sy * (exit ? b : a));
                if (exit) {
                    p.drawLine(inner, QPointF(inner.x(), inner.y() + sy * 0.0 + sy * (a - b)));
                    p.drawLine(inner, QPointF(inner.x() + sx * (a - b), inner.y()));
                } else {
                    p.drawLine(corner, QPointF(corner.x() - sx * (a - b), corner.y()));
                    p.drawLine(corner, QPointF(corner.x(), corner.y() - sy * (a - b)));
                }
            }
        }
    }
}

}  // namespace

QImage PaintGridImage(const QString& name, const QColor& accent) {
    const GridLook look = GridLookOf(name);
    // Compiled once and anchored at both ends, so only whole names match.
    // "dlg_pane_view_light_9.jpg" captures 9, and the look has already been read from the same
    // name. A number too large for an int turns into 0 and draws one cell.
    static const QRegularExpression layout(QStringLiteral("^dlg_pane_view_(?:light_|over_)?(\\d+)\\.jpg$"));
    if (const auto match = layout.match(name); match.hasMatch()) {
        QImage image = Face(QSize(20, 20), look, accent);
        QPainter p(&image);
        LayoutGlyph(p, QRectF(4, 4, 12, 12), match.captured(1).toInt());
        return image;
    }
    // Has to come before the general buttons: the name contains "start" and would otherwise get a
    // 23 x 20 face.
    if (name.startsWith(QLatin1String("video_restart"))) {
        QImage image(64, 64, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(255, 255, 255, 200), 2));
        // Hover fills the disc with the accent at alpha 200; the other looks share a translucent
        // black.
        p.setBrush(look == GridLook::Over ? QColor(accent.red(), accent.green(), accent.blue(), 200)
                                          : QColor(0, 0, 0, 140));
        p.drawEllipse(QRectF(4, 4, 56, 56));
        Glyph(p, name, QRectF(16, 16, 32, 32));
        return image;
    }
    // The tests below overwrite one another, so a name with several of the words takes the size of
    // the last one that matches.
    QSize size(20, 20);
    if (name.contains(QLatin1String("size")) || name.contains(QLatin1String("mode"))) size = QSize(40, 20);
    if (name.contains(QLatin1String("capture")) || name.contains(QLatin1String("start")) ||
        name.contains(QLatin1String("stop")))
        size = QSize(23, 20);
    if (name.contains(QLatin1String("drop"))) size = QSize(17, 20);
    // The words Glyph can draw; "start" covers "restart" as well. A new glyph needs its word here
    // too, or its name gives a null image. "page_" is wider than Glyph's own tests, so another
    // page name gets a plain face.
    const bool known = name.contains(QLatin1String("page_")) || name.contains(QLatin1String("size")) ||
                       name.contains(QLatin1String("mode")) || name.contains(QLatin1String("capture")) ||
                       name.contains(QLatin1String("drop")) || name.contains(QLatin1String("sound")) ||
                       name.contains(QLatin1String("start")) || name.contains(QLatin1String("stop")) ||
                       name.contains(QLatin1String("full_screen"));
    if (!known) return QImage();
    QImage image = Face(size, look, accent);
    QPainter p(&image);
    // All the faces are 20 high, so after the 2-pixel margin r is 8 for each of them and the
    // glyphs keep one scale; only the width differs, for example 36 for "size" and 13 for "drop".
    Glyph(p, name, QRectF(2, 2, size.width() - 4, size.height() - 4));
    return image;
}

}  // namespace skinpaint
