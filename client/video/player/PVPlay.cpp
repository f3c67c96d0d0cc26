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
    for (QChar c : text) width += c.unicode() < 0x80 ? nPixelHeight / 2 : nPixelHeight;
    return width;
}

std::string ToAnsi(const QString& text) {
    return platform::Utf16ToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), text.size()));
}
}  // namespace

CPVPlay::CPVPlay() : m_nUiThreadId(GetCurrentThreadId()) {}

CPVPlay::~CPVPlay() = default;

// ---------------------------------------------------------------------------------------------------------------
// Open and close

int CPVPlay::Open(int nVehicleId, int nChannel, int nStreamType) {
    if (IsDecoderOpen()) return 1;
    m_nPictureShown = 0;
    OpenDecoder(nStreamType, nVehicleId);
    SetStatusText(CLanguage::Text(16001));
    g_VideoDataRecv.Subscribe(nVehicleId, nChannel, nStreamType, this);
    ApplyStreamMode();
    ApplyDelay();
    if (IsSoundOn()) {
        CAutoLock lock(&m_playerLock);
        if (m_hDecoder != nullptr) GetVideoServices().framixPlaySound(m_hDecoder);
    }
    return 1;
}

void CPVPlay::OpenDecoder(int nStreamType, int nVehicleId) {
    const VideoServices& s = GetVideoServices();
    {
        CAutoLock lock(&m_playerLock);
        if (m_hDecoder != nullptr) return;
        DecoderHandle* handle = nullptr;
        s.openPlayHandle(s.getDecHandle(0), &handle);
        m_hDecoder = handle;
        if (handle != nullptr) {
            s.openStream(handle, 0, 0, nStreamType == 1 ? kSubStreamBufferBytes : kMainStreamBufferBytes,
                         g_ConfigLumivoINI.GetDDrawRGB16());
            s.setPlayWnd(handle, GetVideoWindow());
            s.setDisplayCallBack(handle, this, &CPVPlay::DisplayCallback);
        }
        m_nStreamType = nStreamType;
    }
    ShowOSD(nVehicleId);
    CAutoLock lock(&m_playerLock);
    m_nKeyFrameWait = 1;
    ClearHeaderDelivered();
}

bool CPVPlay::CloseDecoderHandle() {
    CAutoLock lock(&m_playerLock);
    if (m_hDecoder == nullptr) return false;
    const VideoServices& s = GetVideoServices();
    // Once the callback is cleared no picture is drawn for this player any more.
    s.setDisplayCallBack(m_hDecoder, nullptr, nullptr);
    s.closePlayHandle(m_hDecoder);
    m_hDecoder = nullptr;
    return true;
}

void CPVPlay::CloseDecoder() {
    if (!CloseDecoderHandle()) return;
    // The player lock is released before the registry is entered (lock order).
    g_VideoDataRecv.Unsubscribe(GetSourceVehicle(), GetSourceChannel(), GetStreamType(), this);
}

bool CPVPlay::IsDecoderOpen() const {
    CAutoLock lock(&m_playerLock);
    return m_hDecoder != nullptr;
}

bool CPVPlay::IsWaitingForKeyFrame() const {
    CAutoLock lock(&m_playerLock);
    return m_nKeyFrameWait != 0;
}

void CPVPlay::ApplyStreamMode() {
    CAutoLock lock(&m_playerLock);
    if (m_hDecoder != nullptr)
        GetVideoServices().setStreamMode(m_hDecoder, g_ConfigLumivoINI.GetViewMode() == 0 ? 2 : 3);
}

void CPVPlay::SetStreamMode(int) {
    ApplyStreamMode();
}

void CPVPlay::SetFluent(int nFlag) {
    CAutoLock lock(&m_playerLock);
    if (m_hDecoder != nullptr) GetVideoServices().setStreamMode(m_hDecoder, nFlag != 0 ? 3 : 2);
}

void CPVPlay::ApplyDelay() {
    CAutoLock lock(&m_playerLock);
    if (m_hDecoder != nullptr)
        GetVideoServices().setDelayTime(m_hDecoder, g_ConfigLumivoINI.GetDelayMinSec() * 1000,
                                        g_ConfigLumivoINI.GetDelayMaxSec() * 1000);
}

// ---------------------------------------------------------------------------------------------------------------
// The stream's frames and messages (media library thread)

void CPVPlay::OnStreamData(const BYTE* pData, int nLength, int nFrameType, int nStampLow, int nStampHigh) {
    CAutoLock lock(&m_playerLock);
    if (m_hDecoder == nullptr) return;
    const VideoServices& s = GetVideoServices();
    HandOverHeader([&](const BYTE* pHeader, int nHeaderLength) {
        s.inputFrameData(m_hDecoder, pHeader, nHeaderLength, kFrameTypeHeader, 0, 0);
    });
    if (m_nKeyFrameWait != 0) {
        if (DropWhileWaiting(nFrameType)) return;
        if (nFrameType == kFrameTypeKeyFrame) m_nKeyFrameWait = 0;
    }
    int mapped = 0;
    s.getFrmType(s.getDecHandle(0), nFrameType, &mapped);
    if (s.inputFrameData(m_hDecoder, pData, nLength, mapped, nStampLow, nStampHigh) == -7) {
        // The stream buffer is full: start again at the next key frame, which bounds the backlog.
        s.resetStream(m_hDecoder);
        m_nKeyFrameWait = 1;
    }
}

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
    if (m_pCell == nullptr) return;
    HWND cell = m_pCell->GetCellWindow();
    if (cell != nullptr) PostMessage(cell, nMessage, wParam, lParam);
}

void CPVPlay::PostStreamState() const {
    const VideoServices& s = GetVideoServices();
    HWND pane = s.devTreePane ? s.devTreePane() : nullptr;
    if (pane != nullptr) PostMessage(pane, WM_STREAM_STATE, static_cast<WPARAM>(GetSourceVehicle()), 0);
}

void CPVPlay::ChangeCellText(PVCellTextKind kind, const QString& text) const {
    if (m_pCell == nullptr) return;
    if (GetCurrentThreadId() == m_nUiThreadId) {
        ApplyCellText(*m_pCell, kind, text);
        return;
    }
    HWND cell = m_pCell->GetCellWindow();
    if (cell == nullptr) return;
    auto change = std::make_unique<PVCellText>(PVCellText{kind, text});
    if (PostMessage(cell, WM_PV_CELL_TEXT, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(change.get())))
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
    CAutoLock lock(&m_textLock);
    m_statusText = text;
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
    return m_pCell != nullptr ? m_pCell->GetVideoWindow() : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Drawing (decoder thread)

void CPVPlay::DisplayCallback(HDC hDC, int nPicWidth, int nPicHeight, int nDrawWidth, int nDrawHeight, int nStampLow,
                              int nStampHigh, void* pUser) {
    if (pUser != nullptr)
        static_cast<CPVPlay*>(pUser)->OnDraw(hDC, nPicWidth, nPicHeight, nDrawWidth, nDrawHeight, nStampLow,
                                             nStampHigh);
}

void CPVPlay::OnDraw(HDC hDC, int nWidth, int nHeight, int nDrawWidth, int nDrawHeight, int, int) {
    m_nPictureShown = 1;
    m_nPicWidth = nWidth;
    m_nPicHeight = nHeight;
    // The context draws in the drawing size (the window's, or the picture's when it is not given).
    const int width = nDrawWidth > 0 ? nDrawWidth : nWidth;
    const int height = nDrawHeight > 0 ? nDrawHeight : nHeight;
    CAutoLock lock(&m_textLock);
    if (m_statusText.isEmpty() || hDC == nullptr) return;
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
    CAutoLock lock(&m_playerLock);
    if (m_hDecoder == nullptr) return;
    for (int line = 0; line < 4; ++line) {
        const std::string text = ToAnsi(lines[line]);
        GetVideoServices().showOSDText(m_hDecoder, line, text.c_str(), kOsdLineX, kOsdLineY[line], 0, colour);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Sound, colour, snapshots, menu

void CPVPlay::PlaySound(int) {
    CAutoLock lock(&m_playerLock);
    const int on = m_nSoundOn.load() == 0 ? 1 : 0;
    m_nSoundOn = on;
    if (m_hDecoder == nullptr) return;
    if (on != 0) {
        GetVideoServices().framixPlaySound(m_hDecoder);
    } else {
        GetVideoServices().framixStopSound(m_hDecoder);
    }
}

void CPVPlay::StopSound() {
    CAutoLock lock(&m_playerLock);
    m_nSoundOn = 0;
    if (m_hDecoder != nullptr) GetVideoServices().framixStopSound(m_hDecoder);
}

void CPVPlay::SetVolume(int nVolume) {
    CAutoLock lock(&m_playerLock);
    if (m_hDecoder != nullptr) GetVideoServices().setVolume(m_hDecoder, nVolume);
}

void CPVPlay::SetColor(int nBrightness, int nContrast, int nSaturation, int nHue, int nReserved) {
    CAutoLock lock(&m_playerLock);
    if (m_hDecoder != nullptr)
        GetVideoServices().setColorParams(m_hDecoder, nBrightness, nContrast, nSaturation, nHue, nReserved);
}

void CPVPlay::GetColor(int* pBrightness, int* pContrast, int* pSaturation, int* pHue) {
    CAutoLock lock(&m_playerLock);
    if (m_hDecoder != nullptr) GetVideoServices().getColorParams(m_hDecoder, pBrightness, pContrast, pSaturation, pHue);
}

int CPVPlay::Capture(const QString& path, bool bJpeg) {
    const std::string ansi = ToAnsi(path);
    const char* file = path.isEmpty() || !ansi.empty() ? ansi.c_str() : nullptr;
    CAutoLock lock(&m_playerLock);
    const VideoServices& s = GetVideoServices();
    const int result = bJpeg ? s.captureJPEG(m_hDecoder, file) : s.captureBMP(m_hDecoder, file);
    return result == 0 ? 1 : 0;
}

void CPVPlay::AddSoundItem(QMenu* pMenu, int* pPosition) {
    if (pMenu == nullptr || pPosition == nullptr) return;
    if (!g_UserPrivilegeManger.HasPrivilege(622)) return;
    if (!IsSoundOn()) {
        CMenuManager::InsertItem(pMenu, *pPosition, 32819, CLanguage::Text(16011));
    } else {
        CMenuManager::InsertItem(pMenu, *pPosition, 32870, CLanguage::Text(16012));
    }
}
