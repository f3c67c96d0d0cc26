/*
 * Draws a button from four pictures, one for each state, with a caption on top. The free functions
 * choose the state, picture files, caption place and colour; CCxButton supplies its flags and
 * paints the result. Mouse enter, leave and move events all go through SetHover, which repaints
 * and calls the hover hooks when the state changes. Loading pictures resizes the button, so
 * WidenToCaption belongs after SetImages and after the font and text are set.
 */
#include "controls/CxButton.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

#include "controls/ControlsEnv.h"
#include "controls/Drawing.h"
#include "controls/GlobalFont.h"
#include "controls/MemDCEx.h"
#include "platform/ui/PictureFile.h"

namespace controls {

// A button with the pressed look stays pressed except when hovered and not held down, and it
// ignores the disabled state. Otherwise held down comes before hover, and hover before disabled.
int CxButtonDrawState(bool pressedLook, bool selected, bool hover, bool disabled) {
    if (pressedLook) return !selected && hover ? kCxHover : kCxPressed;
    if (selected) return kCxPressed;
    if (hover) return kCxHover;
    return disabled ? kCxDisabled : kCxNormal;
}

// Takes pressed before hover but returns normal, hover, pressed, disabled. That order must match
// the kCx state values, because paintEvent uses the state as the picture index.
std::array<QString, 4> CxButtonImagePaths(const QString& normal, const QString& pressed, const QString& hover,
                                          const QString& disabled, bool longDefaults) {
    // Custom pictures need both normal and pressed; if either is missing, the skin's defaults
    // replace all four. A missing hover picture borrows pressed, and a missing disabled one
    // borrows normal.
    if (!normal.isEmpty() && !pressed.isEmpty()) {
        return {normal, hover.isEmpty() ? pressed : hover, pressed, disabled.isEmpty() ? normal : disabled};
    }
    if (longDefaults) {
        const QString over = SkinFile(QStringLiteral("btn_long_bk_over.jpg"));
        return {SkinFile(QStringLiteral("btn_long_bk.jpg")), over, over,
                SkinFile(QStringLiteral("btn_long_bk_unenable.jpg"))};
    }
    const QString over = SkinFile(QStringLiteral("btn_bk_over.jpg"));
    return {SkinFile(QStringLiteral("btn_bk.jpg")), over, over, SkinFile(QStringLiteral("btn_bk_unenable.jpg"))};
}

// A coordinate of -1 means centred. A 41 by 13 text in an 80 by 24 button lands at x = 40 - 20 =
// 20 and y = 12 - 6 - 1 = 5; the one-pixel lift applies to a given y too.
QPoint CxCaptionOrigin(QSize client, QSize text, int captionX, int captionY) {
    const int x = captionX == -1 ? client.width() / 2 - text.width() / 2 : captionX;
    const int y = captionY == -1 ? client.height() / 2 - text.height() / 2 : captionY;
    return QPoint(x, y - 1);
}

COLORREF CxCaptionColor(int state, COLORREF normal, COLORREF hover, COLORREF disabled) {
    switch (state) {
        case kCxNormal:
            return normal;
        case kCxDisabled:
            return disabled;
        // Hover and pressed share one colour.
        default:
            return hover;
    }
}

// These names repeat the defaults in CxButtonImagePaths, so a change there belongs here too.
QStringList CxButtonSkinImages() {
    return {QStringLiteral("btn_bk.jpg"),           QStringLiteral("btn_bk_over.jpg"),
            QStringLiteral("btn_bk_unenable.jpg"),  QStringLiteral("btn_long_bk.jpg"),
            QStringLiteral("btn_long_bk_over.jpg"), QStringLiteral("btn_long_bk_unenable.jpg")};
}

}  // namespace controls

CCxButton::CCxButton(QWidget* parent) : QAbstractButton(parent) {
    for (auto& image : m_images) {
        image.reset(CreateImageObject(1));
        image->SetLimits(platform::ui::kButtonPicture);
    }
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    // Qt's own hover handling is off because SetHover keeps the state and does the repainting.
    setAttribute(Qt::WA_Hover, false);
    setFocusPolicy(Qt::StrongFocus);
}

CCxButton::~CCxButton() = default;

void CCxButton::LoadImages(const std::array<QString, 4>& paths) {
    for (int i = 0; i < 4; ++i) m_images[i]->Load(paths[i]);
    // The button takes the size of the normal picture, which undoes any earlier widening.
    resize(static_cast<int>(m_images[0]->GetWidth()), static_cast<int>(m_images[0]->GetHeight()));
    update();
}

void CCxButton::SetImages(const QString& normal, const QString& pressed, const QString& hover,
                          const QString& disabled) {
    LoadImages(controls::CxButtonImagePaths(normal, pressed, hover, disabled, false));
}

// The first argument is ignored. A height of 0 or a weight of 0 keeps the normal font's value, and
// a negative height counts by its size. The bold flag overrides this font altogether, as
// CaptionFont shows.
void CCxButton::SetTextFont(int, int height, int weight, const QString& faceName) {
    QFont font = g_globalFont.GetNormalFont();
    if (!faceName.isEmpty()) font.setFamilies(QStringList{faceName} + CGlobalFont::FontFamilies());
    if (height != 0) font.setPixelSize(std::abs(height));
    if (weight > 0) font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    m_ownFont = font;
}

void CCxButton::SetButtonText(const QString& text) {
    m_caption = text;
    // paintEvent draws m_caption; the base class gets the text as well so that text() agrees with
    // it.
    setText(text);
    update();
}

void CCxButton::WidenToCaption() {
    constexpr int kCaptionMarginPx = 8;
    const int needed = QFontMetrics(CaptionFont()).horizontalAdvance(m_caption) + 2 * kCaptionMarginPx;
    if (!m_caption.isEmpty() && needed > width()) resize(needed, height());
}

int CCxButton::DrawState() const {
    return controls::CxButtonDrawState(m_bPressedLook != FALSE, isDown(), m_hover, !isEnabled());
}

QFont CCxButton::CaptionFont() const {
    return m_bBold ? g_globalFont.GetBoldFont() : m_ownFont ? *m_ownFont : g_globalFont.GetNormalFont();
}

void CCxButton::paintEvent(QPaintEvent*) {
    QPainter screen(this);
    // Declared after the painter and therefore destroyed before it, while the painter is still
    // usable.
    CMemDCEx dc(&screen, rect());
    const int state = DrawState();
    m_images[state]->Draw(dc, 0, 0, width(), height(), 0);
    // Must run before m_caption is read below.
    PrepareCaption();
    if (m_caption.isEmpty()) return;
    const QFont font = CaptionFont();
    dc->setFont(font);
    const QFontMetrics metrics(font);
    const QSize textSize(metrics.horizontalAdvance(m_caption), metrics.height());
    const QPoint at = controls::CxCaptionOrigin(size(), textSize, m_nTextX, CaptionY());
    dc->setPen(ToQColor(controls::CxCaptionColor(state, m_crNormal, m_crHover, m_crDisabled)));
    // drawText expects the baseline, so the ascent is added to the top of the text.
    dc->drawText(QPoint(at.x(), at.y() + metrics.ascent()), m_caption);
}

// Repeated calls with the same value do nothing, so each hook runs once per change. On entering,
// the button is already redrawn when OnMouseHover runs; on leaving, OnMouseLeave runs first.
void CCxButton::SetHover(bool hover) {
    if (hover == m_hover) return;
    m_hover = hover;
    if (hover) {
        repaint();
        OnMouseHover();
    } else {
        OnMouseLeave();
        repaint();
    }
}

void CCxButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    // While the left button is held (a press that began elsewhere) the button does not light up.
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) SetHover(true);
}

void CCxButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    SetHover(false);
}

void CCxButton::mouseMoveEvent(QMouseEvent* event) {
    QAbstractButton::mouseMoveEvent(event);
    // During a drag the hover state stays as it is. The first move after the release corrects it,
    // which also lights a button whose enter event was skipped because the mouse button was held.
    if (event->buttons() & Qt::LeftButton) return;
    SetHover(rect().contains(event->position().toPoint()));
}

// A button that already has a size asks to keep it; otherwise the normal picture decides.
QSize CCxButton::sizeHint() const {
    const QSize own = size();
    return own.isEmpty() ? QSize(static_cast<int>(m_images[0]->GetWidth()), static_cast<int>(m_images[0]->GetHeight()))
                         : own;
}
