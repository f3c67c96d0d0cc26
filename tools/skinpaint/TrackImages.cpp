/*
 * Draws the images of the track playback controls in code, each at a fixed size, and returns them
 * to the caller, which saves them. PaintTrackImage is the way in: it matches the few one-of-a-kind
 * names exactly and hands every other name to TrackButton. That one paints a round face and then
 * lets one glyph function draw the white symbol on it, or returns a null image if the name has no
 * symbol. Nothing is kept between calls, so names can be painted in any order.
 */
#include "TrackImages.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace skinpaint {

namespace {

// Side of the round buttons in pixels. The glyph functions use fixed coordinates laid out around
// its centre, (18, 18), so a new size needs new glyph coordinates as well.
constexpr int kButton = 36;

// The triangle's centre of gravity is at x (14 + 27 + 14) / 3, about 18.3, so it looks centred
// although its box reaches further right than left.
void PlayGlyph(QPainter& p, const QColor& ink) {
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(QPolygonF{QPointF(14, 10), QPointF(27, 18), QPointF(14, 26)});
}

// Two bars of 4.5 with a gap of 3, from x 12 to 24, so they lie evenly about 18.
void PauseGlyph(QPainter& p, const QColor& ink) {
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRect(QRectF(12, 10, 4.5, 16));
    p.drawRect(QRectF(19.5, 10, 4.5, 16));
}

// A square from 11 to 25 on both axes, centred on 18.
void StopGlyph(QPainter& p, const QColor& ink) {
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRect(QRectF(11, 11, 14, 14));
}

// A dustbin in outline: the lid line, the handle above it in three strokes, the tapering can and
// two ribs. The brush is off so that the face shows through the can.
void DeleteGlyph(QPainter& p, const QColor& ink) {
    p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(10, 11), QPointF(26, 11));
    p.drawLine(QPointF(15, 11), QPointF(16, 8));
    p.drawLine(QPointF(16, 8), QPointF(20, 8));
    p.drawLine(QPointF(20, 8), QPointF(21, 11));
    p.drawPolygon(QPolygonF{QPointF(12, 13), QPointF(24, 13), QPointF(23, 27), QPointF(13, 27)});
    p.drawLine(QPointF(16.5, 16), QPointF(16.5, 24));
    p.drawLine(QPointF(19.5, 16), QPointF(19.5, 24));
}

// An arrow leaving an open tray upwards. The tray is a polyline, not a polygon, so its top stays
// open for the shaft, which ends at y 21 inside it.
void ExportGlyph(QPainter& p, const QColor& ink) {
    p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF{QPointF(11, 19), QPointF(11, 27), QPointF(25, 27), QPointF(25, 19)});
    p.drawLine(QPointF(18, 8), QPointF(18, 21));
    p.drawPolyline(QPolygonF{QPointF(13.5, 12.5), QPointF(18, 8), QPointF(22.5, 12.5)});
}

// A track line through three points: the track saved as a map line.
void LineGlyph(QPainter& p, const QColor& ink) {
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF{QPointF(9, 25), QPointF(15, 14), QPointF(21, 21), QPointF(27, 10)});
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // These points repeat those of the polyline above; change both lists together, or the dots
    // leave the line's corners.
    for (const QPointF& c : {QPointF(9, 25), QPointF(15, 14), QPointF(21, 21), QPointF(27, 10)})
        p.drawEllipse(c, 2.2, 2.2);
}

// Paints the face before it knows whether the name has a glyph, and drops the image for an unknown
// name.
QImage TrackButton(const QString& name, const QColor& accent) {
    const bool over = name.contains(QLatin1String("_over"));
    QImage image(kButton, kButton, QImage::Format_RGB32);
    // The image has no alpha, so the corners outside the circle get a solid light grey, the same
    // one TitleCorner uses.
    image.fill(QColor(240, 240, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient g(0, 0, 0, kButton);
    // Only the over state follows the skin's accent; the normal face is the same blue in every
    // skin. The gradient and the rim are both derived from this one colour.
    const QColor base = over ? accent.lighter(115) : QColor(0x3C, 0x6E, 0xA8);
    g.setColorAt(0, base.lighter(125));
    g.setColorAt(1, base.darker(115));
    p.setPen(QPen(base.darker(140), 1));
    p.setBrush(g);
    p.drawEllipse(QRectF(1.5, 1.5, kButton - 3, kButton - 3));
    const QColor ink(Qt::white);
    // Reduces the name to what the glyph is chosen by: the part before the first dot, without
    // "_over", in lower case. "Track_control_play_over.png" and "track_control_play.png" both give
    // "track_control_play". The over test above works on the name as given, so "_over" itself must
    // be in lower case.
    const QString stem = name.section(QLatin1Char('.'), 0, 0).remove(QLatin1String("_over")).toLower();
    if (stem == QLatin1String("track_control_play")) {
        PlayGlyph(p, ink);
    } else if (stem == QLatin1String("track_control_pause")) {
        PauseGlyph(p, ink);
    } else if (stem == QLatin1String("track_control_stop")) {
        StopGlyph(p, ink);
    } else if (stem == QLatin1String("track_control_del")) {
        DeleteGlyph(p, ink);
    } else if (stem == QLatin1String("track_control_export")) {
        ExportGlyph(p, ink);
    } else if (stem == QLatin1String("track_control_save")) {
        // The save button shows the track line, not a disk symbol.
        LineGlyph(p, ink);
    } else {
        p.end();
        return {};
    }
    p.end();
    return image;
}

// The band behind the position slider: a soft gradient with a hairline above.
QImage Band(const QColor& accent) {
    QImage image(240, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, image.height());
    g.setColorAt(0, QColor(232, 236, 242));
    g.setColorAt(1, QColor(214, 220, 230));
    p.fillRect(image.rect(), g);
    // The hairline takes the accent, while the gradient beneath it is the same in every skin.
    p.setPen(accent.darker(110));
    p.drawLine(0, 0, image.width(), 0);
    p.end();
    return image;
}

// The title band's corner: a route between two pins on the band's grey.
QImage TitleCorner(const QColor& accent) {
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(QColor(240, 240, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(accent, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The curve starts and ends exactly at the centres of the two pins. They are drawn after it,
    // so they cover its ends.
    QPainterPath route(QPointF(11, 29));
    route.cubicTo(QPointF(17, 14), QPointF(23, 30), QPointF(29, 12));
    p.drawPath(route);
    p.setPen(Qt::NoPen);
    p.setBrush(accent.darker(130));
    p.drawEllipse(QPointF(11, 29), 3.2, 3.2);
    p.drawEllipse(QPointF(29, 12), 3.2, 3.2);
    p.end();
    return image;
}

// The icon before each group's caption: a small rounded square in the accent with a light dot.
QImage GroupIcon(const QColor& accent) {
    QImage image(14, 14, QImage::Format_ARGB32);
    // The rounded corners stay see-through, so the icon can sit on any background.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawRoundedRect(QRectF(1, 1, 12, 12), 3, 3);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(7, 7), 2.2, 2.2);
    p.end();
    return image;
}

// The module chooser's tab: a deep blue face (lighter under the pointer) with a bright lower edge.
QImage ChooserTab(bool over) {
    QImage image(120, 35, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, image.height());
    // Both faces are fixed colours; the tab takes no accent and looks alike in all skins.
    const QColor face = over ? QColor(46, 84, 160) : QColor(30, 58, 118);
    g.setColorAt(0, face.lighter(130));
    g.setColorAt(1, face);
    p.fillRect(image.rect(), g);
    p.setPen(QPen(over ? QColor(243, 250, 51) : QColor(90, 130, 200), 2));
    p.drawLine(0, image.height() - 1, image.width(), image.height() - 1);
    p.setPen(face.darker(140));
    // The outline comes last and covers the bottom row, so the bright edge drawn before it shows
    // just above.
    p.drawRect(QRect(0, 0, image.width() - 1, image.height() - 1));
    p.end();
    return image;
}

}  // namespace

// The exact names must be tested first: "track_control_bk.png" and "track_control_static_logo.png"
// look like button names, but TrackButton has no glyph for them and would return a null image. The
// caller reports a null image as a name without a drawing.
QImage PaintTrackImage(const QString& name, const QColor& accent) {
    if (name == QLatin1String("track_control_bk.png")) return Band(accent);
    if (name == QLatin1String("page_left_top1-4.jpg")) return TitleCorner(accent);
    if (name == QLatin1String("track_control_static_logo.png")) return GroupIcon(accent);
    if (name == QLatin1String("btn_vur_track_res_normal.jpg")) return ChooserTab(false);
    if (name == QLatin1String("btn_vur_track_res_over.jpg")) return ChooserTab(true);
    return TrackButton(name, accent);
}

}  // namespace skinpaint
