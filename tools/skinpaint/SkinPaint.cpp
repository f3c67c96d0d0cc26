// Paints the skin images of every skin folder found under the source Theme folder into the output Theme
// folder. One flat look, coloured from the popup colours of the folder's color_config.ini (which the data
// files' copy step places beside the images).
//
//   skinpaint <source Theme folder> <output Theme folder>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>

#include "controls/ControlsEnv.h"
#include "controls/GlobalFont.h"
#include "controls/SkinImages.h"
#include "controls/Drawing.h"
#include "foundation/UIManager.h"
#include "frame/FrameSkinImages.h"
#include "CamImages.h"
#include "FramePaint.h"
#include "GridImages.h"
#include "TrackImages.h"
#include "map/track/TrackSkinImages.h"
#include "LoginImages.h"
#include "OtherSetImages.h"
#include "VoiceImages.h"
#include "panes/OtherSetSkinImages.h"
#include "video/voice/VoiceSkinImages.h"
#include "PickerImages.h"
#include "PlaybackImages.h"
#include "playback/play/PlaybackSkinImages.h"
#include "PtzImages.h"
#include "command/panes/PtzSkinImages.h"
#include "pickers/PickerSkinImages.h"
#include "TreeImages.h"
#include "video/grid/GridSkinImages.h"
#include "video/panes/CamSkinImages.h"

namespace {

// The colours the popup drawings below share within one skin folder. PaletteFor fills it once per
// folder and the helpers only read it, so a change of look for plain buttons, close button, tip
// icon, check boxes and sliders starts here. The images painted through the skinpaint functions
// don't see it; they receive a single accent.
struct Palette {
    QColor face;      // button face
    QColor faceOver;  // button under the pointer or pressed
    QColor border;
    QColor borderOver;
    QColor disabledFace;
    QColor disabledBorder;
    QColor titleTop;
    QColor titleBottom;
    QColor titleText;
    QColor accent;  // the popup frame colour
};

// Derives the whole palette from the popup colours: c.base gives the accent, and c.title holds
// top, bottom and text in that order. The face and the two disabled colours are fixed greys, so
// they look the same in every skin, while both borders and the over face follow the accent.
Palette PaletteFor(const controls::PopupColors& c) {
    Palette p;
    p.accent = ToQColor(c.base);
    p.titleTop = ToQColor(c.title[0]);
    p.titleBottom = ToQColor(c.title[1]);
    p.titleText = ToQColor(c.title[2]);
    p.face = QColor(248, 248, 248);
    p.border = p.accent.lighter(130);
    // Only the hue comes from the accent; saturation 40 and value 250 keep the face pale enough
    // for dark captions. Qt reports hue -1 for a grey accent, which would give a grey almost equal
    // to the normal face of 248, so hue 210, a blue, takes its place.
    p.faceOver = QColor::fromHsv(p.accent.hsvHue() < 0 ? 210 : p.accent.hsvHue(), 40, 250);
    p.borderOver = p.accent;
    p.disabledFace = QColor(232, 232, 232);
    p.disabledBorder = QColor(200, 200, 200);
    return p;
}

// Fills the whole image and draws a one-pixel frame on its outermost pixels. Callers pass a
// freshly made QImage whose pixels are uninitialised, so the opaque fill has to cover all of it.
// The painter ends on return, which lets a caller such as DropButton open its own on the same
// image.
void FlatButton(QImage& image, const QColor& face, const QColor& border) {
    QPainter p(&image);
    p.fillRect(image.rect(), face);
    p.setPen(border);
    // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and height.
    // For a 76 x 24 button the rectangle is therefore 75 x 23, which puts the right and bottom
    // lines on column 75 and row 23, still inside the image.
    p.drawRect(image.rect().adjusted(0, 0, -1, -1));
}

// The close button sits 4 pixels down a 30-pixel title bar: its background continues the bar's gradient.
void CloseButton(QImage& image, const Palette& pal, bool over) {
    QPainter p(&image);
    if (over) {
        p.fillRect(image.rect(), QColor(232, 17, 35));
    } else {
        // The gradient runs over the bar's 30 pixels in the button's own coordinates: the bar's
        // top is at -4 and its bottom at 26. The 20-pixel button thus shows the part from 4/30 to
        // 24/30. If the button moves in the bar, both numbers must move with it, or its square
        // shows up against the bar.
        QLinearGradient g(0, -4, 0, 26);
        g.setColorAt(0, pal.titleTop);
        g.setColorAt(1, pal.titleBottom);
        p.fillRect(image.rect(), g);
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(over ? Qt::white : pal.titleText, 1.6));
    // An inset of 6 on each side leaves the cross an 8 x 8 square, from (6, 6) to (14, 14) in the
    // 20-pixel image.
    const QRectF cross = QRectF(image.rect()).adjusted(6, 6, -6, -6);
    p.drawLine(cross.topLeft(), cross.bottomRight());
    p.drawLine(cross.topRight(), cross.bottomLeft());
}

// Draws an "i" in a disc, placed by fractions of the image size, though the dot's radius and the
// bar's width are fixed in pixels. At 32 x 32 the dot is centred at (16, 8.96) and the bar runs
// from y 13.44 to 24.96.
void TipIcon(QImage& image, const Palette& pal) {
    // A new ARGB image holds undefined pixels, and the disc doesn't reach the corners, so they
    // have to be cleared first.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(pal.accent);
    p.drawEllipse(QRectF(image.rect()).adjusted(1, 1, -1, -1));
    p.setBrush(Qt::white);
    const double cx = image.width() / 2.0;
    p.drawEllipse(QPointF(cx, image.height() * 0.28), 2.2, 2.2);
    p.drawRoundedRect(QRectF(cx - 2, image.height() * 0.42, 4, image.height() * 0.36), 1.5, 1.5);
}

// The key colour of resource bitmaps: their top-left pixel, made see-through by the controls.
const QColor kKey(255, 0, 255);

// The tree's check-box states, 13 x 13 each on the white key of the device tree: none, unchecked, partly
// checked, checked.
QImage CheckStates(const Palette& pal) {
    QImage image(52, 13, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // State 0 is skipped: its cell stays plain white, which is the "none" picture. Each cell is 13
    // wide with a box of 11 inside a one-pixel margin, so state 1 has its box at x 14 to 24 and
    // state 3 at x 40 to 50. The margin also keeps the top-left pixel white, as the key needs.
    for (int state = 1; state <= 3; ++state) {
        const QRect box(state * 13 + 1, 1, 11, 11);
        p.fillRect(box, QColor(252, 252, 252));
        p.setPen(pal.accent.darker(110));
        p.drawRect(box.adjusted(0, 0, -1, -1));
        // An inset of 3 leaves a 5 x 5 square in the middle of the 11 x 11 box.
        if (state == 2) p.fillRect(box.adjusted(3, 3, -3, -3), pal.accent);
        if (state == 3) {
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(pal.accent.darker(120), 1.8));
            const QPointF tick[3] = {QPointF(box.left() + 2.5, box.top() + 5.5),
                                     QPointF(box.left() + 4.5, box.top() + 8),
                                     QPointF(box.left() + 8.5, box.top() + 2.5)};
            p.drawPolyline(tick, 3);
            // Smoothing is on for the slanted tick only; the boxes and their frames are drawn
            // without it to stay sharp.
            p.setRenderHint(QPainter::Antialiasing, false);
        }
    }
    return image;
}

// A volume channel 108 x 14 on the key colour: a rounded trough (empty) or bar (active), or rising steps.
QImage VolumeChannel(const Palette& pal, bool active, bool steps) {
    QImage image(108, 14, QImage::Format_RGB32);
    image.fill(kKey);
    QPainter p(&image);
    // Smoothed edges would blend with the key colour, and those mixed pixels would no longer match
    // it and stay visible as a pink fringe.
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor fill = active ? pal.accent : QColor(205, 205, 205);
    const QColor edge = active ? pal.accent.darker(130) : QColor(160, 160, 160);
    if (steps) {
        for (int i = 0; i < 12; ++i) {
            const int h = 3 + i;
            // Twelve bars, each one pixel taller than the last and all standing on the bottom row.
            // The integer term (i * 4) / 12 adds one more pixel of offset after every third bar,
            // spreading the row across the width. Bar 0 is at x 4 with height 3, and bar 11 at x 4
            // + 88 + 3 = 95 with height 14, ending at column 100.
            const QRect bar(4 + i * 8 + (i * 4) / 12, 14 - h - 0, 6, h);
            p.fillRect(bar.adjusted(0, 0, 0, -1), fill);
            p.setPen(edge);
            p.drawRect(bar.adjusted(0, 0, -1, -1));
        }
        return image;
    }
    // The trough starts at (4, 4), which leaves the top-left pixel in the key colour; the controls
    // read the key from there.
    const QRect trough(4, 4, 100, 6);
    p.fillRect(trough, fill);
    p.setPen(edge);
    p.drawRect(trough.adjusted(0, 0, -1, -1));
    return image;
}

// The pan-tilt-zoom speed slider's pieces on the dark pane.
QImage SpeedSlider(const Palette& pal, const QString& name) {
    // The piece is chosen by the first match: "_bg" before "channel", and whatever is left is
    // drawn as the thumb. A new slider piece therefore needs its own test above the thumb, or it
    // silently becomes a 7 x 12 thumb.
    if (name.contains(QLatin1String("_bg"))) {
        QImage image(200, 16, QImage::Format_RGB32);
        QPainter p(&image);
        QLinearGradient g(0, 0, 0, 16);
        g.setColorAt(0, QColor(58, 58, 58));
        g.setColorAt(1, QColor(40, 40, 40));
        p.fillRect(image.rect(), g);
        return image;
    }
    if (name.contains(QLatin1String("channel"))) {
        QImage image(180, 4, QImage::Format_RGB32);
        image.fill(pal.accent.lighter(140));
        return image;
    }
    QImage image(7, 12, QImage::Format_RGB32);
    QPainter p(&image);
    const bool over = name.contains(QLatin1String("over"));
    p.fillRect(image.rect(), over ? pal.accent.lighter(150) : QColor(225, 225, 225));
    p.setPen(over ? pal.accent.darker(120) : QColor(120, 120, 120));
    p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    return image;
}

// The drop-down half of a split button: a narrow face with a down arrow ("unable" is its pressed state).
QImage DropButton(const Palette& pal, bool over, bool pressed) {
    QImage image(18, 24, QImage::Format_ARGB32);
    // Pressed wins over hover in the face colour, and both share the stronger border. FlatButton
    // has finished its painter by the time the arrow's painter opens; two painters can't be active
    // on one image.
    FlatButton(image, pressed ? pal.faceOver.darker(110) : (over ? pal.faceOver : pal.face),
               over || pressed ? pal.borderOver : pal.border);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 60));
    // The arrow is 8 wide and centred on x 9, half of the 18-pixel width, with its tip 5 pixels
    // below its base.
    const QPointF arrow[] = {{5, 10}, {13, 10}, {9, 15}};
    p.drawPolygon(arrow, 3);
    return image;
}

// Writes one image, choosing the format by the file name: a name ending in ".jpg" in lower case
// becomes a JPEG at quality 100, any other a PNG. A failure is reported on stderr and returned, so
// callers only have to combine the results.
bool Save(const QImage& image, const QString& path) {
    const bool jpeg = path.endsWith(QLatin1String(".jpg"));
    // JPEG stores no alpha, so the image is brought to an opaque format first.
    const bool ok = jpeg ? image.convertToFormat(QImage::Format_RGB32).save(path, "JPG", 100) : image.save(path, "PNG");
    if (!ok) std::fprintf(stderr, "skinpaint: cannot write %s\n", qPrintable(path));
    return ok;
}

// Paints one skin, reading the colours from source and writing into target. Each group of images
// has a list of names and a drawing for each name. A name without a drawing or a file that can't
// be written makes the result false, but the loop goes on, so a single run reports all such names.
// Only a target folder that can't be created stops it at once.
bool PaintFolder(const QString& source, const QString& target) {
    if (!QDir().mkpath(target)) return false;
    // The colours come from the seed; the data files' own copy puts the seed beside the images.
    controls::SetSkinFolder(source);
    // SetSkinFolder has to come first: main paints several skins in one process, and the popup
    // colours are asked for without naming a folder.
    const Palette pal = PaletteFor(controls::GetPopupColors());
    bool ok = true;
    for (const QString& name : controls::SkinImageNames()) {
        const bool wide = name.startsWith(QLatin1String("btn_long_bk"));
        QImage image;
        // This test must stand before the general "btn_" one, which would match these names too
        // and give them a 76 x 24 button without an arrow.
        if (name.startsWith(QLatin1String("btn_drop_bk"))) {
            image = DropButton(pal, name.contains(QLatin1String("over")), name.contains(QLatin1String("unable")));
        } else if (name.startsWith(QLatin1String("btn_"))) {
            image = QImage(wide ? 120 : 76, 24, QImage::Format_ARGB32);
            // The words in the name pick the look: "unable" is pressed, "unenable" is disabled,
            // "over" is hovered, and a name with none of them is the normal face. "unenable"
            // doesn't contain "unable", so the order of these two tests doesn't matter.
            if (name.contains(QLatin1String("unable"))) {
                FlatButton(image, pal.faceOver.darker(110), pal.borderOver);
            } else if (name.contains(QLatin1String("unenable"))) {
                FlatButton(image, pal.disabledFace, pal.disabledBorder);
            } else if (name.contains(QLatin1String("over"))) {
                FlatButton(image, pal.faceOver, pal.borderOver);
            } else {
                FlatButton(image, pal.face, pal.border);
            }
        } else if (name.startsWith(QLatin1String("dlg_btn_exit"))) {
            image = QImage(20, 20, QImage::Format_ARGB32);
            CloseButton(image, pal, name.contains(QLatin1String("over")));
        } else if (name == QLatin1String("msg_tip.png")) {
            image = QImage(32, 32, QImage::Format_ARGB32);
            TipIcon(image, pal);
        } else if (name == QLatin1String("res_139.png")) {
            image = CheckStates(pal);
        } else if (name == QLatin1String("res_345.png") || name == QLatin1String("res_346.png")) {
            // Of each pair one image is the empty channel and the other the active one: 345 and
            // 346 are the troughs, 451 and 135 the steps. The active one takes the accent.
            image = VolumeChannel(pal, name == QLatin1String("res_346.png"), false);
        } else if (name == QLatin1String("res_451.png") || name == QLatin1String("res_135.png")) {
            image = VolumeChannel(pal, name == QLatin1String("res_135.png"), true);
        } else if (name.startsWith(QLatin1String("ptz_slider_speed"))) {
            image = SpeedSlider(pal, name);
        } else {
            std::fprintf(stderr, "skinpaint: no drawing for %s\n", qPrintable(name));
            ok = false;
            continue;
        }
        // Save stands on the left of && so that it runs even when ok is already false; the other
        // way round, the first failure would stop all later images from being written.
        ok = Save(image, target + "/" + name) && ok;
    }

    // The main window's frame: its buttons continue the bars' colours of this skin's style.
    CUIManager ui;
    // The style is chosen by the folder's exact name: "Blue" takes style 2 and every other folder
    // style 1. A renamed or added blue skin would get style 1.
    ui.InitWithStyle(source + "/", QDir(source).dirName() == QLatin1String("Blue") ? 2 : 1);
    FrameColours frame;
    frame.topBar[0] = ToQColor(ui.GetColour(CUIManager::kDlgTopTag0));
    frame.topBar[1] = ToQColor(ui.GetColour(CUIManager::kDlgTopTag1));
    frame.bottomBar[0] = ToQColor(ui.GetColour(CUIManager::kDlgBottom0));
    frame.bottomBar[1] = ToQColor(ui.GetColour(CUIManager::kDlgBottom1));
    // This accent is the top tag's text colour, not the popup base colour in pal.accent. The
    // groups below take this one, except the login images, which go back to pal.accent.
    frame.accent = ToQColor(ui.GetColour(CUIManager::kTopTagText));
    for (const QString& name : shell::FrameSkinImageNames()) {
        const QImage image = PaintFrameImage(name, frame);
        if (image.isNull()) {
            std::fprintf(stderr, "skinpaint: no drawing for %s\n", qPrintable(name));
            ok = false;
            continue;
        }
        ok = Save(image, target + "/" + name) && ok;
    }
    // From here on each group follows one pattern: the list of names comes from the client's
    // header, the drawing from its own skinpaint function, and a null image means that the
    // function doesn't know the name. A name added to a client list therefore makes the run fail
    // until its drawing exists.
    for (const QString& name : devtree::PickerSkinImageNames()) {
        const QImage image = skinpaint::PaintPickerImage(name, frame.accent);
        if (image.isNull()) {
            std::fprintf(stderr, "skinpaint: no drawing for %s\n", qPrintable(name));
            ok = false;
            continue;
        }
        ok = Save(image, target + "/" + name) && ok;
    }
    for (const QString& name : video::CamSkinImageNames()) {
        const QImage image = skinpaint::PaintCamImage(name, frame.accent);
        if (image.isNull()) {
            std::fprintf(stderr, "skinpaint: no drawing for %s\n", qPrintable(name));
            ok = false;
            continue;
        }
        ok = Save(image, target + "/" + name) && ok;
    }
    for (const QString& name : video::GridSkinImageNames()) {
        const QImage image = skinpaint::PaintGridImage(name, frame.accent);
        if (image.isNull()) {
            std::fprintf(stderr, "skinpaint: no drawing for %s\n", qPrintable(name));
            ok = false;
            continue;
        }
        ok = Save(image, target + "/" + name) && ok;
    }
    for (const QString& name : track::TrackSkinImageNames()) {
        const QImage image = skinpaint::PaintTrackImage(name, frame.accent);
        if (image.isNull()) {
            std::fprintf(stderr, "skinpaint: no drawing for %s\n", qPrintable(name));
            ok = false;
            continue;
        }
        ok = Save(image, target + "/" + name) && ok;
    }
    for (const QString& name : shell::OtherSetSkinImageNames()) {
        const QImage image = skinpaint::PaintOtherSetImage(name, frame.accent);
        if (image.isNull()) {
            std::fprintf(stderr, "skinpaint: no drawing for %s\n", qPrintable(name));
            ok = false;
            continue;
        }
        ok = Save(image, target + "/" + name) && ok;
    }
    for (const QString& name : video::VoiceSkinImageNames()) {
        const QImage image = skinpaint::PaintVoiceImage(name, frame.accent);
        if (image.isNull()) {
            std::fprintf(stderr, "skinpaint: no drawing for %s\n", qPrintable(name));
            ok = false;
            continue;
        }
        ok = Save(image, target + "/" + name) && ok;
    }
    for (const QString& name : ptz::PtzSkinImageNames()) {
        const QImage image = skinpaint::PaintPtzImage(name, frame.accent);
        if (image.isNull()) {
            std::fprintf(stderr, "skinpaint: no drawing for %s\n", qPrintable(name));
            ok = false;
            continue;
        }
        ok = Save(image, target + "/" + name) && ok;
    }
    for (const QString& name : playback::PlaybackSkinImageNames()) {
        const QImage image = skinpaint::PaintPlaybackImage(name, frame.accent);
        if (image.isNull()) {
            std::fprintf(stderr, "skinpaint: no drawing for %s\n", qPrintable(name));
            ok = false;
            continue;
        }
        ok = Save(image, target + "/" + name) && ok;
    }
    // The login images are not looped over here: the function gets the folder itself and returns
    // only whether it succeeded. It too stands before && so that it runs after an earlier failure.
    ok = skinpaint::PaintLoginImages(target, pal.accent) && ok;
    return ok;
}

// The alarm picture viewer's stand-in while a picture downloads (the program's picture folder): a ring of dots
// fading round, on the viewer's dark grey.
bool PaintLoadingPicture(const QString& path) {
    QImage image(352, 288, QImage::Format_RGB32);
    image.fill(QColor(0x2B, 0x2F, 0x36));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    constexpr int kDots = 12;
    for (int i = 0; i < kDots; ++i) {
        const double angle = 2 * M_PI * i / kDots;
        // The opacity climbs with the dot's number in integer steps: 40 for dot 0, 40 + 215 * 5 /
        // 11 = 137 for dot 5 and 255 for dot 11. Dividing by kDots - 1 is what makes the last dot
        // fully opaque.
        p.setBrush(QColor(255, 255, 255, 40 + 215 * i / (kDots - 1)));
        // The ring has radius 30 about (176, 144), the middle of the 352 x 288 picture. As y grows
        // downwards, the dots run clockwise from the right: dot 3 is at the bottom.
        p.drawEllipse(QPointF(176 + 30 * std::cos(angle), 144 + 30 * std::sin(angle)), 4.5, 4.5);
    }
    p.end();
    // The result isn't tested here: if the folder can't be made, the write in Save fails and
    // reports it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return Save(image, path);
}

}  // namespace

// Exits with 0 when everything was painted, 1 when an image failed or no skin was found, and 2 on
// wrong arguments, so a build step can stop on it.
int main(int argc, char** argv) {
    // Qt picks its platform plugin while the application object is built, so this has to come
    // before it. Offscreen lets the tool run on a machine without a display; a platform already
    // set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Counted only after the application object exists, since Qt takes argc by reference and
    // removes the options it handles itself, such as -platform.
    if (argc != 3) {
        std::fprintf(stderr, "usage: skinpaint <source Theme folder> <output Theme folder>\n");
        return 2;
    }
    const QDir source(QString::fromLocal8Bit(argv[1]));
    const QString output = QString::fromLocal8Bit(argv[2]);
    bool ok = true;
    int folders = 0;
    for (const QString& folder : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        // A folder without the colour file is no skin and is passed over without an error. The
        // list is sorted by name, so messages come in the same order on each run.
        if (!QFile::exists(source.filePath(folder) + "/color_config.ini")) continue;
        ++folders;
        ok = PaintFolder(source.filePath(folder), output + "/" + folder) && ok;
    }
    // The pictures every skin shares (the program's Theme/Common folder).
    ok = skinpaint::PaintTreeImages(output + "/Common") && ok;
    // The path climbs out of the output Theme folder: the picture folder lies beside it, not in
    // it.
    ok = PaintLoadingPicture(output + "/../picture/loading.jpg") && ok;
    // Without this check a mistyped source folder would look like a success, since the shared
    // pictures above don't depend on it.
    if (folders == 0) {
        std::fprintf(stderr, "skinpaint: no skin folder under %s\n", argv[1]);
        return 1;
    }
    return ok ? 0 : 1;
}
