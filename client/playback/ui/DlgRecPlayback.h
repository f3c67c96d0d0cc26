#pragma once

// The record search's playback pane (dialog 340): a video grid in playback mode and the control bar (341).

#include <QString>
#include <QWidget>

struct FoundFileEntry;

class CDlgRecPlayback : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDialogId = 340;

    explicit CDlgRecPlayback(QWidget* parent);
    ~CDlgRecPlayback() override;

    // Plays the file on a channel from beginMs (from the file's beginning) up to endSecond (second of day).
    void PlayRecord(const FoundFileEntry* pEntry, int nChannel, int nBeginMs, int nEndSecond);
    void StopPlayback();
    // Shows a picture file in the grid's first cell.
    void ShowPicture(const QString& path);
    void ApplyAspect();
    void RelayoutCells();
};
