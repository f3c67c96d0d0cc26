/*
 * Draws the main window's frame pictures from their file names and the skin's colours.
 * PaintFrameImage recognises a fixed name or a prefix, takes the hover state and the kind or look
 * out of the rest, and calls one painter per family of pictures. Buttons that sit on a bar first
 * get that bar's gradient through BarSlice and are then drawn over with a second painter, so
 * BarSlice has to return before the caller opens its own. CameraGlyph and GlyphPen are shared by
 * several painters, and CameraGlyph leaves its own pen and brush set on the painter it is given.
 */
#include "FramePaint.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace {

// The lengths of the two gradients that BarSlice cuts its pieces from. They have to agree with the
// bars' real heights, or the buttons show as patches on the bar.
constexpr int kTopBarHeight = 68;
constexpr int kBottomBarHeight = 22;
const QColor kGlyph(70, 70, 70);

// A button's background continues its bar's gradient from the button's top edge.
void BarSlice(QImage& image, const QColor (&bar)[2], int barHeight, int top) {
    QPainter p(&image);
    // Works in the button's own coordinates, so the bar starts above the image. For a module
    // button (top 9, bar 68) the gradient runs from y = -9 to y = 59, and the button's first row
    // is already about 13% of the way down.
    QLinearGradient g(0, -top, 0, barHeight - top);
    g.setColorAt(0, bar[0]);
    g.setColorAt(1, bar[1]);
    p.fillRect(image.rect(), g);
}

// Round caps and joins keep these thin strokes from ending in hard corners at icon size.
QPen GlyphPen(const QColor& colour, double width = 1.8) {
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Scales with the box: the body takes the left 68% of the width and the middle half of the height,
// and the lens widens from 16% of the height at the body to 44% at the right edge. The outlined
// form keeps a fixed corner radius of 3, while the filled one scales its radius, as it is used at
// several sizes.
void CameraGlyph(QPainter& p, const QRectF& box, const QColor& colour, bool filled) {
    const double w = box.width(), h = box.height();
    const QRectF body(box.left(), box.top() + h * 0.25, w * 0.68, h * 0.5);
    QPainterPath lens;
    // The lens starts exactly at the body's right edge. The two shapes meet without overlapping,
    // so a translucent fill does not show a darker or lighter band between them.
    lens.moveTo(body.right(), box.top() + h * 0.42);
    lens.lineTo(box.right(), box.top() + h * 0.28);
    lens.lineTo(box.right(), box.top() + h * 0.72);
    lens.lineTo(body.right(), box.top() + h * 0.58);
    lens.closeSubpath();
    if (filled) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(body, h * 0.08, h * 0.08);
        p.drawPath(lens);
    } else {
        p.setPen(GlyphPen(colour));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(body, 3, 3);
        p.drawPath(lens);
    }
}

// Many offsets here are plain pixels rather than shares of the box, so the drawings fit the 32 x
// 32 box that ModuleButton passes; another size would need new numbers. A module that matches no
// branch gets the track.
void ModuleGlyph(QPainter& p, const QString& module, const QRectF& box, const QColor& colour) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(GlyphPen(colour));
    p.setBrush(Qt::NoBrush);
    const QPointF c = box.center();
    if (module == QLatin1String("map")) {
        // A folded map with a pin.
        QPolygonF fold;
        fold << QPointF(box.left(), box.top() + 6) << QPointF(box.left() + 10, box.top() + 2)
             << QPointF(box.left() + 20, box.top() + 6) << QPointF(box.right(), box.top() + 2)
             << QPointF(box.right(), box.bottom() - 4) << QPointF(box.left() + 20, box.bottom())
             << QPointF(box.left() + 10, box.bottom() - 4) << QPointF(box.left(), box.bottom());
        p.drawPolygon(fold);
        p.drawLine(QPointF(box.left() + 10, box.top() + 2), QPointF(box.left() + 10, box.bottom() - 4));
        p.drawLine(QPointF(box.left() + 20, box.top() + 6), QPointF(box.left() + 20, box.bottom()));
        p.setBrush(colour);
        p.drawEllipse(QPointF(box.left() + 15, box.top() + 13), 3.5, 3.5);
    } else if (module == QLatin1String("video")) {
        CameraGlyph(p, box.adjusted(0, 4, 0, -4), colour, false);
    } else if (module == QLatin1String("record")) {
        // A film strip under a magnifier.
        const QRectF film(box.left(), box.top() + 4, box.width() * 0.7, box.height() * 0.6);
        p.drawRect(film);
        // In the 32-pixel box the film is 22.4 wide, so this gives four holes along each edge, at
        // 3, 8, 13 and 18 from its left. Each is a dot as wide as the pen.
        for (double x = film.left() + 3; x < film.right() - 2; x += 5) {
            p.drawPoint(QPointF(x, film.top() + 3));
            p.drawPoint(QPointF(x, film.bottom() - 3));
        }
        p.drawEllipse(QPointF(box.right() - 9, box.bottom() - 10), 6.5, 6.5);
        p.drawLine(QPointF(box.right() - 4, box.bottom() - 5), QPointF(box.right(), box.bottom()));
    } else if (module == QLatin1String("other") || module == QLatin1String("system")) {
        // A gear: the settings.
        const double outer = box.width() * 0.42, inner = box.width() * 0.28;
        QPainterPath gear;
        // Sixteen flats of 12 degrees, 22.5 degrees apart, alternate between the outer and inner
        // radius and make eight teeth. Flat 0 runs from -6 to 6 degrees on the outer radius, flat
        // 1 from 16.5 to 28.5 on the inner one, and the lines between them are the tooth sides.
        for (int i = 0; i < 16; ++i) {
            const double a0 = (i * 22.5 - 6) * M_PI / 180, a1 = (i * 22.5 + 6) * M_PI / 180;
            const double r = (i % 2 == 0) ? outer : inner;
            const QPointF p0 = c + QPointF(std::cos(a0) * r, std::sin(a0) * r);
            const QPointF p1 = c + QPointF(std::cos(a1) * r, std::sin(a1) * r);
            // The first point has to open the path with moveTo; a lineTo on an empty path would
            // draw from (0, 0).
            if (i == 0)
                gear.moveTo(p0);
            else
                gear.lineTo(p0);
            gear.lineTo(p1);
        }
        gear.closeSubpath();
        p.drawPath(gear);
        p.drawEllipse(c, box.width() * 0.12, box.width() * 0.12);
        // The two settings modules share the gear; the bar under it tells "system" from "other".
        if (module == QLatin1String("system")) p.drawRect(QRectF(box.left() + 2, box.bottom() - 2, box.width() - 4, 2));
    } else if (module == QLatin1String("report")) {
        // A sheet with a bar chart: the report pages of the plug-in list.
        p.drawRect(QRectF(box.left() + 3, box.top() + 1, box.width() - 6, box.height() - 2));
        p.setBrush(colour);
        // The bars stand on this line and grow upwards, so each one's top is base minus its
        // height.
        const double base = box.bottom() - 5;
        const double heights[] = {8, 16, 11, 20};
        for (int i = 0; i < 4; ++i) p.drawRect(QRectF(box.left() + 7 + i * 5.5, base - heights[i], 3.5, heights[i]));
    } else {
        // A track: a path through three points.
        QPainterPath path;
        path.moveTo(box.left() + 2, box.bottom() - 3);
        // The two middle points are control points that bend the line into an S and do not lie on
        // it. The dots mark its two ends.
        path.cubicTo(box.left() + 10, box.top(), c.x(), box.bottom(), box.right() - 3, box.top() + 4);
        p.drawPath(path);
        p.setBrush(colour);
        p.drawEllipse(QPointF(box.left() + 2, box.bottom() - 3), 3, 3);
        p.drawEllipse(QPointF(box.right() - 3, box.top() + 4), 3, 3);
    }
}

// The button is 50 high and starts 9 below the bar's top, which leaves 9 below it as well (9 + 50
// + 9 = 68). The glyph ends at x = 42, and the rest of the width stays empty.
QImage ModuleButton(const QString& module, bool over, const FrameColours& c) {
    QImage image(140, 50, QImage::Format_RGB32);
    BarSlice(image, c.topBar, kTopBarHeight, 9);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    if (over) {
        p.setPen(QPen(c.accent, 1));
        // The translucent white lightens the bar's gradient instead of hiding it.
        p.setBrush(QColor(255, 255, 255, 150));
        p.drawRoundedRect(QRectF(image.rect()).adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
    }
    ModuleGlyph(p, module, QRectF(10, 9, 32, 32), over ? c.accent : kGlyph);
    return image;
}

QImage WindowButton(const QString& kind, bool over, const FrameColours& c) {
    QImage image(16, 16, QImage::Format_RGB32);
    BarSlice(image, c.topBar, kTopBarHeight, 4);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    QColor glyph = kGlyph;
    if (over) {
        // The hover colour covers the bar slice completely, and the glyph turns white to stand out
        // on it. Only "exit" gets red instead of the skin's highlight.
        p.fillRect(image.rect(), kind == QLatin1String("exit") ? QColor(232, 17, 35) : c.accent);
        glyph = Qt::white;
    }
    p.setPen(GlyphPen(glyph, 1.4));
    p.setBrush(Qt::NoBrush);
    if (kind == QLatin1String("min")) {
        p.drawLine(QPointF(4, 11.5), QPointF(12, 11.5));
    } else if (kind == QLatin1String("reboot")) {
        // A circular arrow.
        p.drawArc(QRectF(3.5, 3.5, 9, 9), 60 * 16, 290 * 16);
        p.setBrush(glyph);
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF() << QPointF(9, 1.5) << QPointF(13.5, 4) << QPointF(9.5, 6.5));
    } else if (kind == QLatin1String("reposition_max")) {
        p.drawRect(QRectF(4, 4, 8, 8));
    } else if (kind == QLatin1String("reposition_normal")) {
        p.drawRect(QRectF(3.5, 6, 7, 6.5));
        // Only the part of the rear window that shows behind the front one is drawn. The line
        // starts on the front window's top edge and ends on its right edge.
        p.drawPolyline(QPolygonF() << QPointF(6, 6) << QPointF(6, 3.5) << QPointF(12.5, 3.5) << QPointF(12.5, 9.5)
                                   << QPointF(10.5, 9.5));
    } else {
        // The cross serves "exit" and any kind not matched above, so an unknown kind still gets a
        // picture.
        p.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
        p.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
    }
    return image;
}

// Paints only the plate, with no glyph or text. At rest it is a faint translucent tint over the
// bar's gradient; hovering replaces that with the solid highlight.
QImage MenuButton(bool over, const FrameColours& c) {
    QImage image(64, 18, QImage::Format_RGB32);
    BarSlice(image, c.topBar, kTopBarHeight, 4);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    if (over) {
        p.setPen(Qt::NoPen);
        p.setBrush(c.accent);
        p.drawRoundedRect(QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    } else {
        p.setPen(QPen(QColor(0, 0, 0, 40), 1));
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawRoundedRect(QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
    return image;
}

// The bottom strip's show/hide arrows: "down" buttons fold a pane downwards or bring it up, "right" buttons
// a side pane to the right or back.
QImage ArrowButton(const QString& look, bool over, const FrameColours& c) {
    QImage image(16, 12, QImage::Format_RGB32);
    // The one button cut from the bottom strip: 12 high and 5 from the strip's top, so centred in
    // its 22 pixels.
    BarSlice(image, c.bottomBar, kBottomBarHeight, 5);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(over ? c.accent : kGlyph);
    // A "hide" arrow points the way the pane leaves, and the matching "show" arrow points back.
    // The last branch, pointing left, also takes any look that is not matched.
    QPolygonF arrow;
    if (look == QLatin1String("hide_down"))
        arrow << QPointF(3, 3.5) << QPointF(13, 3.5) << QPointF(8, 9);
    else if (look == QLatin1String("show_down"))
        arrow << QPointF(3, 9) << QPointF(13, 9) << QPointF(8, 3.5);
    else if (look == QLatin1String("hide_right"))
        arrow << QPointF(5, 1.5) << QPointF(11, 6) << QPointF(5, 10.5);
    else
        arrow << QPointF(11, 1.5) << QPointF(5, 6) << QPointF(11, 10.5);
    p.drawPolygon(arrow);
    return image;
}

QImage VideoBackground() {
    QImage image(352, 288, QImage::Format_RGB32);
    QPainter p(&image);
    // The radius is 264, while the corners are about 227 from the centre. They reach some 86% of
    // the gradient, so the darkest colour is never quite shown.
    QRadialGradient g(image.rect().center(), image.width() * 0.75);
    g.setColorAt(0, QColor(58, 64, 74));
    g.setColorAt(1, QColor(24, 27, 32));
    p.fillRect(image.rect(), g);
    return image;
}

QImage VideoLogo() {
    QImage image(72, 72, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the clear fill is needed before drawing a picture
    // that leaves parts uncovered.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(255, 255, 255, 70), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(2, 2, 68, 68));
    CameraGlyph(p, QRectF(16, 18, 40, 36), QColor(255, 255, 255, 90), true);
    return image;
}

QImage AboutLogo(const FrameColours& c) {
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient g(0, 0, 0, 64);
    g.setColorAt(0, c.accent.lighter(130));
    g.setColorAt(1, c.accent.darker(120));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, 62, 62), 12, 12);
    CameraGlyph(p, QRectF(12, 14, 40, 36), Qt::white, true);
    return image;
}

// The skin variant's header logo: a badge with the camera and three bars.
QImage HeaderLogo(const FrameColours& c) {
    QImage image(180, 40, QImage::Format_RGB32);
    image.fill(QColor(0x32, 0x32, 0x32));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(c.accent);
    p.drawRoundedRect(QRectF(2, 4, 32, 32), 6, 6);
    CameraGlyph(p, QRectF(7, 11, 22, 18), Qt::white, true);
    p.setBrush(QColor(230, 230, 230));
    // Three bars of falling width, 120, 90 and 60, at y = 9, 18 and 27. They have no outline
    // because CameraGlyph's filled form leaves the painter without a pen.
    for (int i = 0; i < 3; ++i) p.drawRoundedRect(QRectF(42, 9 + i * 9, 120 - i * 30, 5), 2, 2);
    return image;
}

// The login-name mark of the skin variant: a person in a circle.
QImage LoginMark() {
    QImage image(18, 18, QImage::Format_RGB32);
    image.fill(QColor(0x4A, 0x8A, 0xC7));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(9, 6.5), 3.2, 3.2);
    // The upper half of an ellipse, from 0 to 180 degrees, makes the shoulders, with their flat
    // side at y = 16.
    p.drawPie(QRectF(3, 10.5, 12, 11), 0, 180 * 16);
    return image;
}

// A page button of the settings strip: a light tab, the pressed one in the skin's highlight with white text room.
QImage PageTab(bool over, const FrameColours& c) {
    QImage image(150, 34, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, image.height());
    g.setColorAt(0, over ? c.accent.lighter(125) : QColor(246, 244, 241));
    g.setColorAt(1, over ? c.accent : QColor(226, 221, 214));
    p.fillRect(image.rect(), g);
    p.setPen(QColor(200, 194, 186));
    // Only the bottom and right edges are drawn, so tabs set side by side have a single line
    // between them.
    p.drawLine(0, image.height() - 1, image.width() - 1, image.height() - 1);
    p.drawLine(image.width() - 1, 0, image.width() - 1, image.height() - 1);
    return image;
}

QImage ToastClose(bool over) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    QColor glyph(120, 120, 120);
    if (over) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(232, 17, 35));
        p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        glyph = Qt::white;
    }
    p.setPen(GlyphPen(glyph, 1.5));
    p.drawLine(QPointF(5, 5), QPointF(11, 11));
    p.drawLine(QPointF(11, 5), QPointF(5, 11));
    return image;
}

}  // namespace

QImage PaintFrameImage(const QString& name, const FrameColours& colours) {
    // Found anywhere in the name and worked out once for all the families; the fixed pictures
    // below ignore it.
    const bool over = name.contains(QLatin1String("_over"));
    if (name == QLatin1String("video_bk.jpg")) return VideoBackground();
    if (name == QLatin1String("video_bk_logo.png")) return VideoLogo();
    if (name == QLatin1String("about_logo.png")) return AboutLogo(colours);
    if (name == QLatin1String("logo.jpg")) return HeaderLogo(colours);
    if (name == QLatin1String("top_tag_static_login.jpg")) return LoginMark();
    if (name.startsWith(QLatin1String("top_tag_vur_btn_exit")))
        return WindowButton(QStringLiteral("exit"), over, colours);
    if (name.startsWith(QLatin1String("toast_close"))) return ToastClose(over);
    if (name.startsWith(QLatin1String("playback_tab")) || name.startsWith(QLatin1String("playback_time_tab")) ||
        name.startsWith(QLatin1String("playback_file_tab")) || name.startsWith(QLatin1String("playback_load_tab")))
        return PageTab(over, colours);
    // This name has no "_over" in it, so the highlighted form is asked for directly.
    if (name == QLatin1String("tab5_on.jpg")) return PageTab(true, colours);
    if (name.startsWith(QLatin1String("btn_"))) {
        QString look = name.mid(4);
        // Cuts everything from the state suffix on. "hide_down_over.jpg" has 18 characters and
        // "_over" at 9, so 9 are chopped and "hide_down" is left. With neither suffix indexOf
        // gives -1, the whole text is chopped and the left arrow is drawn.
        look.chop(look.size() - look.indexOf(over ? QLatin1String("_over") : QLatin1String("_normal")));
        return ArrowButton(look, over, colours);
    }
    if (name.startsWith(QLatin1String("top_tag_btn_"))) {
        // "<kind>[_over][-1].jpg"
        QString kind = name.mid(12);
        // The endings come off from the back, and the order matters: "map_over-1.jpg" becomes
        // "map_over-1", then "map_over", then "map". Taking "_over" off before "-1" would cut the
        // wrong five characters.
        kind.chop(4);
        if (kind.endsWith(QLatin1String("-1"))) kind.chop(2);
        if (over) kind.chop(5);
        if (kind == QLatin1String("menu")) return MenuButton(over, colours);
        // These kinds get the wide button with a module glyph. A new module has to be added here
        // too, or it falls through to the small window button and its cross.
        if (kind == QLatin1String("map") || kind == QLatin1String("video") || kind == QLatin1String("record") ||
            kind == QLatin1String("track_back") || kind == QLatin1String("other") || kind == QLatin1String("system") ||
            kind == QLatin1String("report"))
            return ModuleButton(kind, over, colours);
        return WindowButton(kind, over, colours);
    }
    return {};
}
