/*
 * Paints the voice panel's pictures in memory, chosen by exact file name in PaintVoiceImage;
 * saving them is left to the caller. The background takes its tint from the accent, while the
 * button variants share one shape and differ in a fixed face colour.
 */
#include "VoiceImages.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace skinpaint {

namespace {

QImage Background(const QColor& accent) {
    QImage image(240, 200, QImage::Format_ARGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient g(0, 0, 0, image.height());
    g.setColorAt(0, QColor(250, 251, 253));
    g.setColorAt(1, QColor(226, 233, 242));
    p.fillRect(image.rect(), g);
    // A faint microphone on the right, behind the radios.
    QColor mic = accent;
    // About 16 percent opaque, so the gradient shows through the microphone.
    mic.setAlpha(40);
    p.setPen(Qt::NoPen);
    p.setBrush(mic);
    p.drawRoundedRect(QRectF(182, 18, 26, 44), 13, 13);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(mic, 4));
    // Angles count in sixteenths of a degree, anticlockwise from three o'clock: 200 to 340 degrees
    // is the lower bow, whose bottom at y = 72 meets the stem.
    p.drawArc(QRectF(174, 30, 42, 42), 200 * 16, 140 * 16);
    p.drawLine(QPointF(195, 72), QPointF(195, 84));
    p.drawLine(QPointF(185, 84), QPointF(205, 84));
    p.setPen(QPen(QColor(196, 204, 214), 1));
    // The half pixel inset puts a 1 pixel pen exactly on the outermost pixels.
    p.drawRect(QRectF(0.5, 0.5, image.width() - 1, image.height() - 1));
    return image;
}

QImage VoiceButton(const QColor& face) {
    QImage image(90, 24, QImage::Format_ARGB32);
    // Keeps the corners outside the rounded shape clear.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient g(0, 0, 0, image.height());
    g.setColorAt(0, face.lighter(120));
    g.setColorAt(1, face);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0.5, 0.5, image.width() - 1, image.height() - 1), 4, 4);
    p.fillPath(shape, g);
    p.setPen(QPen(face.darker(130), 1));
    p.drawPath(shape);
    return image;
}

}  // namespace

QImage PaintVoiceImage(const QString& name, const QColor& accent) {
    if (name == QLatin1String("pane_voip.png")) return Background(accent);
    if (name == QLatin1String("vur_btn_bk.jpg")) return VoiceButton(QColor(65, 126, 183));
    if (name == QLatin1String("vur_btn_bk_over.jpg")) return VoiceButton(QColor(86, 150, 210));
    if (name == QLatin1String("vur_btn_bk_unenable.jpg")) return VoiceButton(QColor(140, 140, 140));
    return {};
}

}  // namespace skinpaint
