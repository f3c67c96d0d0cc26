#pragma once

// The track-replay / record-playback chooser (dialog 400): a strip of two buttons above the conditions of the
// track replay module (mode 4) and of the record search module (mode 5) in the Client bit 18 build. A click
// asks the top bar to open the other module; the pressed look follows the strip's own module.

#include <QWidget>

class CCxButton;

class CDlgVurResAndBack : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDialogId = 400;
    static constexpr int kIdTrack = 1004;
    static constexpr int kIdRecord = 1005;
    // The top bar's module numbers.
    static constexpr int kModeTrack = 4;
    static constexpr int kModeRecord = 5;

    CDlgVurResAndBack(int nMode, QWidget* parent);
    ~CDlgVurResAndBack() override;

    // The two buttons side by side from x = left, 15 pixels from the top, each (width - 10) / 2 wide with 10
    // between them, as high as the client less 15.
    void PlaceButtons(int left, int width);
    int GetMode() const { return m_nMode; }
    CCxButton* TrackButton() const { return m_pTrack; }
    CCxButton* RecordButton() const { return m_pRecord; }
    // The buttons' clicks: the pressed looks again, then the top bar's command (32937 track, 32939 record).
    void OnTrack();
    void OnRecord();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ApplyPressedLooks();
    void RunTopBarCommand(int nCommand);

    CCxButton* m_pTrack = nullptr;
    CCxButton* m_pRecord = nullptr;
    int m_nMode;
};
