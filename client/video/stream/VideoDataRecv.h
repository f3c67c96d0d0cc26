#pragma once

// The stream registry: one shared live stream per (vehicle id, channel, stream type), opened by its first
// subscriber and closed by the last one to leave, so the media library is asked for each stream once however
// many cells and recorders use it. One global instance (g_VideoDataRecv) outlives every cell.
//
// Called on the UI thread and on polling threads. The registry lock is re-entrant and comes first in the lock
// order of live video (see CPVDataRecv).

#include <QString>

#include <map>

#include "foundation/MutexLock.h"
#include "foundation/StaticObject.h"
#include "platform/WinTypes.h"

class CPVDataProc;
class CPVDataRecv;

// Stream type from the main-stream flag of cells, menus and recordings: 0 main (flag 1), 1 sub (flag 0).
inline int StreamTypeOfFlag(int nMainStreamFlag) {
    return nMainStreamFlag == 0 ? 1 : 0;
}

// "%d-%d-%d" of vehicle id, channel and stream type (the recording table uses the flag instead).
QString MakeStreamKey(int nVehicleId, int nChannel, int nStreamType);

class CVideoDataRecv : public CStaticObject<CVideoDataRecv> {
public:
    CVideoDataRecv() = default;
    ~CVideoDataRecv() override;

    // Joins the subscriber to the stream of the key, opening it when it is the first.
    void Subscribe(int nVehicleId, int nChannel, int nStreamType, CPVDataProc* pSubscriber);
    // Removes one entry of the subscriber; the last one closes and destroys the stream. Unknown keys and
    // subscribers change nothing. Once it returns the subscriber is never called again.
    void Unsubscribe(int nVehicleId, int nChannel, int nStreamType, CPVDataProc* pSubscriber);
    // The stream of the key or null (valid while the caller holds the registry lock or a subscription).
    CPVDataRecv* Find(int nVehicleId, int nChannel, int nStreamType);
    // 1 when the stream exists (its sound is switched on), else 0.
    int PlaySound(int nVehicleId, int nChannel, int nStreamType);
    // 1 when the stream exists (rate filled by the media library), else 0.
    int GetFlowRate(int nVehicleId, int nChannel, int nStreamType, int* pRate);
    // Removes a player's view from the stream's decoder, when the stream still exists.
    void DetachView(int nVehicleId, int nChannel, int nStreamType, HWND window);
    // Destroys every stream (each closes its channel).
    void Clear();
    void RemoveKey(const QString& key);

    // Streams open now, and those of them being decoded (one decoder each, however many cells show it); the
    // test control and the benchmark count them.
    int GetStreamCount() const;
    int GetDecoderCount() const;

private:
    mutable CMutexLock m_lock;  // the registry lock: guards m_streams
    // Key text -> stream, ordered by the UTF-16 code units; the registry owns the streams.
    std::map<QString, CPVDataRecv*> m_streams;
};

extern CVideoDataRecv g_VideoDataRecv;
