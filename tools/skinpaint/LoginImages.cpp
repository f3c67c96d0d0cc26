/*
 * Paints the login pictures with QPainter and writes them into a folder. PaintLoginImages turns
 * the accent into one Look, hands it or fixed colours to painters that return a finished QImage,
 * and passes each image to SaveLogin, which picks JPEG or PNG by the file ending. The loading
 * animation takes another path: its frames are encoded to GIF bytes in memory and written through
 * QFile. A failed write is reported on stderr and makes the final result false, but the remaining
 * pictures are still painted. Nothing is kept between calls.
 */
#include "LoginImages.h"

#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <functional>

#include "GifWriter.h"

namespace skinpaint {

namespace {

constexpr QSize kLoginWindow(480, 330);  // the default login template
constexpr int kBandHeight = 118;         // the coloured top band of the login background
constexpr QSize kTile(150, 150);

// Derived once per PaintLoginImages call, so the background and the buttons agree on their
// colours. Only band and bandDeep can follow the skin; action and light are the same for every
// accent.
struct Look {
    QColor band;      // top band and title-bar buttons
    QColor bandDeep;  // its darker end
    QColor action;    // login buttons
    QColor light;
};

// Saturation is on Qt's scale of 0 to 255. Black, white and pure greys have 0, so they fall under
// the limit of 40 and get the fixed blue; an accent with exactly 40 is kept.
Look LookFor(const QColor& accent) {
    Look look;
    // A grey skin still gets a coloured login window.
    look.band = accent.hsvSaturation() < 40 ? QColor(30, 70, 118) : accent;
    // Taken from the band and not from accent, so that the grey fallback gets a matching dark end.
    // darker(150) divides the HSV value by 1.5: the fallback's 118 becomes about 79.
    look.bandDeep = look.band.darker(150);
    look.action = QColor(232, 120, 40);
    look.light = QColor(244, 247, 251);
    return look;
}

bool SaveLogin(const QImage& image, const QString& path) {
    const bool jpeg = path.endsWith(QLatin1String(".jpg"));
    const bool ok = jpeg ? image.convertToFormat(QImage::Format_RGB32).save(path, "JPG", 95) : image.save(path, "PNG");
    if (!ok) std::fprintf(stderr, "skinpaint: cannot write %s\n", qPrintable(path));
    return ok;
}

// A new QImage holds uninitialised pixels, so the fill is needed even for a transparent picture.
QImage Blank(QSize size, const QColor& fill = Qt::transparent) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

// The layers go from back to front: light ground, band, road, line, frame. The frame comes last so
// that the band and the line do not cover it.
QImage LoginBackground(const Look& look) {
    QImage image = Blank(kLoginWindow, look.light);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(QRect(0, 0, kLoginWindow.width(), kBandHeight), look.band);
    // Road lines fading to the right of the band.
    QLinearGradient fade(0, 0, kLoginWindow.width(), 0);
    // The stops span the whole window, not just the road, so the road never starts at alpha 0: at
    // its left foot, x = 0.45 * 480 = 216, the white already has alpha 18, and at its right end it
    // reaches about 34.
    fade.setColorAt(0, QColor(255, 255, 255, 0));
    fade.setColorAt(1, QColor(255, 255, 255, 40));
    p.setPen(Qt::NoPen);
    p.setBrush(fade);
    QPainterPath road;
    // The road narrows with height to suggest distance: its foot runs from x 216 to 360 on the
    // band's lower edge, its top from 384 to about 413 at y 30. The path is left open because
    // filling closes it implicitly.
    road.moveTo(kLoginWindow.width() * 0.45, kBandHeight);
    road.lineTo(kLoginWindow.width() * 0.80, 30);
    road.lineTo(kLoginWindow.width() * 0.86, 30);
    road.lineTo(kLoginWindow.width() * 0.75, kBandHeight);
    p.drawPath(road);
    // A thin line under the band and a soft frame.
    p.fillRect(QRect(0, kBandHeight, kLoginWindow.width(), 3), look.action);
    p.setPen(look.bandDeep);
    p.setBrush(Qt::NoBrush);
    // A stroked rectangle reaches one pixel further than a filled one. Without the adjustment the
    // right and bottom edges would be centred on x 480 and y 330, where the image already ends.
    p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    return image;
}

// A 20 x 20 title-bar button on the band colour.
QImage BandButton(const Look& look, bool over, const std::function<void(QPainter&, const QColor&)>& glyph) {
    QImage image = Blank(QSize(20, 20), over ? look.band.lighter(135) : look.band);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The glyph gets no translation and paints in image pixels around the centre (10, 10), unlike
    // the tile glyphs further down, which paint around (0, 0).
    glyph(p, Qt::white);
    return image;
}

// Eight teeth at steps of 45 degrees around a ring. The ring's 2-pixel pen covers radii 2.2 to
// 4.2, and the pen's default square cap lengthens each tooth by a pixel to 4 to 8.5, so the teeth
// join the ring and stay inside the 20-pixel button.
void GearGlyph(QPainter& p, const QColor& colour) {
    p.setPen(QPen(colour, 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(10, 10), 3.2, 3.2);
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        p.drawLine(QPointF(10 + 5 * std::cos(a), 10 + 5 * std::sin(a)),
                   QPointF(10 + 7.5 * std::cos(a), 10 + 7.5 * std::sin(a)));
    }
}

void CloseGlyph(QPainter& p, const QColor& colour) {
    p.setPen(QPen(colour, 1.8));
    p.drawLine(QPointF(6, 6), QPointF(14, 14));
    p.drawLine(QPointF(14, 6), QPointF(6, 14));
}

void MinimiseGlyph(QPainter& p, const QColor& colour) {
    p.setPen(QPen(colour, 1.8));
    p.drawLine(QPointF(6, 13), QPointF(14, 13));
}

QImage TextButton(QSize size, const QColor& face, bool pressed) {
    // White stays visible in the corners outside the rounded face; these buttons are saved as
    // JPEG, where the corners cannot be transparent.
    QImage image = Blank(size, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient g(0, 0, 0, size.height());
    // Both gradient ends change with the state: normally lighter at the top and the plain face
    // colour below, when pressed darker than the face throughout.
    const QColor top = pressed ? face.darker(115) : face.lighter(112);
    g.setColorAt(0, top);
    g.setColorAt(1, pressed ? face.darker(130) : face);
    p.setPen(face.darker(140));
    p.setBrush(g);
    // The inset of half a pixel centres the one-pixel outline on pixel centres, so that
    // antialiasing does not smear it over two rows, and keeps it within the image.
    p.drawRoundedRect(QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    return image;
}

// Mosaic tiles of the large variant: a coloured square with a white glyph in its upper half; the caption is
// painted by the window in the lower half.
QImage Tile(const QColor& colour, const std::function<void(QPainter&)>& glyph) {
    QImage image = Blank(kTile, colour);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient g(0, 0, kTile.width(), kTile.height());
    g.setColorAt(0, colour.lighter(115));
    g.setColorAt(1, colour.darker(110));
    p.fillRect(image.rect(), g);
    // The glyph functions rely on this pen and on the empty brush: they set neither themselves, so
    // their shapes come out as white outlines.
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Moves the origin to (75, 52), so a glyph is written around (0, 0). This has to follow the
    // fillRect above, which uses image coordinates.
    p.translate(kTile.width() / 2.0, 52);
    glyph(p);
    return image;
}

// The lens path is not closed, so the stroke leaves out its short edge at x 14, next to the body.
void VideoGlyph(QPainter& p) {
    p.drawRoundedRect(QRectF(-34, -20, 46, 40), 6, 6);
    QPainterPath lens;
    lens.moveTo(14, -6);
    lens.lineTo(34, -18);
    lens.lineTo(34, 18);
    lens.lineTo(14, 6);
    p.drawPath(lens);
}

void SpeakGlyph(QPainter& p) {
    p.drawRoundedRect(QRectF(-10, -30, 20, 36), 10, 10);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. 200 to 340
    // degrees is the lower part of the ellipse, whose lowest point, y 20, is where the stem below
    // starts.
    p.drawArc(QRectF(-20, -16, 40, 36), 200 * 16, 140 * 16);
    p.drawLine(QPointF(0, 20), QPointF(0, 30));
    p.drawLine(QPointF(-12, 30), QPointF(12, 30));
}

// Two mirrored curves run from the tip at (0, 32) up to the top at (0, -32) and back, so a change
// to the control points of one needs the same change in the other with x negated.
void GpsGlyph(QPainter& p) {
    QPainterPath pin;
    pin.moveTo(0, 32);
    pin.cubicTo(-30, -4, -24, -32, 0, -32);
    pin.cubicTo(24, -32, 30, -4, 0, 32);
    p.drawPath(pin);
    p.drawEllipse(QPointF(0, -10), 8, 8);
}

void SystemGlyph(QPainter& p) {
    p.drawEllipse(QPointF(0, 0), 12, 12);
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        p.drawLine(QPointF(20 * std::cos(a), 20 * std::sin(a)), QPointF(30 * std::cos(a), 30 * std::sin(a)));
    }
}

void AlarmGlyph(QPainter& p) {
    QPainterPath bell;
    bell.moveTo(-26, 18);
    bell.lineTo(-18, 8);
    bell.lineTo(-18, -8);
    bell.cubicTo(-18, -32, 18, -32, 18, -8);
    bell.lineTo(18, 8);
    bell.lineTo(26, 18);
    bell.closeSubpath();
    p.drawPath(bell);
    // The lower half of an ellipse, 180 to 360 degrees, hangs from y 23 to 30 as the clapper below
    // the bell's rim at y 18.
    p.drawArc(QRectF(-8, 16, 16, 14), 180 * 16, 180 * 16);
}

// The spokes start at the hub's radius of 7 and end at the rim's 30, so they do not cross the hub,
// which is only an outline.
void DriveGlyph(QPainter& p) {
    p.drawEllipse(QPointF(0, 0), 30, 30);
    p.drawEllipse(QPointF(0, 0), 7, 7);
    p.drawLine(QPointF(-7, 0), QPointF(-30, 0));
    p.drawLine(QPointF(7, 0), QPointF(30, 0));
    p.drawLine(QPointF(0, 7), QPointF(0, 30));
}

void DeviceGlyph(QPainter& p) {
    p.drawRoundedRect(QRectF(-32, -20, 64, 40), 4, 4);
    p.drawLine(QPointF(-22, -6), QPointF(4, -6));
    p.drawLine(QPointF(-22, 6), QPointF(4, 6));
    p.drawEllipse(QPointF(20, 0), 4, 4);
}

// The bars stand on the base line at y 28. Since y grows downwards, a smaller end value makes a
// taller bar: the heights are 24, 40, 18 and 54.
void ReportGlyph(QPainter& p) {
    p.drawLine(QPointF(-30, 28), QPointF(30, 28));
    p.drawLine(QPointF(-22, 28), QPointF(-22, 4));
    p.drawLine(QPointF(-6, 28), QPointF(-6, -12));
    p.drawLine(QPointF(10, 28), QPointF(10, 10));
    p.drawLine(QPointF(26, 28), QPointF(26, -26));
}

// Translucent fill and border over a transparent ground, so whatever lies beneath shows through;
// this needs the alpha of a PNG name.
QImage Panel() {
    QImage image = Blank(QSize(400, 464));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(255, 255, 255, 120), 1));
    p.setBrush(QColor(10, 30, 60, 150));
    p.drawRoundedRect(QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    return image;
}

QImage UserIcon() {
    QImage image = Blank(QSize(32, 32));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 11), 7, 7);
    // The upper half of an ellipse centred at y 31 forms the shoulders from y 19 to 31, just
    // inside the 32-pixel icon.
    p.drawChord(QRectF(4, 19, 24, 24), 0, 180 * 16);
    return image;
}

// Eight grey dots on a ring, the darkest one walking round; white around, which the loading window keys out.
// Greys map exactly onto the palette's grey ramp.
QByteArray LoadingAnimation() {
    constexpr int kSide = 48;
    constexpr int kDots = 8;
    std::vector<GifWriterFrame> frames;
    for (int f = 0; f < kDots; ++f) {
        QImage image = Blank(QSize(kSide, kSide), Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        for (int d = 0; d < kDots; ++d) {
            // How many steps ago the dark spot was at dot d. Adding kDots keeps the left side of %
            // from going negative: for f = 2 and d = 5 it gives (2 - 5 + 8) % 8 = 5. Age 0 yields
            // grey 60, the darkest, and age 7 yields 214, still distinct from the white ground.
            const int age = (f - d + kDots) % kDots;
            const int grey = 60 + age * 22;
            p.setBrush(QColor(grey, grey, grey));
            // The quarter turn subtracted puts dot 0 at the top; with y growing downwards, rising
            // d goes clockwise.
            const double a = d * 2 * M_PI / kDots - M_PI / 2;
            p.drawEllipse(QPointF(kSide / 2.0 + 16 * std::cos(a), kSide / 2.0 + 16 * std::sin(a)), 4.5, 4.5);
        }
        // Painting ends before the image is copied into frames, so that no painter is still active
        // on it at that moment.
        p.end();
        frames.push_back({image, QPoint(0, 0), 10, 1, true});
    }
    return EncodeAnimatedGif(QSize(kSide, kSide), frames);
}

}  // namespace

// Nothing ties this list to PaintLoginImages: a file added, renamed or dropped there has to be
// changed here by hand.
QStringList LoginImageNames() {
    return {QStringLiteral("login_bg.png"),
            QStringLiteral("dlg_login_btn_sz.jpg"),
            QStringLiteral("dlg_login_btn_sz_over.jpg"),
            QStringLiteral("config_btn.jpg"),
            QStringLiteral("config_btn_over.jpg"),
            QStringLiteral("login_btn_close.jpg"),
            QStringLiteral("login_btn_close_over.jpg"),
            QStringLiteral("login_btn_min.jpg"),
            QStringLiteral("login_btn_min_over.jpg"),
            QStringLiteral("login_btn.jpg"),
            QStringLiteral("login_btn_over.jpg"),
            QStringLiteral("dlg_login_btn_dl.jpg"),
            QStringLiteral("dlg_login_btn_dl_unenable.jpg"),
            QStringLiteral("dlg_login_btn_dl_over.jpg"),
            QStringLiteral("dl_buttom_on.jpg"),
            QStringLiteral("dl_buttom_click.jpg"),
            QStringLiteral("login_video.png"),
            QStringLiteral("login_speak.png"),
            QStringLiteral("login_GPS.png"),
            QStringLiteral("login_SYS.png"),
            QStringLiteral("login_alarm.png"),
            QStringLiteral("login_drive.png"),
            QStringLiteral("login_device.png"),
            QStringLiteral("login_report.png"),
            QStringLiteral("login_bk2.png"),
            QStringLiteral("login_username.png"),
            QStringLiteral("loading.gif")};
}

// The folder must exist already, as neither the image saves nor QFile creates it; if it is
// missing, every write fails and is reported.
bool PaintLoginImages(const QString& folder, const QColor& accent) {
    const Look look = LookFor(accent);
    const QString dir = folder + u'/';
    bool ok = SaveLogin(LoginBackground(look), dir + "login_bg.png");
    for (bool over : {false, true}) {
        const QString suffix = over ? QStringLiteral("_over.jpg") : QStringLiteral(".jpg");
        // The save stands to the left of && throughout, so it runs even after an earlier failure.
        // With ok first, one failure would skip all later pictures.
        ok = SaveLogin(BandButton(look, over, GearGlyph), dir + "dlg_login_btn_sz" + suffix) && ok;
        ok = SaveLogin(BandButton(look, over, GearGlyph), dir + "config_btn" + suffix) && ok;
        ok = SaveLogin(BandButton(look, over, CloseGlyph), dir + "login_btn_close" + suffix) && ok;
        ok = SaveLogin(BandButton(look, over, MinimiseGlyph), dir + "login_btn_min" + suffix) && ok;
        // The hover picture of this button uses the pressed look and gets darker, while the
        // title-bar buttons above get lighter.
        ok = SaveLogin(TextButton(QSize(96, 30), look.action, over), dir + "login_btn" + suffix) && ok;
    }
    ok = SaveLogin(TextButton(QSize(120, 34), look.band.lighter(120), false), dir + "dlg_login_btn_dl.jpg") && ok;
    // A fixed grey, so the disabled look does not depend on the skin.
    ok = SaveLogin(TextButton(QSize(120, 34), QColor(150, 150, 150), false), dir + "dlg_login_btn_dl_unenable.jpg") &&
         ok;
    ok = SaveLogin(TextButton(QSize(120, 34), look.band.lighter(150), false), dir + "dlg_login_btn_dl_over.jpg") && ok;
    // Wide enough that the check boxes of that variant, sized from it, hold their captions.
    ok = SaveLogin(TextButton(QSize(136, 30), look.action, false), dir + "dl_buttom_on.jpg") && ok;
    ok = SaveLogin(TextButton(QSize(136, 30), look.action, true), dir + "dl_buttom_click.jpg") && ok;
    // The tile colours are fixed as well and do not follow the accent. The name, colour and glyph
    // of a tile stay together in one row, so a new tile needs a row here and its name in
    // LoginImageNames.
    const struct {
        const char* name;
        QColor colour;
        void (*glyph)(QPainter&);
    } tiles[] = {{"login_video.png", QColor(0, 140, 200), VideoGlyph},
                 {"login_speak.png", QColor(60, 170, 110), SpeakGlyph},
                 {"login_GPS.png", QColor(230, 140, 30), GpsGlyph},
                 {"login_SYS.png", QColor(110, 110, 190), SystemGlyph},
                 {"login_alarm.png", QColor(210, 60, 60), AlarmGlyph},
                 {"login_drive.png", QColor(40, 150, 160), DriveGlyph},
                 {"login_device.png", QColor(120, 90, 170), DeviceGlyph},
                 {"login_report.png", QColor(70, 120, 200), ReportGlyph}};
    for (const auto& tile : tiles) ok = SaveLogin(Tile(tile.colour, tile.glyph), dir + tile.name) && ok;
    ok = SaveLogin(Panel(), dir + "login_bk2.png") && ok;
    ok = SaveLogin(UserIcon(), dir + "login_username.png") && ok;
    const QByteArray gif = LoadingAnimation();
    QFile file(dir + "loading.gif");
    // The order matters: an empty encoding fails before the file is opened, so an existing file is
    // not truncated for it. Comparing with the size catches a short write as well as the -1 of an
    // error.
    const bool gifOk = !gif.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(gif) == gif.size();
    if (!gifOk) std::fprintf(stderr, "skinpaint: cannot write %s\n", qPrintable(file.fileName()));
    return gifOk && ok;
}

}  // namespace skinpaint
