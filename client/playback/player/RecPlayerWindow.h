#pragma once

// The record player: one local record file played with framix into its own video surface, with play/pause,
// a position slider, the time and sound. The program `recplayer` shows it for the file it is started with;
// the results pane starts that program for a recording on the local disk. UI thread only; the decoder's end
// callback only raises a flag and posts.

#include <QWidget>

#include <atomic>

struct DecoderHandle;
class QLabel;
class QPushButton;
class QSlider;

class CRecPlayerWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPositionTimerMs = 500;

    explicit CRecPlayerWindow(QWidget* parent = nullptr);
    ~CRecPlayerWindow() override;

    // Opens the file and starts playing it; false (with the reason shown) when framix cannot open it.
    bool Open(const QString& path);
    void Close();
    void TogglePause();
    // Goes to the first key frame at or after the second of the file.
    void Seek(int nSeconds);
    void SetSound(bool on);

    bool IsOpen() const { return m_hPlay != nullptr; }
    bool IsPlaying() const { return m_bPlaying; }
    bool IsSoundOn() const { return m_bSound; }
    bool HasEnded() const { return m_bEnded; }
    // The slider's range: the second of the file's last key frame (a seek lands on a key frame).
    int DurationSeconds() const { return m_nDurationSeconds; }
    int PositionSeconds() const;
    QString FilePath() const { return m_path; }
    QWidget* VideoWidget() const { return m_pVideo; }
    QString StatusText() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    static void OnFileEnd(void* pUser);
    Q_INVOKABLE void OnEnded();
    void ApplyTexts();
    void ShowPosition();
    void ChooseFile();

    DecoderHandle* m_hPlay = nullptr;
    QString m_path;
    QString m_strError;  // why the last file could not be opened
    bool m_bPlaying = false;
    bool m_bSound = true;
    int m_nDurationSeconds = 0;
    int m_nTimer = 0;
    std::atomic<bool> m_bEnded{false};
    QWidget* m_pVideo = nullptr;
    QPushButton* m_pOpen = nullptr;
    QPushButton* m_pPlay = nullptr;
    QPushButton* m_pSound = nullptr;
    QSlider* m_pPosition = nullptr;
    QLabel* m_pTime = nullptr;
    QLabel* m_pStatus = nullptr;
};
