#pragma once

// A slider whose channel the program paints, with a second value inside it: the progress, a filled bar of
// its own colour independent of the slider's position (the replay sliders show how far a replay got).
// Optionally the thumb is painted by the control too. Around the channel the parent shows through, unless
// the background colour is pure white. UI thread only.

#include <QSlider>

#include "platform/WinTypes.h"

class CProSliderCtrl : public QSlider {
    Q_OBJECT
public:
    explicit CProSliderCtrl(QWidget* parent = nullptr);

    // Each returns the previous value.
    COLORREF SetBkColor(COLORREF colour);
    COLORREF SetThumbColor(COLORREF colour);
    COLORREF SetProgressColor(COLORREF colour);
    COLORREF SetChannelColor(COLORREF colour);
    void SetProgressRange(int low, int high);
    int SetProgressPos(int pos);
    int GetProgressPos() const { return m_nProgressPos; }

    // The channel as the style lays it out, and the progress bar inside it (client coordinates).
    QRect ChannelRect() const;
    QRect ProgressRect() const;
    COLORREF ThumbColor() const { return m_crThumb; }
    COLORREF BkColor() const { return m_crBk; }

    BOOL m_bOwnThumb = FALSE;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QRect ThumbRect() const;

    COLORREF m_crBk = 0xE5E6E6;
    COLORREF m_crProgress = 0x313030;
    COLORREF m_crChannel = 0x6F6F6F;
    COLORREF m_crThumb = 0x313030;
    static constexpr COLORREF kThumbHover = 0x313030;
    static constexpr COLORREF kThumbOff = 0x313030;
    static constexpr COLORREF kThumbPressed = 0x313030;
    short m_nProgressLow = 0;
    short m_nProgressHigh = 0;
    int m_nProgressPos = 0;
    bool m_bAlternate = false;
};
