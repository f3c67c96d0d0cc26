/*
 * Attaches a player to a shared stream as one of its views, and carries status text, sound, colour
 * and snapshot requests to that stream's decoder. Open subscribes, attaches the view and applies
 * the settings; from then on pictures arrive through DisplayCallback and OnDraw, until
 * CloseDecoder detaches the view and unsubscribes. The view stream pointer tells whether the
 * player is open, and WithDecoder does nothing while it is null. The vehicle, channel and stream
 * type stored at opening form the key for leaving the stream. Calls into the stream registry are
 * made with the player lock released.
 */
#include "video/player/PVPlay.h"

#include <QMenu>

#include <memory>

#include "devtree/DevTreeMessages.h"
#include "foundation/AutoLock.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "model/UserPrivilegeManger.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/CodePage.h"
#include "platform/Surface.h"
#include "platform/Sync.h"
#include "platform/WindowHooks.h"
#include "platform/ui/VideoSurface.h"
#include "services/MenuManager.h"
#include "video/VideoMessages.h"
#include "video/VideoServices.h"
#include "video/stream/VideoDataRecv.h"

namespace {
constexpr int kStatusTextPixels = 16;
constexpr int kOsdLineX = 10;
constexpr int kOsdLineY[4] = {40, 55, 70, 85};

// The width the surface gives a line of text: half the height for each single-byte character, the full height
// for wider ones (the surface has no measuring call, and the status texts are short).
int EstimateTextWidth(const QString& text, int nPixelHeight) {
    int width = 0;
    // At height 16, four ASCII letters count 4 * 8 = 32 pixels, and two Chinese characters also 2
    // * 16 = 32.
    for (QChar c : text) width += c.unicode() < 0x80 ? nPixelHeight / 2 : nPixelHeight;
    return width;
}

std::string ToAnsi(const QString& text) {
    return platform::Utf16ToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), text.size()));
}
}  // namespace

// The constructing thread is taken as the UI thread; ChangeCellText compares against it to choose
// between writing directly and posting.
CPVPlay::CPVPlay() : m_nUiThreadId(GetCurrentThreadId()) {}

CPVPlay::~CPVPlay() = default;

void CPVPlay::SetOwnerCell(IPVPlayerCell* pCell) {
    m_pCell = pCell;
    m_hCellWindow = pCell != nullptr ? pCell->GetCellWindow() : nullptr;
    m_hVideoWindow = pCell != nullptr ? pCell->GetVideoWindow() : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Open and close

int CPVPlay::Open(int nVehicleId, int nChannel, int nStreamType) {
    // An open player returns here without looking at the arguments, so moving to another stream
    // needs CloseDecoder first.
    if (IsDecoderOpen()) return 1;
    // Reset before the status text is set: SetStatusText reads this flag, and with a picture still
    // marked as shown it would clear the surface text instead of writing the new one.
    m_nPictureShown = 0;
    SetStatusText(CLanguage::Text(16001));
    // The stream's decoder is the stream's own: the subscription comes first, then the view of it.
    {
        CAutoLock lock(&m_playerLock);
        m_nOpenVehicle = nVehicleId;
        m_nOpenChannel = nChannel;
        m_nStreamType = nStreamType;
    }
    g_VideoDataRecv.Subscribe(nVehicleId, nChannel, nStreamType, this);
    OpenDecoder(nStreamType, nVehicleId);
    // These settings reach the decoder through WithDecoder, so they must follow OpenDecoder. If no
    // view was attached they do nothing and Open still returns 1; IsDecoderOpen tells the
    // difference.
    ApplyStreamMode();
    ApplyDelay();
    if (IsSoundOn()) {
        WithDecoder([](DecoderHandle* h) { GetVideoServices().framixPlaySound(h); });
        AskStreamAudio();
    }
    return 1;
}

void CPVPlay::OpenDecoder(int nStreamType, int nVehicleId) {
    {
        CAutoLock lock(&m_playerLock);
        if (m_pViewStream != nullptr) return;
        CPVDataRecv* stream = GetStream();
        if (stream == nullptr) return;
        // The window is remembered because closing names the view to the registry by it.
        m_viewWindow = GetVideoWindow();
        // Black until this stream's first picture: never the last picture of what the cell showed before.
        platform::ui::ClearVideoSurface(m_viewWindow);
        stream->AttachView(m_viewWindow, this, &CPVPlay::DisplayCallback, nStreamType);
        m_pViewStream = stream;
        m_nStreamType = nStreamType;
    }
    ShowOSD(nVehicleId);
}

// The key and window are copied and the pointer cleared under one lock, so of two closing threads
// only one gets past the null test and detaches the view; the other gets false.
bool CPVPlay::CloseDecoderHandle() {
    HWND window = nullptr;
    int vehicle = 0, channel = 0;
    {
        CAutoLock lock(&m_playerLock);
        if (m_pViewStream == nullptr) return false;
        // The decoder's sound is this view's: it ends with the view, though other cells still show the stream (a
        // player that opens again with its sound on switches it on again).
        if (m_nSoundOn.load() != 0)
            m_pViewStream->WithDecoder([](DecoderHandle* h) {
                if (h != nullptr) GetVideoServices().framixStopSound(h);
            });
        window = m_viewWindow;
        vehicle = m_nOpenVehicle;
        channel = m_nOpenChannel;
        m_pViewStream = nullptr;
        m_viewWindow = nullptr;
    }
    // Found again in the registry (after the player lock, as the lock order wants): a stream already cleared
    // at exit has no decoder left to leave. Once the view is removed no picture is drawn for this player any
    // more; the last view closes the decoder.
    g_VideoDataRecv.DetachView(vehicle, channel, GetStreamType(), window);
    return true;
}

void CPVPlay::CloseDecoder() {
    // Only the call that left the view goes on to unsubscribe, so a repeated close does not
    // unsubscribe twice.
    if (!CloseDecoderHandle()) return;
    // The player lock is released before the registry is entered (lock order).
    g_VideoDataRecv.Unsubscribe(m_nOpenVehicle, m_nOpenChannel, GetStreamType(), this);
}

bool CPVPlay::IsDecoderOpen() const {
    CAutoLock lock(&m_playerLock);
    return m_pViewStream != nullptr;
}

bool CPVPlay::IsWaitingForKeyFrame() const {
    CAutoLock lock(&m_playerLock);
    return m_pViewStream != nullptr && m_pViewStream->IsWaitingForKeyFrame();
}

void CPVPlay::ApplyStreamMode() {
    // Setting 0 gives mode 2 and any other value mode 3, the same two modes SetFluent picks by its
    // flag.
    WithDecoder(
        [](DecoderHandle* h) { GetVideoServices().setStreamMode(h, g_ConfigLumivoINI.GetViewMode() == 0 ? 2 : 3); });
}

void CPVPlay::SetStreamMode(int) {
    ApplyStreamMode();
}

void CPVPlay::SetFluent(int nFlag) {
    WithDecoder([&](DecoderHandle* h) { GetVideoServices().setStreamMode(h, nFlag != 0 ? 3 : 2); });
}

void CPVPlay::ApplyDelay() {
    WithDecoder([](DecoderHandle* h) {
        // The settings are multiplied by 1000 for the decoder: a minimum of 2 is passed as 2000.
        GetVideoServices().setDelayTime(h, g_ConfigLumivoINI.GetDelayMinSec() * 1000,
                                        g_ConfigLumivoINI.GetDelayMaxSec() * 1000);
    });
}

// ---------------------------------------------------------------------------------------------------------------
// The stream's messages (media library thread)

void CPVPlay::OnStreamMessage(int nCode) {
    if (nCode == 0) {
        SetStatusText(QString());
        PostStreamState();
    } else if (nCode == -2 || nCode == -9) {
        PostToCell(WM_PV_PLAYER_MSG, reinterpret_cast<WPARAM>(this), static_cast<LPARAM>(nCode));
    } else if (nCode >= -11 && nCode <= -1) {
        // Passing states of the connection: the status text stays.
    } else {
        SetStatusText(QString());
    }
}

void CPVPlay::PostToCell(UINT nMessage, WPARAM wParam, LPARAM lParam) const {
    if (m_hCellWindow != nullptr) PostMessage(m_hCellWindow, nMessage, wParam, lParam);
}

void CPVPlay::PostStreamState() const {
    const VideoServices& s = GetVideoServices();
    // The pane hook is optional; without it, or without a pane, the state is not posted.
    HWND pane = s.devTreePane ? s.devTreePane() : nullptr;
    if (pane != nullptr) PostMessage(pane, WM_STREAM_STATE, static_cast<WPARAM>(GetSourceVehicle()), 0);
}

void CPVPlay::ChangeCellText(PVCellTextKind kind, const QString& text) const {
    if (m_pCell == nullptr) return;
    if (GetCurrentThreadId() == m_nUiThreadId) {
        ApplyCellText(*m_pCell, kind, text);
        return;
    }
    if (m_hCellWindow == nullptr) return;
    auto change = std::make_unique<PVCellText>(PVCellText{kind, text});
    // The message carries only the pointer, so after a successful post the text belongs to whoever
    // handles the message and must be deleted there. If the post fails, the unique_ptr still owns
    // the text and frees it.
    if (PostMessage(m_hCellWindow, WM_PV_CELL_TEXT, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(change.get())))
        change.release();
}

// ---------------------------------------------------------------------------------------------------------------
// Texts

void CPVPlay::SetStatusText(const QString& text) {
    if (!IsPictureShown()) {
        ChangeCellText(PVCellTextKind::Surface, text);
    } else {
        // The decoder's pictures cover the surface now.
        ChangeCellText(PVCellTextKind::ClearSurface, QString());
    }
    // Taken only after the cell has been told, so no other call into the cell is made while the
    // text lock is held.
    CAutoLock lock(&m_textLock);
    m_statusText = text;
    // Converted once per change, so the decoder's thread need not convert the text for every
    // picture.
    m_statusTextAnsi = ToAnsi(text);
}

QString CPVPlay::GetStatusText() const {
    CAutoLock lock(&m_textLock);
    return m_statusText;
}

void CPVPlay::SetTitleText(const QString& text) {
    ChangeCellText(PVCellTextKind::Title, QStringLiteral(" %1 ").arg(text));
}

QString CPVPlay::MakeSourceTitle(int nVehicleId, int nChannel, const QString* pPrefix) {
    if (nVehicleId == -1) return {};
    const std::shared_ptr<CVehicleBase> vehicle = g_VehicleBaseMgr.FindVehicleById(nVehicleId);
    if (!vehicle) return {};
    const QString channelName = vehicle->GetChannelName(nChannel);
    // With a prefix the title is built even when the channel name is empty; without one, an empty
    // channel name gives an empty title.
    if (pPrefix != nullptr)
        return QStringLiteral(" %1 - %2 - %3").arg(*pPrefix, vehicle->GetDisplayName(), channelName);
    if (channelName.isEmpty()) return {};
    return QStringLiteral("%1 - %2").arg(vehicle->GetDisplayName(), channelName);
}

void CPVPlay::SetSourceTitle(int nVehicleId, int nChannel, const QString* pPrefix) {
    ChangeCellText(PVCellTextKind::Title, MakeSourceTitle(nVehicleId, nChannel, pPrefix));
}

void CPVPlay::UpdateTitle() {
    SetSourceTitle(GetSourceVehicle(), GetSourceChannel(), nullptr);
}

HWND CPVPlay::GetVideoWindow() const {
    return m_hVideoWindow;
}

// ---------------------------------------------------------------------------------------------------------------
// Drawing (decoder thread)

void CPVPlay::DisplayCallback(HDC hDC, int nPicWidth, int nPicHeight, int nDrawWidth, int nDrawHeight, int nStampLow,
                              int nStampHigh, void* pUser) {
    // The user pointer is the player handed to AttachView, so the player must stay alive until its
    // view is detached.
    if (pUser != nullptr)
        static_cast<CPVPlay*>(pUser)->OnDraw(hDC, nPicWidth, nPicHeight, nDrawWidth, nDrawHeight, nStampLow,
                                             nStampHigh);
}

void CPVPlay::OnDraw(HDC hDC, int nWidth, int nHeight, int nDrawWidth, int nDrawHeight, int, int) {
    // From the first picture on, SetStatusText clears the surface text, and the status is drawn
    // into the pictures below instead.
    m_nPictureShown = 1;
    m_nPicWidth = nWidth;
    m_nPicHeight = nHeight;
    // The context draws in the drawing size (the window's, or the picture's when it is not given).
    const int width = nDrawWidth > 0 ? nDrawWidth : nWidth;
    const int height = nDrawHeight > 0 ? nDrawHeight : nHeight;
    CAutoLock lock(&m_textLock);
    if (m_statusText.isEmpty() || hDC == nullptr) return;
    // Centres the text by its estimated width: ten ASCII letters in a 352 by 288 drawing give x =
    // (352 - 80) / 2 = 136 and y = (288 - 16) / 2 = 136. A text wider than the drawing gives a
    // negative x and starts left of the edge.
    const int x = (width - EstimateTextWidth(m_statusText, kStatusTextPixels)) / 2;
    const int y = (height - kStatusTextPixels) / 2;
    SurfaceDrawText(hDC, x, y, m_statusTextAnsi.c_str(), kStatusTextColour, kStatusTextPixels);
}

void CPVPlay::ShowOSD(int nVehicleId) {
    if (g_ConfigLumivoINI.GetOsd() == 0) return;
    if (!IsDecoderOpen()) return;
    const std::shared_ptr<CVehicleBase> vehicle = g_VehicleBaseMgr.FindVehicleById(nVehicleId);
    if (!vehicle) return;
    const QString lines[4] = {vehicle->GetDeviceText(), vehicle->GetDisplayName(), vehicle->GetTextA(),
                              vehicle->GetTextB()};
    const int colour = g_ConfigLumivoINI.GetOsdColor();
    // The lines are set on the stream's shared decoder, not on this player's view alone.
    WithDecoder([&](DecoderHandle* h) {
        for (int line = 0; line < 4; ++line) {
            const std::string text = ToAnsi(lines[line]);
            GetVideoServices().showOSDText(h, line, text.c_str(), kOsdLineX, kOsdLineY[line], 0, colour);
        }
    });
}

// ---------------------------------------------------------------------------------------------------------------
// Sound, colour, snapshots, menu

void CPVPlay::PlaySound(int) {
    int on = 0;
    {
        // The flag and the decoder's sound change under one lock, so two toggles cannot interleave
        // and leave them disagreeing. WithDecoder takes the same lock again inside, so it has to
        // be recursive.
        CAutoLock lock(&m_playerLock);
        on = m_nSoundOn.load() == 0 ? 1 : 0;
        m_nSoundOn = on;
        WithDecoder([&](DecoderHandle* h) {
            if (on != 0) {
                GetVideoServices().framixPlaySound(h);
            } else {
                GetVideoServices().framixStopSound(h);
            }
        });
    }
    // Done after the block, because the request enters the registry and the player lock must be
    // free by then.
    if (on != 0) AskStreamAudio();
}

void CPVPlay::AskStreamAudio() {
    int vehicle = 0, channel = 0;
    {
        // The key is copied together with the open test, so it belongs to the stream that was
        // attached at that moment.
        CAutoLock lock(&m_playerLock);
        if (m_pViewStream == nullptr) return;
        vehicle = m_nOpenVehicle;
        channel = m_nOpenChannel;
    }
    // Through the registry, after the player lock (lock order).
    g_VideoDataRecv.PlaySound(vehicle, channel, GetStreamType());
}

void CPVPlay::StopSound() {
    CAutoLock lock(&m_playerLock);
    // Sets the flag instead of inverting it, so repeated calls leave the sound off, unlike
    // PlaySound.
    m_nSoundOn = 0;
    WithDecoder([](DecoderHandle* h) { GetVideoServices().framixStopSound(h); });
}

void CPVPlay::SetVolume(int nVolume) {
    WithDecoder([&](DecoderHandle* h) { GetVideoServices().setVolume(h, nVolume); });
}

void CPVPlay::SetColor(int nBrightness, int nContrast, int nSaturation, int nHue, int nReserved) {
    WithDecoder([&](DecoderHandle* h) {
        GetVideoServices().setColorParams(h, nBrightness, nContrast, nSaturation, nHue, nReserved);
    });
}

void CPVPlay::GetColor(int* pBrightness, int* pContrast, int* pSaturation, int* pHue) {
    // Without an open decoder the four outputs are left untouched, so callers should set them
    // beforehand.
    WithDecoder(
        [&](DecoderHandle* h) { GetVideoServices().getColorParams(h, pBrightness, pContrast, pSaturation, pHue); });
}

int CPVPlay::Capture(const QString& path, bool bJpeg) {
    const std::string ansi = ToAnsi(path);
    // A path that is not empty but converts to an empty string is passed as null, which keeps it
    // apart from a path that was empty to begin with.
    const char* file = path.isEmpty() || !ansi.empty() ? ansi.c_str() : nullptr;
    // The capture calls report success as 0, so starting at 1 makes a player without a decoder
    // count as failed. The return line turns this round: 0 becomes 1, anything else 0.
    int result = 1;
    WithDecoder([&](DecoderHandle* h) {
        const VideoServices& s = GetVideoServices();
        result = bJpeg ? s.captureJPEG(h, file) : s.captureBMP(h, file);
    });
    return result == 0 ? 1 : 0;
}

void CPVPlay::AddSoundItem(QMenu* pMenu, int* pPosition) {
    if (pMenu == nullptr || pPosition == nullptr) return;
    if (!g_UserPrivilegeManger.HasPrivilege(622)) return;
    // The item offers the opposite of the present state: 32819 while the sound is off, 32870 while
    // it is on.
    if (!IsSoundOn()) {
        CMenuManager::InsertItem(pMenu, *pPosition, 32819, CLanguage::Text(16011));
    } else {
        CMenuManager::InsertItem(pMenu, *pPosition, 32870, CLanguage::Text(16012));
    }
}
