/*
 * Draws the device tree's icons with QPainter and saves them as BMP files. PaintTreeImages takes
 * its list of paths from CDevTreeImages, and the base name of a path alone decides the picture:
 * Paint reads it as the root, the group, a channel state or a vehicle type with a state. The
 * pictures all start from the same small white canvas and are then drawn in layers, so a later
 * shape covers an earlier one. A null image means the name has no drawing; it becomes an error
 * line and a false result, while the remaining files are still painted.
 */
#include "TreeImages.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSet>

#include <cstdio>

#include "model/DevTreeImages.h"

namespace skinpaint {

namespace {

constexpr int kWidth = 18;
constexpr int kHeight = 16;

// A new QImage holds undefined pixels, so the fill must come before any drawing. The format has no
// alpha: antialiased edges blend into the white and end up as pale tints, not as pure white.
QImage TreeBlank() {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The state's body colour and, for the states a colour alone would not tell apart, a mark in the corner.
struct StateLook {
    QColor body;
    char mark;  // 0 none, '!' alarm, 'P' parked, 'A' ACC on, 'I' IO
};

// The states are matched by exact text. Whatever matches none of them gets the last look, so a
// misspelt state is drawn as IO and not reported.
StateLook LookOf(const QString& state) {
    if (state == QLatin1String("alarm")) return {QColor(220, 40, 40), '!'};
    if (state == QLatin1String("offline")) return {QColor(150, 150, 150), 0};
    if (state == QLatin1String("online")) return {QColor(40, 170, 70), 0};
    if (state == QLatin1String("parkaccon")) return {QColor(40, 110, 210), 'P'};
    if (state == QLatin1String("stopaccoff")) return {QColor(90, 90, 120), 0};
    if (state == QLatin1String("stopaccon")) return {QColor(235, 150, 20), 'A'};
    return {QColor(140, 70, 190), 'I'};  // IOName
}

// The wheels are centred on y with a radius of 1.8, so y = 12.5 reaches down to 14.3 on the 16
// pixel canvas. The pen and brush stay changed afterwards, which is why Vehicle calls this as the
// last step of a shape.
void Wheels(QPainter& p, std::initializer_list<qreal> xs, qreal y) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    for (qreal x : xs) p.drawEllipse(QPointF(x, y), 1.8, 1.8);
}

// A side view of the icon type's vehicle in the colour: 1 car, 2 bus, 3 truck, 4 van, 5 tanker, 6 motorbike,
// 7 taxi, 8 special vehicle.
void Vehicle(QPainter& p, int type, const QColor& c) {
    p.setPen(QPen(c.darker(150), 1));
    p.setBrush(c);
    QPainterPath body;
    switch (type) {
        case 1:  // car
        case 7:  // taxi, a car with a roof sign
            body.moveTo(1.5, 12);
            body.lineTo(1.5, 9);
            body.lineTo(5, 8.5);
            body.lineTo(7.5, 5);
            body.lineTo(12, 5);
            body.lineTo(15, 8.5);
            body.lineTo(16.5, 9.5);
            body.lineTo(16.5, 12);
            body.closeSubpath();
            p.drawPath(body);
            p.setBrush(QColor(220, 235, 250));
            p.drawRect(QRectF(8, 6, 3.5, 2.5));
            // The sign spans y 2.5 to 4.5, just above the roof line at y = 5.
            if (type == 7) {
                p.setBrush(QColor(250, 210, 0));
                p.drawRect(QRectF(8.5, 2.5, 3, 2));
            }
            Wheels(p, {5, 13}, 12.5);
            break;
        case 2:  // bus
            p.drawRoundedRect(QRectF(1, 3.5, 16, 8.5), 1.5, 1.5);
            p.setBrush(QColor(220, 235, 250));
            for (qreal x : {3.0, 7.0, 11.0}) p.drawRect(QRectF(x, 5, 2.8, 3));
            Wheels(p, {4.5, 13.5}, 12.5);
            break;
        case 3:  // truck
            p.drawRect(QRectF(1, 3.5, 10.5, 8.5));
            p.drawRoundedRect(QRectF(12, 6, 5, 6), 1, 1);
            p.setBrush(QColor(220, 235, 250));
            p.drawRect(QRectF(13.5, 7, 2.5, 2));
            Wheels(p, {4, 8, 14.5}, 12.5);
            break;
        case 4:  // van
            body.moveTo(1, 12);
            body.lineTo(1, 4);
            body.lineTo(12, 4);
            body.lineTo(16.5, 8);
            body.lineTo(16.5, 12);
            body.closeSubpath();
            p.drawPath(body);
            p.setBrush(QColor(220, 235, 250));
            p.drawRect(QRectF(12, 5.5, 2.5, 2.5));
            Wheels(p, {4.5, 13.5}, 12.5);
            break;
        case 5:  // tanker
            p.drawRoundedRect(QRectF(1, 4, 11, 7), 3.5, 3.5);
            p.drawRoundedRect(QRectF(12.5, 6, 4.5, 6), 1, 1);
            Wheels(p, {4, 9, 14.5}, 12.5);
            break;
        case 6:  // motorbike
            // The frame has no area to fill, so the state colour shows in the strokes alone; they
            // are wider and less darkened than the outline of the other shapes to keep it
            // readable.
            p.setPen(QPen(c.darker(120), 1.6));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(4, 11), 2.8, 2.8);
            p.drawEllipse(QPointF(14, 11), 2.8, 2.8);
            p.drawLine(QPointF(4, 11), QPointF(8, 6.5));
            p.drawLine(QPointF(8, 6.5), QPointF(12.5, 6.5));
            p.drawLine(QPointF(12.5, 6.5), QPointF(14, 11));
            p.drawLine(QPointF(12.5, 6.5), QPointF(12, 3.5));
            break;
        // Takes 8 and also any number outside 1 to 7, so an unexpected type still gets a picture.
        default:  // special vehicle: a box with a beacon
            p.drawRoundedRect(QRectF(1, 5, 16, 7), 1.5, 1.5);
            p.setBrush(QColor(30, 120, 240));
            p.drawRect(QRectF(7, 2.5, 4, 2.5));
            p.setPen(QPen(Qt::white, 1.4));
            p.drawLine(QPointF(9, 6.5), QPointF(9, 10.5));
            p.drawLine(QPointF(7, 8.5), QPointF(11, 8.5));
            Wheels(p, {4.5, 13.5}, 12.5);
            break;
    }
}

// Must run after Vehicle, because the badge covers the top right corner of what is already drawn.
// The badge is a darker shade of the body colour, so the white letter stands out from it.
void Mark(QPainter& p, char mark, const QColor& c) {
    if (mark == 0) return;
    const QRectF badge(11, 0, 7, 7);
    p.setPen(Qt::NoPen);
    p.setBrush(c.darker(130));
    p.drawEllipse(badge);
    QFont font = p.font();
    // A size in pixels keeps the letter inside the 7 pixel badge whatever the screen resolution; a
    // point size would scale with it.
    font.setPixelSize(6);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(badge, Qt::AlignCenter, QString(QLatin1Char(mark)));
}

QImage VehicleImage(int type, const QString& state) {
    QImage image = TreeBlank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const StateLook look = LookOf(state);
    Vehicle(p, type, look.body);
    Mark(p, look.mark, look.body);
    return image;
}

QImage Root() {
    QImage image = TreeBlank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(30, 90, 170), 1));
    p.setBrush(QColor(70, 140, 220));
    p.drawEllipse(QRectF(2, 1, 14, 14));
    p.setPen(QPen(QColor(230, 240, 255), 1));
    p.setBrush(Qt::NoBrush);
    // A narrow ellipse on the same centre as the disc, (9, 8), reads as a meridian, and the line
    // below as the equator, which makes the disc a globe.
    p.drawEllipse(QRectF(6, 1, 6, 14));
    p.drawLine(QPointF(2, 8), QPointF(16, 8));
    return image;
}

QImage Group() {
    QImage image = TreeBlank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(190, 140, 30), 1));
    p.setBrush(QColor(245, 200, 80));
    QPainterPath folder;
    folder.moveTo(1.5, 3);
    folder.lineTo(7, 3);
    folder.lineTo(8.5, 4.5);
    folder.lineTo(16.5, 4.5);
    folder.lineTo(16.5, 14);
    folder.lineTo(1.5, 14);
    folder.closeSubpath();
    p.drawPath(folder);
    p.setBrush(QColor(252, 222, 120));
    // The lighter front starts at y = 6.5, so a 2 pixel strip of the darker back and its tab stay
    // visible above it.
    p.drawRect(QRectF(1.5, 6.5, 15, 7.5));
    return image;
}

// A camera; its state colour and mark: normal, alarm, recording, previewing, record failed.
QImage Channel(const QString& state) {
    QImage image = TreeBlank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The colour for every state but the two tested below. An unknown state therefore gives a
    // plain camera, not an error.
    QColor c(90, 110, 140);
    if (state == QLatin1String("alarm")) c = QColor(220, 40, 40);
    if (state == QLatin1String("videoing")) c = QColor(40, 170, 70);
    p.setPen(QPen(c.darker(140), 1));
    p.setBrush(c);
    p.drawRoundedRect(QRectF(1.5, 4.5, 10.5, 8), 1.5, 1.5);
    QPolygonF lens;
    lens << QPointF(12, 7.5) << QPointF(16.5, 5) << QPointF(16.5, 12) << QPointF(12, 9.5);
    p.drawPolygon(lens);
    // These two states keep the grey-blue body and are told apart by a red dot or a red cross on
    // it. The text comes from the file name, so the literals must match it letter for letter.
    if (state == QLatin1String("recording")) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 30, 30));
        p.drawEllipse(QPointF(6.5, 8.5), 2.5, 2.5);
    } else if (state == QLatin1String("record_faild")) {
        p.setPen(QPen(QColor(230, 30, 30), 1.8));
        p.drawLine(QPointF(3.5, 6), QPointF(9.5, 11));
        p.drawLine(QPointF(9.5, 6), QPointF(3.5, 11));
    }
    return image;
}

// Turns a base name into a picture. For example "3_alarm" splits at index 1 into type 3 and state
// "alarm", and "chn_alarm" passes "alarm" to Channel. The channel prefix has to be tested before
// the split, since "chn" is not a number and would be refused there.
QImage Paint(const QString& base) {
    if (base == QLatin1String("root")) return Root();
    if (base == QLatin1String("group")) return Group();
    if (base.startsWith(QLatin1String("chn_"))) return Channel(base.mid(4));
    const int split = base.indexOf(u'_');
    bool isType = false;
    const int type = base.left(split).toInt(&isType);
    // The test of split is needed besides isType: for a bare "3" the index is -1, left(-1) returns
    // the whole text, and the conversion succeeds.
    if (split < 0 || !isType) return {};
    return VehicleImage(type, base.mid(split + 1));
}

}  // namespace

bool PaintTreeImages(const QString& folder) {
    if (!QDir().mkpath(folder)) return false;
    bool ok = true;
    QSet<QString> done;
    for (const QString& path : CDevTreeImages::ImageFiles(folder + QLatin1Char('/'))) {
        // A path the list names more than once is painted and reported once.
        if (done.contains(path)) continue;
        done.insert(path);
        // Strips the folder and the last suffix, leaving the text Paint understands.
        const QImage image = Paint(QFileInfo(path).completeBaseName());
        if (image.isNull()) {
            std::fprintf(stderr, "skinpaint: no drawing for %s\n", qPrintable(path));
            ok = false;
            continue;
        }
        // The format is given explicitly, so the file's suffix does not decide it.
        if (!image.save(path, "BMP")) {
            std::fprintf(stderr, "skinpaint: cannot write %s\n", qPrintable(path));
            ok = false;
        }
    }
    return ok;
}

}  // namespace skinpaint
