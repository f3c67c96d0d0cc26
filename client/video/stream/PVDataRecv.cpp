/*
 * Runs one live channel of the media library and spreads its frames: a frame goes first to the
 * shared decoder, then to the subscribers in the order they joined. A header frame is only cached
 * by OnData; the decoder and the subscribers fetch the cached copy ahead of a later frame. The
 * channel lives from the first subscriber to the last, while the decoder's life follows its views.
 * The library calls in through static functions that carry the object's pointer, so Close clears
 * them before the channel goes.
 */
#include "video/stream/PVDataRecv.h"

#include <algorithm>

#include "foundation/ConfigLumivoINI.h"
#include "model/DevBase.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "video/VideoServices.h"
#include "video/player/PVPlay.h"
#include "video/stream/PVDataProc.h"

CPVDataRecv::~CPVDataRecv() {
    // The channel closes first, so no callback can still feed the decoder when its handle is
    // closed below.
    RemoveAll();
    // Players detach before they leave; a decoder still open (a stream cleared at exit) closes here.
    CAutoLock lock(&m_decoderLock);
    if (m_hDecoder != nullptr) GetVideoServices().closePlayHandle(m_hDecoder);
    m_hDecoder = nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// The shared decoder

void CPVDataRecv::AttachView(HWND window, void* pUser, FRAMIX_DisplayCallback pfnDisplay, int nStreamType) {
    const VideoServices& s = GetVideoServices();
    CAutoLock lock(&m_decoderLock);
    if (m_hDecoder == nullptr) {
        DecoderHandle* handle = nullptr;
        s.openPlayHandle(s.getDecHandle(0), &handle);
        // Nothing has been counted yet, so the next AttachView tries to open the decoder again.
        if (handle == nullptr) return;
        s.openStream(handle, 0, 0, nStreamType == 1 ? kSubStreamBufferBytes : kMainStreamBufferBytes,
                     g_ConfigLumivoINI.GetDDrawRGB16());
        m_hDecoder = handle;
        // A fresh decoder has no earlier picture to build on, so it waits for a key frame. If no
        // header is cached yet, FeedDecoder tries again with each frame.
        m_nKeyFrameWait = 1;
        m_bHeaderFed = false;
        FeedHeaderLocked();
    }
    s.addPlayView(m_hDecoder, window, pUser, pfnDisplay);
    ++m_nViews;
}

void CPVDataRecv::DetachView(HWND window) {
    const VideoServices& s = GetVideoServices();
    CAutoLock lock(&m_decoderLock);
    if (m_hDecoder == nullptr || m_nViews == 0) return;
    s.removePlayView(m_hDecoder, window);
    // The count falls whichever window is named, so each successful attach needs exactly one
    // detach.
    if (--m_nViews > 0) return;
    s.closePlayHandle(m_hDecoder);
    m_hDecoder = nullptr;
}

int CPVDataRecv::GetViewCount() const {
    CAutoLock lock(&m_decoderLock);
    return m_nViews;
}

bool CPVDataRecv::IsWaitingForKeyFrame() const {
    CAutoLock lock(&m_decoderLock);
    return m_nKeyFrameWait != 0;
}

void CPVDataRecv::FeedHeaderLocked() {
    if (m_bHeaderFed || m_hDecoder == nullptr) return;
    CAutoLock header(&m_headerLock);
    // m_bHeaderFed stays false here, so the header is still fed once it arrives.
    if (m_nHeaderLength <= 0) return;
    GetVideoServices().inputFrameData(m_hDecoder, m_header.data(), m_nHeaderLength, kFrameTypeHeader, 0, 0);
    m_bHeaderFed = true;
}

void CPVDataRecv::FeedDecoder(const BYTE* pData, int nLength, int nFrameType, int nStampLow, int nStampHigh) {
    const VideoServices& s = GetVideoServices();
    CAutoLock lock(&m_decoderLock);
    if (m_hDecoder == nullptr) return;
    FeedHeaderLocked();
    if (m_nKeyFrameWait != 0) {
        // Other video frames cannot be decoded before a key frame; audio and data still pass.
        if (nFrameType == kFrameTypeVideo) return;
        // The key frame ends the wait and is itself fed below.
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

void CPVDataRecv::Open(int nVehicleId, int nChannel, int nStreamType) {
    const std::shared_ptr<CVehicleBase> vehicle = g_VehicleBaseMgr.FindVehicleById(nVehicleId);
    if (!vehicle) return;
    const DevicePtr device = vehicle->FindDeviceOfChannel(nChannel);
    if (!device || !device->HasFeatureBit0()) return;
    if (m_hMedia != nullptr) return;
    const VideoServices& s = GetVideoServices();
    const std::string idno = device->GetIdno();
    STREAMORA_HANDLE handle = nullptr;
    s.openRealPlay(idno.c_str(), nChannel, nStreamType, g_ConfigLumivoINI.GetCntMode(), 1, &handle);
    if (handle == nullptr) return;
    m_hMedia = handle;
    // Both callbacks are set before startRealPlay, so the first messages and frames already find
    // this object.
    s.setRealMsgCallBack(handle, this, &CPVDataRecv::MsgCallback);
    s.setRealDataCallBack(handle, this, &CPVDataRecv::DataCallback);
    // Without a window the library decodes nothing itself: the subscribers do all decoding.
    s.startRealPlay(handle, nullptr, g_ConfigLumivoINI.GetDDrawRGB16());
}

void CPVDataRecv::Close() {
    m_nLastMessage = kNoMessage;
    // A repeated Close ends here, as when the last subscriber has left and the destructor then
    // calls RemoveAll.
    if (m_hMedia == nullptr) return;
    const VideoServices& s = GetVideoServices();
    // The callbacks go first: the library waits for a call in progress, so none runs after the stop.
    s.setRealMsgCallBack(m_hMedia, nullptr, nullptr);
    s.setRealDataCallBack(m_hMedia, nullptr, nullptr);
    s.stopRealPlay(m_hMedia);
    s.closeRealPlay(m_hMedia);
    m_hMedia = nullptr;
}

void CPVDataRecv::AddSubscriber(CPVDataProc* pSubscriber, int nVehicleId, int nChannel, int nStreamType) {
    // Only a joiner that finds the list empty tries to open; after a failed Open, later joiners do
    // not retry while the list is occupied.
    if (!HasSubscribers()) Open(nVehicleId, nChannel, nStreamType);
    {
        CAutoLock lock(&m_subscriberLock);
        m_subscribers.push_back(pSubscriber);
    }
    // Read after joining: OnMessage stores its code before it walks the list, so a message
    // arriving meanwhile is not missed, though the newcomer may hear it twice.
    const int last = m_nLastMessage;
    if (last != kNoMessage) pSubscriber->OnStreamMessage(last);
}

void CPVDataRecv::RemoveSubscriber(CPVDataProc* pSubscriber) {
    bool empty = false;
    {
        CAutoLock lock(&m_subscriberLock);
        auto it = std::find(m_subscribers.begin(), m_subscribers.end(), pSubscriber);
        if (it != m_subscribers.end()) m_subscribers.erase(it);
        empty = m_subscribers.empty();
    }
    // Close waits for a callback in progress, and that callback may be waiting for the subscriber
    // lock. Closing with the lock held would block both threads for good.
    if (empty) Close();
}

void CPVDataRecv::RemoveAll() {
    {
        CAutoLock lock(&m_subscriberLock);
        m_subscribers.clear();
    }
    Close();
}

bool CPVDataRecv::HasSubscribers() const {
    return GetSubscriberCount() > 0;
}

int CPVDataRecv::GetSubscriberCount() const {
    CAutoLock lock(&m_subscriberLock);
    return static_cast<int>(m_subscribers.size());
}

void CPVDataRecv::PlaySound() {
    if (m_hMedia != nullptr) GetVideoServices().playSound(m_hMedia, 1);
}

int CPVDataRecv::GetFlowRate(int* pRate) {
    return GetVideoServices().getFlowRate(m_hMedia, pRate);
}

void CPVDataRecv::OnMessage(int nCode) {
    m_nLastMessage = nCode;
    // Held through the calls, so RemoveSubscriber cannot return while a subscriber is still being
    // called.
    CAutoLock lock(&m_subscriberLock);
    for (size_t i = 0; i < m_subscribers.size(); ++i) m_subscribers[i]->OnStreamMessage(nCode);
}

void CPVDataRecv::OnData(const BYTE* pData, int nLength, int nFrameType, int nStampLow, int nStampHigh) {
    if (nFrameType == kFrameTypeHeader) {
        if (pData == nullptr || nLength <= 0) return;
        CAutoLock lock(&m_headerLock);
        // The buffer only grows, with room to spare, and is reused for later headers.
        if (static_cast<int>(m_header.size()) < nLength) m_header.assign(static_cast<size_t>(nLength) + 32, 0);
        std::copy(pData, pData + nLength, m_header.begin());
        // The valid part of the buffer, whose size is only its capacity: a first header of 40
        // bytes makes it 72, and a later one of 60 reuses it.
        m_nHeaderLength = nLength;
        // FeedHeaderLocked takes the decoder lock and then the header lock. Keeping the header
        // lock here would take them in the opposite order and could deadlock.
        lock.Release();
        // A new header goes to the decoder ahead of the next frame.
        CAutoLock decoder(&m_decoderLock);
        m_bHeaderFed = false;
        return;
    }
    FeedDecoder(pData, nLength, nFrameType, nStampLow, nStampHigh);
    CAutoLock lock(&m_subscriberLock);
    // The size is read again after each call.
    for (size_t i = 0; i < m_subscribers.size(); ++i)
        m_subscribers[i]->OnStreamData(pData, nLength, nFrameType, nStampLow, nStampHigh);
}

void CPVDataRecv::MsgCallback(int nCode, void* pUser) {
    if (pUser != nullptr) static_cast<CPVDataRecv*>(pUser)->OnMessage(nCode);
}

void CPVDataRecv::DataCallback(const unsigned char* pData, int nLength, int nFrameType, int nStampLow, int nStampHigh,
                               void* pUser) {
    if (pUser != nullptr) static_cast<CPVDataRecv*>(pUser)->OnData(pData, nLength, nFrameType, nStampLow, nStampHigh);
}
