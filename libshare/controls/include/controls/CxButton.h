#pragma once

// The skinned push button: one of four skin images for its state (normal, hover, pressed, disabled),
// stretched to its size, and an optional caption over it in a colour of that state. It tracks the pointer
// entering and leaving by itself (the hover state) and shows the hand cursor.
//
// Settings are public members set by the owner; they take effect at the next paint. The button's control
// id (platform::ui::SetDlgCtrlID) is the wParam of the notifications of the derived buttons.

#include <QAbstractButton>
#include <QFont>

#include <array>
#include <memory>
#include <optional>

#include "controls/ImgBase.h"
#include "platform/WinTypes.h"

namespace controls {

// Draw states, also the index of the state images.
enum CxButtonState { kCxNormal = 0, kCxHover = 1, kCxPressed = 2, kCxDisabled = 3 };

// The draw state: with the pressed look, hover when the pointer is over the button and it is not pressed,
// pressed otherwise (disabled or not); else pressed, hover, disabled, normal in that order.
int CxButtonDrawState(bool pressedLook, bool selected, bool hover, bool disabled);

// The four image files SetImages loads (index = draw state). Only with both normal and pressed given are
// the caller's files used (hover defaults to pressed, disabled to normal); otherwise all four are the
// skin's defaults, the wide ones when longDefaults is set.
std::array<QString, 4> CxButtonImagePaths(const QString& normal, const QString& pressed, const QString& hover,
                                          const QString& disabled, bool longDefaults);

// Top-left corner where the caption is drawn: -1 centres on that axis (each half by integer division);
// the caption is drawn one pixel above the computed position in every case.
QPoint CxCaptionOrigin(QSize client, QSize text, int captionX, int captionY);

// Caption colour of a draw state.
COLORREF CxCaptionColor(int state, COLORREF normal, COLORREF hover, COLORREF disabled);

// The image names of the skin that the buttons use.
QStringList CxButtonSkinImages();

}  // namespace controls

class CCxButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CCxButton(QWidget* parent = nullptr);
    ~CCxButton() override;

    // Loads the state images (see controls::CxButtonImagePaths), then resizes the button to image 0 and
    // repaints. Failed loads are ignored: a missing image 0 gives the size 0 x 0.
    virtual void SetImages(const QString& normal = QString(), const QString& pressed = QString(),
                           const QString& hover = QString(), const QString& disabled = QString());
    void SetTextColor(COLORREF colour) { m_crNormal = colour; }
    void SetHoverTextColor(COLORREF colour) { m_crHover = colour; }
    // The button's own font, used while the bold flag is clear. height as LOGFONT (sign ignored, pixels);
    // charSet is accepted for the callers' sake.
    void SetTextFont(int charSet, int height, int weight, const QString& faceName);
    // Caption and window text; repaints.
    void SetButtonText(const QString& text);
    // Widens the button so that its caption keeps a margin on each side; never narrows it.
    void WidenToCaption();
    const QString& GetCaption() const { return m_caption; }
    // The font the caption is drawn in (bold, the button's own or the shared normal font).
    QFont CaptionFont() const;

    // The state the next paint draws.
    int DrawState() const;
    // The caption's vertical position as painted (-1 centred).
    virtual int CaptionY() const { return m_nTextY; }
    bool IsHovering() const { return m_hover; }
    CImgBase* StateImage(int state) const { return m_images[state].get(); }

    // Public settings.
    int m_nTextX = -1;
    int m_nTextY = -1;
    BOOL m_bPressedLook = FALSE;
    COLORREF m_crHover = 0;
    COLORREF m_crNormal = 0;
    COLORREF m_crDisabled = 0x7F7F7F;
    BOOL m_bBold = FALSE;

protected:
    // Hooks: the pointer entered / left the button.
    virtual void OnMouseHover() {}
    virtual void OnMouseLeave() {}
    // Derived buttons fill the caption before it is drawn.
    virtual void PrepareCaption() {}
    void LoadImages(const std::array<QString, 4>& paths);

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    QSize sizeHint() const override;

    QString m_caption;

private:
    void SetHover(bool hover);

    std::array<std::unique_ptr<CImgBase>, 4> m_images;
    std::optional<QFont> m_ownFont;
    bool m_hover = false;
};
