#pragma once

// A level bar drawn from two pictures: the part left of the position shows the active channel, the rest
// the plain channel. The user drags or clicks anywhere on it or uses the keys; the parent hears of changes
// through two posted messages (wParam the control id, lParam the position). Pictures are the skin's
// "res_<id>.png" files; with transparency the colour of one pixel (the top-left by default) is see-through.
// UI thread only.

#include <QPixmap>
#include <QWidget>

#include "controls/SliderRules.h"
#include "platform/WinTypes.h"

constexpr UINT WM_BITMAPSLIDER_MOVING = 0x28D1;
constexpr UINT WM_BITMAPSLIDER_MOVED = 0x28D2;

class CBitmapSlider : public QWidget {
    Q_OBJECT
public:
    explicit CBitmapSlider(QWidget* parent = nullptr);

    // colour 0xFF000000 takes the colour of the pixel at (x, y). Channel id 0 drops both pictures (TRUE).
    // FALSE when a picture cannot be read; a missing active picture leaves no picture loaded.
    BOOL SetBitmapChannel(UINT channelId, UINT activeId, BOOL transparent = FALSE, COLORREF colour = 0xFF000000,
                          int x = 0, int y = 0);
    void SetRangeMin(int min, BOOL redraw = FALSE);
    void SetRangeMax(int max, BOOL redraw = FALSE);
    void SetRange(int min, int max, BOOL redraw = FALSE);
    void SetPos(int pos);
    int GetPos() const { return m_nPos; }
    int SetPageSize(int size);
    void SetMargin(int left, int top, int right, int bottom);

    bool IsChannelLoaded() const { return m_bChannel; }
    bool IsActiveLoaded() const { return m_bChannelActive; }
    controls::BitmapSliderMap Map() const;

    int m_nMarginLeft = 0;
    int m_nMarginTop = 0;
    int m_nMarginRight = 0;
    int m_nMarginBottom = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Post(UINT message);
    void Follow(int x);

    int m_nMin = 0;
    int m_nMax = 100;
    int m_nPos = 0;
    int m_nPage = 20;
    int m_nWidth = 0;
    int m_nHeight = 0;
    QPixmap m_channel;
    QPixmap m_active;
    bool m_bChannel = false;
    bool m_bChannelActive = false;
    bool m_bDragging = false;
};

namespace controls {

// The skin's picture of a resource id, with the key colour (or the colour at (x, y) for 0xFF000000) made
// see-through when asked; a null picture when the file is missing.
QPixmap LoadResourceBitmap(UINT id, bool transparent, COLORREF colour, int x, int y);
// The file name of a resource picture in a skin folder: "res_<id>.png".
QString ResourceBitmapName(UINT id);

}  // namespace controls
