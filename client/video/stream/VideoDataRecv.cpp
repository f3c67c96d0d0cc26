/*
 * Maps key text to shared streams and makes joining, leaving and lookup one step each under the
 * registry lock. Subscribe creates the stream for an unknown key, and Unsubscribe deletes it when
 * its last subscriber has gone. The other calls lock first and then use Find, which locks again;
 * the re-entrant lock allows this and keeps the found pointer valid until the call ends.
 */
#include "video/stream/VideoDataRecv.h"

#include "foundation/AutoLock.h"
#include "video/stream/PVDataProc.h"
#include "video/stream/PVDataRecv.h"

QString MakeStreamKey(int nVehicleId, int nChannel, int nStreamType) {
    return QStringLiteral("%1-%2-%3").arg(nVehicleId).arg(nChannel).arg(nStreamType);
}

CVideoDataRecv::~CVideoDataRecv() {
    Clear();
}

void CVideoDataRecv::Subscribe(int nVehicleId, int nChannel, int nStreamType, CPVDataProc* pSubscriber) {
    if (pSubscriber == nullptr) return;
    CAutoLock lock(&m_lock);
    CPVDataRecv* stream = Find(nVehicleId, nChannel, nStreamType);
    const bool created = stream == nullptr;
    if (created) stream = new CPVDataRecv;
    // Set before joining, because frames may arrive as soon as the subscriber is listed and
    // HandOverHeader needs the stream pointer.
    pSubscriber->SetStream(stream);
    stream->AddSubscriber(pSubscriber, nVehicleId, nChannel, nStreamType);
    if (stream->HasSubscribers()) {
        // For a stream already in the map, emplace changes nothing.
        m_streams.emplace(MakeStreamKey(nVehicleId, nChannel, nStreamType), stream);
    } else if (created) {
        // Only a subscriber that left again from inside its own newcomer message gets here.
        delete stream;
    }
}

void CVideoDataRecv::Unsubscribe(int nVehicleId, int nChannel, int nStreamType, CPVDataProc* pSubscriber) {
    CAutoLock lock(&m_lock);
    CPVDataRecv* stream = Find(nVehicleId, nChannel, nStreamType);
    if (stream == nullptr) return;
    stream->RemoveSubscriber(pSubscriber);
    if (!stream->HasSubscribers()) {
        // The key goes before the object, so the map holds no pointer to a deleted stream.
        RemoveKey(MakeStreamKey(nVehicleId, nChannel, nStreamType));
        delete stream;
    }
}

CPVDataRecv* CVideoDataRecv::Find(int nVehicleId, int nChannel, int nStreamType) {
    CAutoLock lock(&m_lock);
    auto it = m_streams.find(MakeStreamKey(nVehicleId, nChannel, nStreamType));
    return it == m_streams.end() ? nullptr : it->second;
}

int CVideoDataRecv::PlaySound(int nVehicleId, int nChannel, int nStreamType) {
    CAutoLock lock(&m_lock);
    CPVDataRecv* stream = Find(nVehicleId, nChannel, nStreamType);
    if (stream == nullptr) return 0;
    stream->PlaySound();
    return 1;
}

int CVideoDataRecv::GetFlowRate(int nVehicleId, int nChannel, int nStreamType, int* pRate) {
    CAutoLock lock(&m_lock);
    CPVDataRecv* stream = Find(nVehicleId, nChannel, nStreamType);
    if (stream == nullptr) return 0;
    // The library's result is dropped: 1 says that the stream exists, not that a rate was read.
    stream->GetFlowRate(pRate);
    return 1;
}

void CVideoDataRecv::DetachView(int nVehicleId, int nChannel, int nStreamType, HWND window) {
    CAutoLock lock(&m_lock);
    if (CPVDataRecv* stream = Find(nVehicleId, nChannel, nStreamType)) stream->DetachView(window);
}

void CVideoDataRecv::Clear() {
    CAutoLock lock(&m_lock);
    // Subscribers are not told. A later Unsubscribe or DetachView finds no stream and does
    // nothing.
    for (auto& [key, stream] : m_streams) delete stream;
    m_streams.clear();
}

void CVideoDataRecv::RemoveKey(const QString& key) {
    CAutoLock lock(&m_lock);
    m_streams.erase(key);
}

int CVideoDataRecv::GetDecoderCount() const {
    CAutoLock lock(&m_lock);
    int count = 0;
    // Three views of one stream still add 1.
    for (const auto& [key, stream] : m_streams) count += stream->GetViewCount() > 0 ? 1 : 0;
    return count;
}

int CVideoDataRecv::GetStreamCount() const {
    CAutoLock lock(&m_lock);
    return static_cast<int>(m_streams.size());
}

CVideoDataRecv g_VideoDataRecv;
