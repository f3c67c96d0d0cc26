/*
 * Records one channel by feeding the frames of the shared stream into an ARCHIVRA handle and
 * reports the outcome to two panes by posted messages. Open creates the handle, prepares the event
 * texts and pane windows, then subscribes; from then on OnStreamData passes on header and frames,
 * while RecordMsgCallback brings the library's results back. m_recordLock guards the handle, which
 * Close sets to null before it unsubscribes.
 */
#include "video/record/PVDataRecord.h"

#include <memory>

#include "services/EventPool.h"
#include "archivra/archivra.h"
#include "common/ShellMessages.h"
#include "devtree/DevTreeMessages.h"
#include "foundation/Language.h"
#include "model/DevBase.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/WindowHooks.h"
#include "platform/ui/Window.h"
#include "services/LocalRecord.h"
#include "video/VideoHost.h"
#include "video/VideoServices.h"
#include "video/stream/VideoDataRecv.h"

namespace {

constexpr int kRecordOkText = 39751;
constexpr int kRecordFailedText = 39750;
constexpr size_t kFileNameUnits = 260;

}  // namespace

CPVDataRecord::~CPVDataRecord() {
    // The stream and the record library both hold a plain pointer to this object, so both must be
    // released before it goes.
    Close();
}

void CPVDataRecord::Open(int nVehicleId, int nChannel, int nMainStreamFlag, int nRecordKind) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(nVehicleId);
    const auto device = vehicle ? vehicle->GetMainDevice() : nullptr;
    if (!device) return;
    {
        CAutoLock guard(&m_recordLock);
        // An open recording keeps its ids, so that Close unsubscribes the same source that was
        // subscribed.
        if (m_hRecord != nullptr) return;
        const std::u16string idno = device->GetIdnoText().toStdU16String();
        ARCHIVRA_OpenRecHandle(idno.c_str(), device->GetId(), nChannel, nRecordKind, &m_hRecord);
        if (m_hRecord != nullptr) ARCHIVRA_SetRecMsgCB(m_hRecord, this, &CPVDataRecord::RecordMsgCallback);
    }
    m_nVehicleId = nVehicleId;
    m_nChannel = nChannel;
    m_nMainStreamFlag = nMainStreamFlag;
    m_nRecordKind = nRecordKind;
    const QString source = QStringLiteral("%1(%2):").arg(vehicle->GetDisplayName(), vehicle->GetChannelName(nChannel));
    // Both texts are built ahead, so OnRecordMessage needs no vehicle lookup: vehicle "Bus 7" with
    // channel "CH2" gives "Bus 7(CH2):" followed by the result text.
    m_strOkEvent = source + CLanguage::Text(kRecordOkText);
    m_strFailedEvent = source + CLanguage::Text(kRecordFailedText);
    const VideoServices& services = GetVideoServices();
    m_hDevTreePane = services.devTreePane ? services.devTreePane() : nullptr;
    if (services.eventPane) {
        m_hEventPane = services.eventPane();
    } else {
        const auto& eventPane = GetVideoHost().eventPaneWindow;
        QWidget* events = eventPane ? eventPane() : nullptr;
        m_hEventPane = events != nullptr ? platform::ui::HwndOf(events) : nullptr;
    }

    ClearHeaderDelivered();
    const int streamType = StreamTypeOfFlag(nMainStreamFlag);
    // Comes after the ids and pane windows are set, because OnStreamMessage uses them.
    g_VideoDataRecv.Subscribe(nVehicleId, nChannel, streamType, this);
    m_bSubscribed = true;
    // Audio reaches the recording only when the shared stream plays its sound.
    g_VideoDataRecv.PlaySound(nVehicleId, nChannel, streamType);
}

void CPVDataRecord::Close() {
    {
        CAutoLock guard(&m_recordLock);
        if (m_hRecord != nullptr) {
            // Cleared first: no record message arrives for a closed handle.
            ARCHIVRA_SetRecMsgCB(m_hRecord, nullptr, nullptr);
            ARCHIVRA_CloseRecHandle(m_hRecord);
            m_hRecord = nullptr;
        }
    }
    // Frames that still arrive before this find a null handle and are dropped. The flag makes a
    // second Close skip the unsubscribe.
    if (m_bSubscribed) {
        g_VideoDataRecv.Unsubscribe(m_nVehicleId, m_nChannel, StreamTypeOfFlag(m_nMainStreamFlag), this);
        m_bSubscribed = false;
    }
}

QString CPVDataRecord::GetFileName() {
    // Zeroed, so that without a handle the result is an empty string.
    char16_t name[kFileNameUnits] = {};
    CAutoLock guard(&m_recordLock);
    if (m_hRecord != nullptr) ARCHIVRA_GetFileName(m_hRecord, name);
    return QString::fromUtf16(name);
}

void CPVDataRecord::OnStreamData(const BYTE* pData, int nLength, int nFrameType, int nStampLow, int nStampHigh) {
    // The header lock is taken by the hand-over, the record lock inside it.
    HandOverHeader([&](const BYTE* pHeader, int nHeaderLength) {
        // This guard ends with the lambda, before the one below is taken; the header thus goes in
        // ahead of the frame, with both stamps 0.
        CAutoLock guard(&m_recordLock);
        if (m_hRecord != nullptr) ARCHIVRA_InputRecData(m_hRecord, pHeader, nHeaderLength, kFrameTypeHeader, 0, 0);
    });
    CAutoLock guard(&m_recordLock);
    // The frame type goes on as the stream gave it.
    if (m_hRecord != nullptr) ARCHIVRA_InputRecData(m_hRecord, pData, nLength, nFrameType, nStampLow, nStampHigh);
}

void CPVDataRecord::OnStreamMessage(int nCode) {
    if (nCode == -2 || nCode == -9) {
        m_nStreamRunning = 0;
        // The key goes by value: the recorder may be gone when the pane handles it.
        auto key = std::make_unique<LocalRecordKey>(LocalRecordKey{m_nVehicleId, m_nChannel, m_nMainStreamFlag});
        // A successful post passes the key to the receiving window; otherwise key still owns it
        // and frees it on return.
        if (m_hDevTreePane != nullptr &&
            PostMessage(m_hDevTreePane, WM_RECORD_ERROR, reinterpret_cast<WPARAM>(key.get()), nCode))
            key.release();
        return;
    }
    m_nStreamRunning = nCode == 0 ? 1 : 0;
    PostStreamState();
}

void CPVDataRecord::PostStreamState() {
    if (m_hDevTreePane != nullptr) PostMessage(m_hDevTreePane, WM_STREAM_STATE, static_cast<WPARAM>(m_nVehicleId), 0);
}

void CPVDataRecord::RecordMsgCallback(int nCode, int, void* pUser) {
    if (pUser != nullptr) static_cast<CPVDataRecord*>(pUser)->OnRecordMessage(nCode);
}

void CPVDataRecord::OnRecordMessage(int nCode) {
    // Recorded before the early return, so the result is kept even when no event can be built.
    m_nRecordOk = nCode == 0 ? 1 : 0;
    if (m_strOkEvent.isEmpty()) return;  // no vehicle was known
    _tagEventInfo* event =
        MakeSystemEvent(kEventCommand, nCode == 0 ? m_strOkEvent : m_strFailedEvent, nCode == 0 ? 0 : 1);
    PostStreamState();
    // The event belongs to the pane once posted; with no pane or a failed post it goes back to the
    // pool here.
    if (m_hEventPane == nullptr || !PostMessage(m_hEventPane, WM_EVENT_RECORD, reinterpret_cast<WPARAM>(event), 0))
        g_EventPool.Put(event);
}
