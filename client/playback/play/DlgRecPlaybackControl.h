#pragma once

// The record search's playback control bar (dialog 341) under the playback pane's grid: play/pause, stop,
// key frames only, capture, sound and volume, the position slider with the received part, the begin, end and
// flow texts. What the buttons do lives in CRecPlaybackBar; this window shows it. UI thread only.

#include <QWidget>

#include <memory>

#include "platform/WinTypes.h"
#include "playback/play/PlaybackSkinImages.h"
#include "playback/play/RecPlaybackBar.h"

class CBitmapSlider;
class CCxButton;
class CProSliderCtrl;
class CTipSmart;

class CDlgRecPlaybackControl : public QWidget, private IRecPlaybackBarView {
    Q_OBJECT
public:
    static constexpr int kDialogId = 341;
    static constexpr int kIdPlay = 1004;
    static constexpr int kIdStop = 1006;
    static constexpr int kIdSound = 1015;
    static constexpr int kIdIFrame = 1089;
    static constexpr int kIdCapture = 1090;
    static constexpr int kIdPosition = 1442;
    static constexpr int kIdVolume = 1444;
    static constexpr int kVolumeAtStart = 30;

    explicit CDlgRecPlaybackControl(QWidget* parent);
    ~CDlgRecPlaybackControl() override;

    // 0 when playing (offsets from the file's begin; a null file replays the last one).
    int Play(const SearchFileRecord* pFile, int nChannel, int nBeginMs, int nEndMs, HWND videoWindow);
    void Stop() { m_bar.Stop(); }
    void AdjustPicture();
    // The capture button: the picture in the snapshot viewer (modal).
    void OnCapture();

    CRecPlaybackBar& Bar() { return m_bar; }
    int GetState() const { return m_bar.GetState(); }
    CCxButton* Button(int id) const;
    CProSliderCtrl* PositionSlider() const { return m_pPosition; }
    CBitmapSlider* VolumeSlider() const { return m_pVolume; }
    QString ToolTipOf(int id) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // IRecPlaybackBarView
    void SetTimers(unsigned nMask) override;
    void SetSliderPos(int nPos) override;
    void SetProgressPos(int nPos) override;
    void Refresh() override;

    void CreateControls();
    void ApplySliderColours();
    void LayoutControls();
    void SetButtonLook(CCxButton* button, playback::BarLook look, int nTextId);

    CRecPlaybackBar m_bar;
    CCxButton* m_pPlay = nullptr;
    CCxButton* m_pStop = nullptr;
    CCxButton* m_pIFrame = nullptr;
    CCxButton* m_pCapture = nullptr;
    CCxButton* m_pSound = nullptr;
    CProSliderCtrl* m_pPosition = nullptr;
    CBitmapSlider* m_pVolume = nullptr;
    std::unique_ptr<CTipSmart> m_pTips;
    QRect m_beginRect;
    QRect m_endRect;
    QRect m_flowRect;
};
