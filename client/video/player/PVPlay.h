#pragma once

// The base of the preview players: shows one shared live stream (CVideoDataRecv) on the video surface of the
// cell that owns it, as a view of the stream's one decoder (a framix play handle that the stream owns, so a
// stream shown in several cells is decoded once), draws its status text into every picture, writes the
// vehicle's on-screen lines, switches sound and colour and tells the cell (WM_PV_PLAYER_MSG) and the device
// tree (WM_STREAM_STATE) what happens to its stream. CPVRealPlay is the live player, CPVPolling the one that
// cycles through a polling group.
//
// Threads: the UI thread opens, closes and commands; a polling thread opens and closes too; the media
// library's thread brings messages (the stream feeds its decoder itself); the decoder's thread calls OnDraw,
// which takes the text lock only. Texts for the cell set off the UI thread are posted to it, never written to
// the widget.
// Lock order: player lock, then the stream's decoder lock; the text lock is a leaf. Closing takes the player
// lock to leave the decoder only and unsubscribes after releasing it.

#include <QString>

#include <atomic>
#include <string>

#include "foundation/AutoLock.h"
#include "foundation/MutexLock.h"
#include "framix/framix.h"
#include "platform/WinTypes.h"
#include "video/player/PVPlayerCell.h"
#include "video/stream/PVDataProc.h"
#include "video/stream/PVDataRecv.h"

class QMenu;

// Decoder stream buffers: sub streams take 1.5 MiB, main streams 6 MiB.
constexpr int kSubStreamBufferBytes = 0x180000;
constexpr int kMainStreamBufferBytes = 0x600000;
// Colour of the status text drawn into pictures (COLORREF: green).
constexpr COLORREF kStatusTextColour = 0x00FF00;

class CPVPlay : public CPVDataProc {
public:
    // Made on the UI thread with the cell; the cell is set right after (SetOwnerCell).
    CPVPlay();
    ~CPVPlay() override;

    // UI thread: the cell's windows are taken here, so the stream and polling threads never ask the cell.
    void SetOwnerCell(IPVPlayerCell* pCell);
    IPVPlayerCell* GetOwnerCell() const { return m_pCell; }

    // ---- virtual operations (slots of the player interface)
    void OnStreamMessage(int nCode) override;
    virtual int Stop() { return 1; }
    // Inverts the sound-on flag and switches sound accordingly (callers call it while sound is off); switched
    // on, the stream shown is asked for its audio, as is each stream opened while the sound is on (the server
    // sends a live stream's audio only once asked). The volume is not used.
    virtual void PlaySound(int nVolume);
    virtual void StopSound();
    virtual void SetVolume(int nVolume);
    virtual void BuildMenu(QMenu* pMenu, int* pPosition) { (void)pMenu, (void)pPosition; }
    virtual int GetSource(int* pVehicleId, int* pChannel) {
        (void)pVehicleId, (void)pChannel;
        return 0;
    }
    // After each picture on the decoder's thread: draws the status text in the middle.
    virtual void OnDraw(HDC hDC, int nWidth, int nHeight, int nDrawWidth, int nDrawHeight, int nStampLow,
                        int nStampHigh);
    virtual int PlayPause() { return 0; }
    virtual int FastForward() { return 0; }
    virtual int Slow() { return 0; }
    virtual int StepFrame() { return 0; }
    virtual int AllowsCloseItem(int nIndex) {
        (void)nIndex;
        return 0;
    }
    // 1 when the picture was saved.
    virtual int CaptureBMP(const QString& path) {
        (void)path;
        return 0;
    }
    virtual void SetColor(int nBrightness, int nContrast, int nSaturation, int nHue, int nReserved);
    virtual void GetColor(int* pBrightness, int* pContrast, int* pSaturation, int* pHue);
    virtual void ShowOSD(int nVehicleId);

    // ---- open and close
    // Opens decoder and subscription; 1 (also when already open).
    int Open(int nVehicleId, int nChannel, int nStreamType);
    // Closes decoder and subscription (the stored stream type).
    void CloseDecoder();
    void OpenDecoder(int nStreamType, int nVehicleId);
    void ApplyStreamMode();
    void ApplyDelay();
    // Applies the VIEWMODE stream mode (the value is not used).
    void SetStreamMode(int nValue);
    // Mode 3 (fluent) for a non-zero flag, else 2, without touching the setting.
    void SetFluent(int nFlag);

    // ---- texts
    // Kept as the status text drawn into pictures; before the first picture also put on the surface.
    void SetStatusText(const QString& text);
    QString GetStatusText() const;
    // The cell title " %s " of the text.
    void SetTitleText(const QString& text);
    // The cell title of the source: "%s - %s" of vehicle and channel name, or " %s - %s - %s" after a prefix.
    void SetSourceTitle(int nVehicleId, int nChannel, const QString* pPrefix);
    void UpdateTitle();
    // Builds the title SetSourceTitle gives (empty for an unknown vehicle).
    static QString MakeSourceTitle(int nVehicleId, int nChannel, const QString* pPrefix);

    void AddSoundItem(QMenu* pMenu, int* pPosition);
    HWND GetVideoWindow() const;

    static void DisplayCallback(HDC hDC, int nPicWidth, int nPicHeight, int nDrawWidth, int nDrawHeight, int nStampLow,
                                int nStampHigh, void* pUser);

    // ---- state
    bool IsDecoderOpen() const;
    bool IsSoundOn() const { return m_nSoundOn.load() != 0; }
    bool IsPictureShown() const { return m_nPictureShown.load() != 0; }
    bool IsWaitingForKeyFrame() const;
    int GetSourceVehicle() const { return m_nSrcVehicleId.load(); }
    int GetSourceChannel() const { return m_nSrcChannel.load(); }
    int GetStreamType() const { return m_nStreamType.load(); }
    int GetPictureWidth() const { return m_nPicWidth.load(); }
    int GetPictureHeight() const { return m_nPicHeight.load(); }

protected:
    // Runs fn(decoder) under the player lock when the player views a stream with an open decoder.
    template <class Fn>
    void WithDecoder(Fn fn) const;
    // Leaves the stream's decoder under the player lock; true when the player was a view of it.
    bool CloseDecoderHandle();
    // Posts the message to the cell window (nothing without a cell).
    void PostToCell(UINT nMessage, WPARAM wParam, LPARAM lParam) const;
    // Sends a text change to the cell: at once on the UI thread, posted from any other.
    void ChangeCellText(PVCellTextKind kind, const QString& text) const;
    // Posts WM_STREAM_STATE (source vehicle, 0) to the device tree pane.
    void PostStreamState() const;
    void SetSource(int nVehicleId, int nChannel) {
        m_nSrcVehicleId = nVehicleId;
        m_nSrcChannel = nChannel;
    }
    // Saves the picture through the capture call (BMP or JPEG) under the player lock; 1 on success.
    int Capture(const QString& path, bool bJpeg);

    IPVPlayerCell* m_pCell = nullptr;
    HWND m_hCellWindow = nullptr;  // the cell's window and video surface, set with the cell
    HWND m_hVideoWindow = nullptr;
    std::atomic<int> m_nSoundOn{0};

    mutable CMutexLock m_playerLock;  // guards m_pViewStream, m_viewWindow and every decoder call
    CPVDataRecv* m_pViewStream = nullptr;
    HWND m_viewWindow = nullptr;
    // The key subscribed at the last open, which closing leaves (the source may have moved on since).
    int m_nOpenVehicle = 0;
    int m_nOpenChannel = 0;

    std::atomic<int> m_nPictureShown{0};
    std::atomic<int> m_nPicWidth{0};
    std::atomic<int> m_nPicHeight{0};

    mutable CMutexLock m_textLock;  // guards the status text (the decoder's thread draws it)
    QString m_statusText;
    std::string m_statusTextAnsi;  // the same, as the surface draws it

    std::atomic<int> m_nSrcVehicleId{0};
    std::atomic<int> m_nSrcChannel{0};
    std::atomic<int> m_nStreamType{1};

private:
    // Asks the stream shown for its audio; nothing when the player shows none.
    void AskStreamAudio();

    DWORD m_nUiThreadId = 0;  // the thread that made the player
};

template <class Fn>
void CPVPlay::WithDecoder(Fn fn) const {
    CAutoLock lock(&m_playerLock);
    if (m_pViewStream == nullptr) return;
    m_pViewStream->WithDecoder([&](DecoderHandle* hDecoder) {
        if (hDecoder != nullptr) fn(hDecoder);
    });
}
