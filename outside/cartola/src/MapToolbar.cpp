/*
 * Builds the map's toolbar and its zoom buttons, with icons painted in code. A click only emits a
 * signal with the item number or the zoom direction; the owner acts on it and reports the outcome
 * back through the state setters. The item number ties everything together: it selects the icon,
 * the tip, the button and its shown flag. Buttons start hidden, and the bar itself is visible only
 * while at least one of them is shown.
 */
#include "MapToolbar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include "DrawTool.h"
#include "MapTexts.h"

namespace cartola {

namespace {

// Button order on the bar: drawing tools, then the view's commands.
constexpr int kButtonOrder[] = {1, 2, 3, 10, 9, 4, 7, 8, 6, 5};
// In logical pixels; the pixmap holds twice as many each way.
constexpr int kIconSize = 20;

QIcon DrawIcon(int nItem) {
    QPixmap pixmap(kIconSize * 2, kIconSize * 2);
    // 40 device pixels at a ratio of 2 give a 20 by 20 coordinate space, in which all the shapes
    // below are laid out. It has to be set before the painter starts on the pixmap.
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x2B, 0x4A, 0x6B);
    const QColor red(0xD0, 0x30, 0x30);
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (nItem) {
        case 1: {  // point: a pin
            QPainterPath pin;
            pin.addEllipse(QPointF(10, 7.5), 4.5, 4.5);
            p.setBrush(red);
            p.drawPath(pin);
            p.drawLine(QPointF(10, 12), QPointF(10, 18));
            break;
        }
        case 2:
            p.setBrush(QColor(0xD0, 0x30, 0x30, 60));
            p.drawRect(QRectF(3, 5, 14, 10));
            break;
        case 3:
            p.setBrush(QColor(0xD0, 0x30, 0x30, 60));
            p.drawPolygon(QPolygonF{{3, 14}, {7, 4}, {16, 6}, {17, 15}, {9, 17}});
            break;
        case 4:  // area search: a dashed box and a lens
            p.setPen(QPen(ink, 1.4, Qt::DashLine));
            p.drawRect(QRectF(2, 2, 12, 12));
            p.setPen(QPen(red, 1.8));
            p.drawEllipse(QPointF(12, 12), 3.5, 3.5);
            p.drawLine(QPointF(14.5, 14.5), QPointF(18, 18));
            break;
        case 5:  // full screen: four corners
            for (int c = 0; c < 4; ++c) {
                // The low bit of c picks left or right, the high bit top or bottom, and the
                // strokes point inwards. For c = 1 the corner is (17, 3), with dx = -5 and dy = 5.
                const double x = c % 2 ? 17 : 3, y = c / 2 ? 17 : 3, dx = c % 2 ? -5 : 5, dy = c / 2 ? -5 : 5;
                p.drawLine(QPointF(x, y), QPointF(x + dx, y));
                p.drawLine(QPointF(x, y), QPointF(x, y + dy));
            }
            break;
        case 6:  // resources: a list
            for (int i = 0; i < 3; ++i) {
                p.drawEllipse(QPointF(4.5, 5 + i * 5), 1.3, 1.3);
                p.drawLine(QPointF(8, 5 + i * 5), QPointF(17, 5 + i * 5));
            }
            break;
        case 7:  // save view: a floppy
            p.drawRoundedRect(QRectF(3, 3, 14, 14), 2, 2);
            p.drawRect(QRectF(6, 3, 8, 5));
            p.drawRect(QRectF(6, 11, 8, 6));
            break;
        case 8:  // map type: stacked layers
            // The white fill lets the upper layer, drawn second, cover the part of the lower one
            // behind it.
            p.setBrush(QColor(0xFF, 0xFF, 0xFF));
            p.drawPolygon(QPolygonF{{10, 9}, {18, 12.5}, {10, 16}, {2, 12.5}});
            p.drawPolygon(QPolygonF{{10, 4}, {18, 7.5}, {10, 11}, {2, 7.5}});
            break;
        case 9:
            p.setPen(QPen(red, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF{{2, 16}, {7, 7}, {12, 12}, {18, 3}});
            break;
        case 10:
            p.setBrush(QColor(0xD0, 0x30, 0x30, 60));
            p.drawEllipse(QPointF(10, 10), 7, 7);
            p.drawPoint(QPointF(10, 10));
            break;
        default:
            break;
    }
    // Painting has to be finished before the icon takes the pixmap.
    p.end();
    return QIcon(pixmap);
}

// Items whose checked look shows a state of the view, not the active drawing tool: SetState sets
// these and SetActiveTool passes them over.
bool IsToggle(int nItem) {
    return nItem == 5 || nItem == 6;
}

}  // namespace

CMapToolbar::CMapToolbar(QWidget* parent, bool bBlueSkin) : QWidget(parent) {
    setObjectName(QStringLiteral("cartola_toolbar"));
    // A plain QWidget subclass paints its style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        bBlueSkin ? QStringLiteral("#cartola_toolbar { background: rgba(32, 86, 150, 220); border-radius: 4px; }"
                                   "QToolButton { background: rgba(255,255,255,235); border: 1px solid #1d4e86;"
                                   " border-radius: 3px; padding: 2px; }"
                                   "QToolButton:checked { background: #ffd95a; }")
                  : QStringLiteral("#cartola_toolbar { background: rgba(250, 250, 250, 230); border: 1px solid "
                                   "#b8bec6; border-radius: 4px; }"
                                   "QToolButton { border: 1px solid transparent; border-radius: 3px; padding: 2px; }"
                                   "QToolButton:hover { border-color: #8aa4c0; }"
                                   "QToolButton:checked { background: #cfe2f7; border-color: #5b89b8; }"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(2);
    for (int nItem : kButtonOrder) {
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("cartola_item_%1").arg(nItem));
        button->setIcon(DrawIcon(nItem));
        button->setIconSize(QSize(kIconSize, kIconSize));
        // A click flips a checkable button before its signal goes out, so the owner has to set the
        // look again when the action did not follow. The other buttons are plain commands and
        // never stay pressed.
        button->setCheckable(CDrawTool::IsDrawingItem(nItem) || IsToggle(nItem));
        button->setAutoRaise(false);
        button->hide();
        layout->addWidget(button);
        // The item number is captured by value, since the loop variable is gone by the time of a
        // click.
        connect(button, &QToolButton::clicked, this, [this, nItem] { emit ItemClicked(nItem); });
        m_buttons[nItem] = button;
    }
    for (int nItem = 1; nItem <= kToolbarItems; ++nItem) m_shown[nItem] = false;
    // Tips and layout go over the finished button map, so both calls come after the loop. With
    // nothing shown yet, Relayout hides the bar.
    Retranslate();
    Relayout();
}

bool CMapToolbar::ShowItem(int nItem, bool bShow) {
    if (nItem < 1 || nItem > kToolbarItems) return false;
    m_shown[nItem] = bShow;
    // The button's own flag is set first, since the layout leaves hidden buttons out when Relayout
    // measures the bar. On a bar that is still hidden, the button appears once Relayout shows the
    // bar.
    if (QToolButton* button = Button(nItem)) button->setVisible(bShow);
    Relayout();
    return true;
}

// State 0 means checked and any other value unchecked. For an item that is not a toggle the call
// changes nothing but still returns true; only a number out of range gives false.
bool CMapToolbar::SetState(int nItem, int nState) {
    if (nItem < 1 || nItem > kToolbarItems) return false;
    if (QToolButton* button = Button(nItem); button && IsToggle(nItem)) button->setChecked(nState == 0);
    return true;
}

// Checks the button of the active tool and clears the other tools. A number without a button, such
// as 0, clears them all. setChecked does not emit clicked, so this raises no ItemClicked.
void CMapToolbar::SetActiveTool(int nActive) {
    for (auto& [nItem, button] : m_buttons) {
        if (!IsToggle(nItem)) button->setChecked(nItem == nActive);
    }
}

bool CMapToolbar::IsItemShown(int nItem) const {
    auto it = m_shown.find(nItem);
    return it != m_shown.end() && it->second;
}

QToolButton* CMapToolbar::Button(int nItem) const {
    auto it = m_buttons.find(nItem);
    return it == m_buttons.end() ? nullptr : it->second;
}

void CMapToolbar::Retranslate() {
    for (auto& [nItem, button] : m_buttons) button->setToolTip(ToolbarTip(nItem));
}

void CMapToolbar::Relayout() {
    bool bAny = false;
    // Goes over the buttons, not the flags, so an item without a button cannot open an empty bar.
    for (auto& [nItem, button] : m_buttons) bAny = bAny || m_shown[nItem];
    setVisible(bAny);
    // The size has to follow each change, as the bar shrinks or grows with its shown buttons.
    adjustSize();
}

CZoomButtons::CZoomButtons(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("cartola_zoom"));
    setStyleSheet(
        QStringLiteral("QToolButton { background: rgba(255,255,255,235); border: 1px solid #9aa6b2; "
                       "border-radius: 3px; font: bold 16px; min-width: 26px; min-height: 26px; }"
                       "QToolButton:hover { border-color: #5b89b8; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_in = new QToolButton(this);
    m_in->setText(QStringLiteral("+"));
    m_out = new QToolButton(this);
    // The real minus sign, which matches the plus in width better than a hyphen.
    m_out->setText(QString(QChar(0x2212)));
    layout->addWidget(m_in);
    layout->addWidget(m_out);
    // The signal carries a step, not a level: 1 zooms in and -1 out. Limits are left to the
    // receiver.
    connect(m_in, &QToolButton::clicked, this, [this] { emit Zoom(1); });
    connect(m_out, &QToolButton::clicked, this, [this] { emit Zoom(-1); });
    Retranslate();
    adjustSize();
}

// Needed again after each change of language, as the tips are copies of the texts at that moment.
void CZoomButtons::Retranslate() {
    m_in->setToolTip(MapTr(MapText::ZoomIn));
    m_out->setToolTip(MapTr(MapText::ZoomOut));
}

}  // namespace cartola
