#pragma once

// The record search's playback pane (dialog 340): a video grid in playback mode showing one cell, where a found
// recording plays or a found picture shows, and the control bar (341) below it.

#include <QString>
#include <QWidget>

struct FoundFileEntry;
class CDlgPaneView;
class CDlgRecPlaybackControl;

class CDlgRecPlayback : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDialogId = 340;

    explicit CDlgRecPlayback(QWidget* parent);
    ~CDlgRecPlayback() override;

    // Plays the file on a channel from beginMs (from the file's beginning) up to endSecond (second of day; 0 for
    // the file's end).
    void PlayRecord(const FoundFileEntry* pEntry, int nChannel, int nBeginMs, int nEndSecond);
    void StopPlayback();
    // Shows a picture file in the grid's first cell.
    void ShowPicture(const QString& path);
    void ApplyAspect();
    void RelayoutCells();

    CDlgPaneView* Grid() const { return m_pGrid; }
    CDlgRecPlaybackControl* ControlBar() const { return m_pControl; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    CDlgPaneView* m_pGrid = nullptr;
    CDlgRecPlaybackControl* m_pControl = nullptr;
};
