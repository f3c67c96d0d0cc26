/*
 * Finds the playback button a file name belongs to and paints it as a round, shaded face with a
 * white symbol. The names come from playback::BarLookImages, so this code holds none of its own;
 * PaintPlaybackImage searches them, PlaybackButton sets size and shading, and Symbol draws the
 * sign within the face. The result is returned in memory, not saved.
 */
#include "PlaybackImages.h"

#include <QPainter>
#include <QPainterPath>

#include "playback/play/PlaybackSkinImages.h"

namespace skinpaint {

namespace {

using playback::BarLook;

// Every position is a fraction of s, half the width of box, so one drawing serves all button
// sizes. On a 28-pixel button the face is 26 wide and s is 13: the Play triangle then runs from x
// 9.45 to 20.5 around the centre 14.
void Symbol(QPainter& p, BarLook look, const QRectF& box, const QColor& ink) {
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    const double cx = box.center().x();
    const double cy = box.center().y();
    const double s = box.width() / 2;
    switch (look) {
        case BarLook::Play: {
            const QPointF tri[] = {{cx - s * 0.35, cy - s * 0.5}, {cx - s * 0.35, cy + s * 0.5}, {cx + s * 0.5, cy}};
            p.drawPolygon(tri, 3);
            break;
        }
        case BarLook::Pause:
            p.drawRect(QRectF(cx - s * 0.4, cy - s * 0.45, s * 0.28, s * 0.9));
            p.drawRect(QRectF(cx + s * 0.12, cy - s * 0.45, s * 0.28, s * 0.9));
            break;
        case BarLook::Stop:
            p.drawRect(QRectF(cx - s * 0.4, cy - s * 0.4, s * 0.8, s * 0.8));
            break;
        case BarLook::IFrame:
        case BarLook::IFrameSmall: {
            QFont font = p.font();
            // The cast cuts off the fraction: s = 11 gives 12.1 and thus 12 pixels, s = 9 gives 9.
            font.setPixelSize(static_cast<int>(s * 1.1));
            font.setBold(true);
            p.setFont(font);
            // Text is drawn with the pen, not the brush, so the NoPen set at the top has to be
            // replaced or no letter would appear.
            p.setPen(ink);
            p.drawText(box, Qt::AlignCenter, QStringLiteral("I"));
            break;
        }
        case BarLook::Capture:
        case BarLook::CaptureSmall: {
            p.drawRoundedRect(QRectF(cx - s * 0.6, cy - s * 0.35, s * 1.2, s * 0.8), 2, 2);
            p.drawRect(QRectF(cx - s * 0.2, cy - s * 0.5, s * 0.4, s * 0.2));
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(cx, cy + s * 0.05), s * 0.25, s * 0.25);
            break;
        }
        case BarLook::SoundOn:
        case BarLook::SoundOff: {
            const QPointF speaker[] = {{cx - s * 0.6, cy - s * 0.2},   {cx - s * 0.3, cy - s * 0.2},
                                       {cx + s * 0.05, cy - s * 0.55}, {cx + s * 0.05, cy + s * 0.55},
                                       {cx - s * 0.3, cy + s * 0.2},   {cx - s * 0.6, cy + s * 0.2}};
            p.drawPolygon(speaker, 6);
            // From here on only lines are wanted: the speaker is filled without an outline, the
            // waves or the cross are stroked without a fill.
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(ink, 1.6));
            if (look == BarLook::SoundOn) {
                // Sixteenths of a degree again: from -50 across 100 degrees, which is an arc open
                // to the left and centred on three o'clock, so the waves spread away from the
                // speaker.
                p.drawArc(QRectF(cx - s * 0.2, cy - s * 0.35, s * 0.6, s * 0.7), -50 * 16, 100 * 16);
                p.drawArc(QRectF(cx - s * 0.3, cy - s * 0.6, s * 0.95, s * 1.2), -50 * 16, 100 * 16);
            } else {
                p.drawLine(QPointF(cx + s * 0.25, cy - s * 0.25), QPointF(cx + s * 0.65, cy + s * 0.25));
                p.drawLine(QPointF(cx + s * 0.25, cy + s * 0.25), QPointF(cx + s * 0.65, cy - s * 0.25));
            }
            break;
        }
    }
}

QImage PlaybackButton(BarLook look, bool over, const QColor& accent) {
    const bool small = look == BarLook::IFrameSmall || look == BarLook::CaptureSmall;
    // Play and Pause share 28 pixels, so switching between them does not change the button's size;
    // the small looks have 20 and the rest 24.
    const int side = look == BarLook::Play || look == BarLook::Pause ? 28 : (small ? 20 : 24);
    QImage image(side, side, QImage::Format_ARGB32);
    // The bar's colour differs by skin: the corners take a neutral grey that sits on all of them.
    image.fill(QColor(226, 230, 234));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // One pixel is left free on each side so that the outline, which straddles the edge of the
    // face, is not cut off.
    const QRectF face = QRectF(image.rect()).adjusted(1, 1, -1, -1);
    QLinearGradient g(0, 0, 0, side);
    // Hovering lightens the base, and gradient and outline both derive from it, so the whole
    // button brightens together.
    const QColor base = over ? accent.lighter(125) : accent;
    g.setColorAt(0, base.lighter(130));
    g.setColorAt(1, base);
    p.setPen(QPen(base.darker(130), 1));
    p.setBrush(g);
    p.drawEllipse(face);
    Symbol(p, look, face, Qt::white);
    return image;
}

}  // namespace

QImage PaintPlaybackImage(const QString& name, const QColor& accent) {
    // The list is written out by hand: a look added to BarLook must be added here as well, or its
    // names end in the null image below.
    for (const BarLook look : {BarLook::Play, BarLook::Pause, BarLook::Stop, BarLook::IFrame, BarLook::IFrameSmall,
                               BarLook::Capture, BarLook::CaptureSmall, BarLook::SoundOn, BarLook::SoundOff}) {
        // The pair holds the normal name first and the hover name second; swapping them would
        // exchange the two looks in the files.
        const auto [normal, over] = playback::BarLookImages(look);
        if (name == normal) return PlaybackButton(look, false, accent);
        if (name == over) return PlaybackButton(look, true, accent);
    }
    return {};
}

}  // namespace skinpaint
