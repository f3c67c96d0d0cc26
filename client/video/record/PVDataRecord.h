#pragma once

// One local recording of a live channel: a subscriber of the shared stream (CPVDataProc) that writes every
// frame, the cached header first, through the outside recording manager archivra.
//
// Lock order: the stream's subscriber lock, then its header lock, then the record lock (frames arrive under the
// subscriber lock; the header hand-over takes the header lock before the record lock). Close releases the
// record lock before it unsubscribes. The record-message callback only writes the flag and posts.
//
// Messages: WM_STREAM_STATE (vehicle id) and WM_RECORD_ERROR (a heap LocalRecordKey, the code) to the device
// tree pane, WM_EVENT_RECORD to the event pane; the windows are looked up on the UI thread when it opens.

#include <QString>

#include <atomic>

#include "foundation/MutexLock.h"
#include "platform/AutoLock.h"
#include "platform/WinTypes.h"
#include "video/stream/PVDataProc.h"

class CPVDataRecord : public CPVDataProc {
public:
    CPVDataRecord() = default;
    ~CPVDataRecord() override;

    // Opens the recording and subscribes (UI thread). Without a main device nothing opens; the recorder
    // stays silent until it is closed.
    void Open(int nVehicleId, int nChannel, int nMainStreamFlag, int nRecordKind);
    // Ends the recording and unsubscribes (UI thread); closing twice is harmless.
    void Close();
    // The file being written, empty without one.
    QString GetFileName();

    int GetVehicleId() const { return m_nVehicleId; }
    int GetChannel() const { return m_nChannel; }
    int GetMainStreamFlag() const { return m_nMainStreamFlag; }
    // 0 from a cell or the tree, 1 the main window's timed recordings.
    int GetRecordKind() const { return m_nRecordKind; }
    // 1 after record message 0 (and at first), 0 after any other record message.
    int GetRecordFlag() const { return m_nRecordOk.load(); }
    // 1 after stream message 0, 0 after any other.
    int GetStreamRunning() const { return m_nStreamRunning.load(); }

    void OnStreamMessage(int nCode) override;
    void OnStreamData(const BYTE* pData, int nLength, int nFrameType, int nStampLow, int nStampHigh) override;

    // The recording manager's message callback; the second word is not used.
    static void RecordMsgCallback(int nCode, int nValue, void* pUser);
    void OnRecordMessage(int nCode);

private:
    void PostStreamState();

    CMutexLock m_recordLock;  // guards m_hRecord and every call that uses it
    void* m_hRecord = nullptr;

    int m_nVehicleId = 0;
    int m_nChannel = 0;
    int m_nMainStreamFlag = 0;
    int m_nRecordKind = 0;
    bool m_bSubscribed = false;            // UI thread
    std::atomic<int> m_nStreamRunning{0};  // written on the media thread
    std::atomic<int> m_nRecordOk{1};       // written on the recording manager's thread
    // Set when it opens (UI thread), read by the callbacks.
    HWND m_hDevTreePane = nullptr;
    HWND m_hEventPane = nullptr;
    // The event texts of record messages 0 and others, made on the UI thread.
    QString m_strOkEvent;
    QString m_strFailedEvent;
};
