#include "video/stream/PVDataRecv.h"

#include <algorithm>

#include "foundation/ConfigLumivoINI.h"
#include "model/DevBase.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "video/VideoServices.h"
#include "video/stream/PVDataProc.h"

CPVDataRecv::~CPVDataRecv() {
    RemoveAll();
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
    s.setRealMsgCallBack(handle, this, &CPVDataRecv::MsgCallback);
    s.setRealDataCallBack(handle, this, &CPVDataRecv::DataCallback);
    // Without a window the library decodes nothing itself: the subscribers do all decoding.
    s.startRealPlay(handle, nullptr, g_ConfigLumivoINI.GetDDrawRGB16());
}

void CPVDataRecv::Close() {
    m_nLastMessage = kNoMessage;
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
    if (!HasSubscribers()) Open(nVehicleId, nChannel, nStreamType);
    {
        CAutoLock lock(&m_subscriberLock);
        m_subscribers.push_back(pSubscriber);
    }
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
        m_nHeaderLength = nLength;
        return;
    }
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
