#pragma once

// A horizontal slider drawn from skin pictures: background, a channel strip and a thumb (another picture
// while it is dragged). Dragging starts only after the thumb has been held 300 ms (window timer 1); a click
// on the channel strip jumps there. The parent hears the owner's drag and release messages (0: not sent).
// UI thread only.

#include <QWidget>

#include <memory>

#include "controls/SliderRules.h"
#include "platform/WinTypes.h"

class CImgBase;

class CWndSlider : public QWidget {
    Q_OBJECT
public:
    explicit CWndSlider(QWidget* parent = nullptr);
    ~CWndSlider() override;

    static constexpr UINT_PTR kHoldTimer = 1;
    static constexpr UINT kHoldMs = 300;

    void SetBackImage(const QString& path);
    void SetThumbImage(const QString& path);
    void SetThumbOverImage(const QString& path);
    // Loaded but not drawn (the active channel fills the strip).
    void SetChannelImage(const QString& path);
    void SetActiveChannelImage(const QString& path);
    // Ignored while dragging; not limited to the range.
    void SetPos(int pos);
    int GetPos() const { return m_nPos; }
    bool IsDragging() const { return m_bDragging; }

    QRect ThumbRect() const;
    QRect ChannelRect() const;

    COLORREF m_crBack = 0x2C2C2C;
    int m_nMax = 8;
    int m_nPos = 5;
    int m_nMarginLeft = 0;
    int m_nMarginRight = 0;
    UINT m_uMsgDrag = 0;
    UINT m_uMsgRelease = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    controls::WndSliderGeometry Geometry() const;
    void FollowX(int x);
    void SendToOwner(UINT message);

    std::unique_ptr<CImgBase> m_back;
    std::unique_ptr<CImgBase> m_thumb;
    std::unique_ptr<CImgBase> m_thumbOver;
    std::unique_ptr<CImgBase> m_channel;
    std::unique_ptr<CImgBase> m_activeChannel;
    bool m_bDragging = false;
};
