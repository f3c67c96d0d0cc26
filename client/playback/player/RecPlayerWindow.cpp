/*
 * Plays one record file through a framix handle and mirrors its state in the controls. Open builds
 * the handle step by step and stores it only when each step succeeded, so a non-null m_hPlay means
 * an open file, and the other methods test it first. While a file is open a 500 ms timer polls the
 * play time into the slider and the labels. The end of the file is reported on another thread,
 * which sets an atomic flag and queues OnEnded for the UI thread. The flag is cleared by opening,
 * seeking or restarting.
 */
#include "playback/player/RecPlayerWindow.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimerEvent>

#include <algorithm>

#include "foundation/Language.h"
#include "framix/framix.h"
#include "model/GpsText.h"
#include "platform/ui/VideoSurface.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kTextTitle = 92200;
constexpr int kTextOpen = 92201;
constexpr int kTextCannotPlay = 92202;
constexpr int kTextPlayerPlay = 92203;
constexpr int kTextPlayerPause = 92204;
constexpr int kTextPlayerSoundOn = 92205;
constexpr int kTextPlayerSoundOff = 92206;
constexpr int kTextRecordFiles = 92207;
constexpr int kTextPlaying = 92208;
constexpr int kTextPaused = 92209;
constexpr int kTextPlayingFinished = 92210;
constexpr int kBarHeight = 64;

// The last second of the file that has a frame: the file information gives only the begin, the reader's time
// index answers for seconds inside the file.
int LastSecondOf(const QByteArray& path) {
    DecoderHandle* reader = nullptr;
    if (FRAMIX_OpenReader(nullptr, &reader, path.constData()) != 0 || reader == nullptr) return 0;
    auto inside = [reader](int nSeconds) {
        int nOffset = 0;
        return FRAMIX_ReadTimeOffset(reader, nSeconds, &nOffset) == 0;
    };
    // Doubling finds a range, bisection narrows it; this relies on the answers changing just once,
    // from inside to outside. With 100 as the last second, 1, 2, 4 up to 64 are inside and 128 is
    // not; then 96 and 100 are inside and 112, 104, 102 and 101 are not, which leaves 100.
    int low = 0;  // inside (or the file is empty)
    int high = 1;
    // The cap ends the doubling long before high could overflow an int, even if the reader accepts
    // each second.
    while (high < (1 << 24) && inside(high)) {
        low = high;
        high *= 2;
    }
    // From here low is the largest second known to be inside (or 0) and high is taken as outside,
    // so the loop ends when they are neighbours.
    while (high - low > 1) {
        const int middle = low + (high - low) / 2;
        (inside(middle) ? low : high) = middle;
    }
    FRAMIX_CloseReader(reader);
    return low;
}

}  // namespace

CRecPlayerWindow::CRecPlayerWindow(QWidget* parent) : QWidget(parent) {
    setObjectName("RecPlayer");
    m_pVideo = new QWidget(this);
    m_pVideo->setObjectName("RecPlayerVideo");
    m_pVideo->setAutoFillBackground(true);
    QPalette black = m_pVideo->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_pVideo->setPalette(black);
    platform::ui::CVideoSurface::Attach(m_pVideo);
    m_pOpen = new QPushButton(this);
    m_pPlay = new QPushButton(this);
    m_pSound = new QPushButton(this);
    m_pPosition = new QSlider(Qt::Horizontal, this);
    m_pPosition->setRange(0, 0);
    m_pTime = new QLabel(this);
    m_pStatus = new QLabel(this);
    connect(m_pOpen, &QPushButton::clicked, this, [this] { ChooseFile(); });
    connect(m_pPlay, &QPushButton::clicked, this, [this] { TogglePause(); });
    connect(m_pSound, &QPushButton::clicked, this, [this] { SetSound(!m_bSound); });
    // Dragging seeks once, on release, not at each step of the way.
    connect(m_pPosition, &QSlider::sliderReleased, this, [this] { Seek(m_pPosition->value()); });
    // Keys and page clicks seek at once. Qt emits this signal before value() changes, so the new
    // place has to be read from sliderPosition(). The timer's setValue emits neither signal, so
    // following the playback never causes a seek.
    connect(m_pPosition, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove && !m_pPosition->isSliderDown()) Seek(m_pPosition->sliderPosition());
    });
    resize(720, 576 + kBarHeight);
    ApplyTexts();
}

CRecPlayerWindow::~CRecPlayerWindow() {
    Close();
}

bool CRecPlayerWindow::Open(const QString& path) {
    Close();
    // Set before the attempt, so the title names the file even when it cannot be played.
    m_path = path;
    const QByteArray local = QFile::encodeName(path);
    DecoderHandle* play = nullptr;
    RecFileInfo info{};
    // Each later step is skipped once ok is false, so no call gets a null handle, and a handle
    // that was opened is closed again below.
    bool ok = FRAMIX_GetDecHandle() != nullptr && FRAMIX_OpenPlayHandle(nullptr, &play) == 0 && play != nullptr;
    ok = ok && FRAMIX_SetPlayWnd(play, platform::ui::HwndOf(m_pVideo)) == 0;
    ok = ok && FRAMIX_SetEndCallBack(play, this, &CRecPlayerWindow::OnFileEnd) == 0;
    ok = ok && FRAMIX_OpenFile(play, local.constData(), 0) == 0 && FRAMIX_GetFileInfo(play, &info) == 0;
    if (!ok) {
        if (play != nullptr) FRAMIX_ClosePlayHandle(play);
        m_strError = CLanguage::Text(kTextCannotPlay) + u' ' + QFileInfo(path).fileName();
        ApplyTexts();
        return false;
    }
    m_hPlay = play;
    m_bEnded = false;
    m_nDurationSeconds = LastSecondOf(local);
    m_pPosition->setRange(0, m_nDurationSeconds);
    m_pPosition->setValue(0);
    if (m_bSound) FRAMIX_PlaySound(m_hPlay);
    // When Play fails the file stays open and is shown as paused; the play button then tries
    // again.
    m_bPlaying = FRAMIX_Play(m_hPlay) == 0;
    m_nTimer = startTimer(kPositionTimerMs);
    m_strError.clear();
    ApplyTexts();
    return true;
}

void CRecPlayerWindow::Close() {
    if (m_nTimer != 0) killTimer(m_nTimer);
    m_nTimer = 0;
    if (m_hPlay == nullptr) return;
    // No end callback runs once the handle is closed.
    FRAMIX_CloseFile(m_hPlay);
    FRAMIX_ClosePlayHandle(m_hPlay);
    m_hPlay = nullptr;
    m_bPlaying = false;
}

void CRecPlayerWindow::TogglePause() {
    if (m_hPlay == nullptr) return;
    // Tested before m_bPlaying, because the flag is raised on the other thread and m_bPlaying
    // stays true until OnEnded has run.
    if (m_bEnded) {
        // Played out: from the beginning again.
        m_bEnded = false;
        FRAMIX_SetPlayTime(m_hPlay, 0);
        m_bPlaying = FRAMIX_Play(m_hPlay) == 0;
    } else if (m_bPlaying) {
        FRAMIX_Pause(m_hPlay, 1);
        m_bPlaying = false;
    } else {
        FRAMIX_Pause(m_hPlay, 0);
        m_bPlaying = FRAMIX_Play(m_hPlay) == 0;
    }
    ApplyTexts();
}

void CRecPlayerWindow::Seek(int nSeconds) {
    if (m_hPlay == nullptr) return;
    // After a file has played out, a seek turns "finished" into "paused", and the play button then
    // resumes from the new place and not from 0.
    m_bEnded = false;
    FRAMIX_SetPlayTime(m_hPlay, std::clamp(nSeconds, 0, m_nDurationSeconds));
    ShowPosition();
}

void CRecPlayerWindow::SetSound(bool on) {
    m_bSound = on;
    if (m_hPlay != nullptr) {
        if (on)
            FRAMIX_PlaySound(m_hPlay);
        else
            FRAMIX_StopSound(m_hPlay);
    }
    ApplyTexts();
}

int CRecPlayerWindow::PositionSeconds() const {
    int nSeconds = 0;
    if (m_hPlay == nullptr || FRAMIX_GetPlayTime(m_hPlay, &nSeconds) != 0) return 0;
    return nSeconds;
}

QString CRecPlayerWindow::StatusText() const {
    if (m_hPlay == nullptr) return m_strError;
    if (m_bEnded) return CLanguage::Text(kTextPlayingFinished);
    return CLanguage::Text(m_bPlaying ? kTextPlaying : kTextPaused);
}

void CRecPlayerWindow::OnFileEnd(void* pUser) {
    // The file thread: a flag and an argument-free post.
    auto* self = static_cast<CRecPlayerWindow*>(pUser);
    self->m_bEnded = true;
    // The slot is looked up by its name at run time, so OnEnded must stay invokable and a rename
    // must change this string too. The widgets are not touched here, since they belong to the UI
    // thread.
    QMetaObject::invokeMethod(self, "OnEnded", Qt::QueuedConnection);
}

void CRecPlayerWindow::OnEnded() {
    // The queued call can arrive after a seek, a restart or a new Open has cleared the flag; it is
    // out of date then.
    if (!m_bEnded) return;
    m_bPlaying = false;
    ShowPosition();
    ApplyTexts();
}

void CRecPlayerWindow::ApplyTexts() {
    const QString name = QFileInfo(m_path).fileName();
    setWindowTitle(name.isEmpty() ? CLanguage::Text(kTextTitle) : CLanguage::Text(kTextTitle) + " - " + name);
    m_pOpen->setText(CLanguage::Text(kTextOpen));
    m_pPlay->setText(CLanguage::Text(m_bPlaying ? kTextPlayerPause : kTextPlayerPlay));
    m_pPlay->setEnabled(m_hPlay != nullptr);
    m_pSound->setText(CLanguage::Text(m_bSound ? kTextPlayerSoundOff : kTextPlayerSoundOn));
    m_pPosition->setEnabled(m_hPlay != nullptr);
    ShowPosition();
}

void CRecPlayerWindow::ShowPosition() {
    const int nPosition = PositionSeconds();
    // While the user holds the slider, the timer must not move it away; the time label still
    // follows the playback.
    if (!m_pPosition->isSliderDown()) m_pPosition->setValue(nPosition);
    m_pTime->setText(model::FormatSecondsOfDay(nPosition) + " / " + model::FormatSecondsOfDay(m_nDurationSeconds));
    m_pStatus->setText(StatusText());
}

void CRecPlayerWindow::ChooseFile() {
    const QString path = QFileDialog::getOpenFileName(this, CLanguage::Text(kTextOpen), QFileInfo(m_path).path(),
                                                      CLanguage::Text(kTextRecordFiles) + " (*.kvid *.mdvx);;* (*)");
    if (!path.isEmpty()) Open(path);
}

// At 720 x 640 the video gets 576 rows and the slider sits at y 582. The buttons are at y 608 and
// x 8, 104 and 200, the time at 304, and the status at 462 with a width of 250, which leaves 8
// pixels at the right. The max calls keep sizes from going negative in a tiny window.
void CRecPlayerWindow::resizeEvent(QResizeEvent*) {
    const int w = width();
    const int h = height();
    m_pVideo->setGeometry(0, 0, w, std::max(0, h - kBarHeight));
    const int top = std::max(0, h - kBarHeight) + 6;
    m_pPosition->setGeometry(8, top, std::max(0, w - 16), 20);
    int x = 8;
    for (QPushButton* button : {m_pOpen, m_pPlay, m_pSound}) {
        button->setGeometry(x, top + 26, 90, 28);
        x += 96;
    }
    m_pTime->setGeometry(x + 8, top + 26, 150, 28);
    m_pStatus->setGeometry(x + 166, top + 26, std::max(0, w - x - 174), 28);
}

void CRecPlayerWindow::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_nTimer) ShowPosition();
}
