/*
 * Maps a picture's name to a painted image, held in memory and not saved. PaintPickerImage
 * compares the name with the known ones in turn; the tabs all go through Tab and differ just in
 * size and colours, while the search icon and the corner have painters of their own. A name that
 * matches nothing falls through to a null image.
 */
#include "PickerImages.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace skinpaint {

namespace {

// A tab: a rounded top edge over a vertical gradient, a one-pixel frame, and for the pressed look a band of
// the accent along the top.
QImage Tab(QSize size, const QColor& top, const QColor& bottom, const QColor& frame, const QColor& band) {
    QImage image(size, QImage::Format_RGB32);
    // The white remains in the two top corners outside the rounding, as RGB32 carries no
    // transparency.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    QPainterPath shape;
    // The shape is deliberately taller than the image, so its lower rounding and bottom frame line
    // are cut off and the tab stands open at the bottom. For a height of 21 it ends at y 25.5,
    // with the rounding starting at 21.5, already outside.
    shape.addRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() + 4), 4, 4);
    p.fillPath(shape, g);
    p.setPen(frame);
    p.drawPath(shape);
    // An invalid colour, QColor(), means no band. The band starts at y 1 to leave the frame line
    // visible and is inset by 3 on each side to clear the rounded corners.
    if (band.isValid()) p.fillRect(QRectF(3, 1, size.width() - 6, 2.5), band);
    return image;
}

QImage SearchIcon(const QColor& accent) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(accent.darker(130), 2));
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QRectF(2, 2, 8.5, 8.5));
    p.setPen(QPen(accent.darker(150), 2.6, Qt::SolidLine, Qt::RoundCap));
    // The ring's lower right edge lies near (9.3, 9.3), so the handle's round cap at (10, 10)
    // touches it without a gap.
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
    return image;
}

// The corner of the pane in the alternative geometry: a small fleet mark on the frame's colour.
QImage Corner(const QColor& accent) {
    QImage image(32, 36, QImage::Format_RGB32);
    image.fill(QColor(0xDE, 0xE3, 0xE9));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawRoundedRect(QRectF(5, 11, 22, 12), 3, 3);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8, 13, 6, 5));
    p.drawRect(QRectF(16, 13, 6, 5));
    // The wheels come after the body because they overlap its lower edge: they begin at y 22.4,
    // the body ends at 23.
    p.setBrush(accent.darker(150));
    p.drawEllipse(QPointF(10, 25), 2.6, 2.6);
    p.drawEllipse(QPointF(22, 25), 2.6, 2.6);
    return image;
}

}  // namespace

QImage PaintPickerImage(const QString& name, const QColor& accent) {
    const QColor light(250, 250, 250);
    const QColor grey(222, 226, 232);
    const QColor frame(170, 178, 190);
    if (name == QLatin1String("search.png")) return SearchIcon(accent);
    if (name == QLatin1String("page_left_top1-2.jpg")) return Corner(accent);
    if (name == QLatin1String("uinbut_terminal_monitor_normal.jpg"))
        return Tab(QSize(67, 21), light, grey, frame, QColor());
    if (name == QLatin1String("uinbut_terminal_monitor_over.jpg"))
        return Tab(QSize(67, 21), Qt::white, QColor(240, 244, 250), accent, accent);
    // The dark skin variant.
    if (name == QLatin1String("dev_tree_btn_normal.jpg"))
        return Tab(QSize(72, 24), QColor(86, 86, 86), QColor(62, 62, 62), QColor(40, 40, 40), QColor());
    // On this dark face the accent appears just in the band, lightened; the frame keeps its dark
    // grey, unlike the light tabs, whose frame takes the accent.
    if (name == QLatin1String("dev_tree_btn_normal_over.jpg"))
        return Tab(QSize(72, 24), QColor(104, 104, 104), QColor(78, 78, 78), QColor(40, 40, 40), accent.lighter(130));
    // The my-map page's tabs.
    if (name == QLatin1String("my_map_btn.jpg")) return Tab(QSize(64, 24), light, grey, frame, QColor());
    if (name == QLatin1String("my_map_btn_over.jpg"))
        return Tab(QSize(64, 24), Qt::white, QColor(240, 244, 250), accent, accent);
    // The alternative geometry: wider tabs, the third one a little wider still.
    const bool third = name.startsWith(QLatin1String("tab3"));
    // Worked out for any name that gets this far, but used just by the exact matches below: 86 x
    // 28 for tab3, 80 x 28 for tab2.
    const QSize size(third ? 86 : 80, 28);
    if (name == QLatin1String("tab2_on.jpg") || name == QLatin1String("tab3_on.jpg"))
        return Tab(size, light, grey, frame, QColor());
    // Frame and band use a fixed colour here, so these two pictures do not change with the accent.
    if (name == QLatin1String("tab2_click.jpg") || name == QLatin1String("tab3_click.jpg"))
        return Tab(size, Qt::white, QColor(236, 240, 246), QColor(0x28, 0x15, 0x6E), QColor(0x28, 0x15, 0x6E));
    return {};
}

}  // namespace skinpaint
