#pragma once

// The table of local recordings: key "vehicle-channel-flag" (the main-stream flag, 1 = main) -> recorder,
// at most as many as the callers allow (kMaxLocalRecordings). The table owns the recorders and has no lock:
// every call runs on the UI thread. One global instance (g_VideoRecord) outlives every cell; it stops every
// recording when it goes.

#include <QString>

#include <map>
#include <memory>

#include "foundation/StaticObject.h"
#include "services/LocalRecord.h"

class CPVDataRecord;

// "%d-%d-%d" of vehicle id, channel and main-stream flag.
QString MakeRecordKey(int nVehicleId, int nChannel, int nMainStreamFlag);

class CVideoRecord : public CStaticObject<CVideoRecord> {
public:
    CVideoRecord() = default;
    ~CVideoRecord() override;

    // Starts a recording unless one of the key runs or the vehicle is unknown. nRecordKind 0 from a cell or
    // the tree, 1 the main window's timed recordings. The entry stays also when nothing could open.
    void StartRecord(int nVehicleId, int nChannel, int nMainStreamFlag, int nRecordKind);
    // Stops and removes the recording of the key; nothing when there is none.
    void StopRecord(int nVehicleId, int nChannel, int nMainStreamFlag);
    // The device tree pane's stop after WM_RECORD_ERROR: by key, so a recording already gone is left alone.
    void StopRecordByKey(const LocalRecordKey& key);
    void StopAll();

    int IsRecording(int nVehicleId, int nChannel, int nMainStreamFlag) const;
    // The recorder's recording-OK flag; 0 without recorder.
    int GetRecordFlag(int nVehicleId, int nChannel, int nMainStreamFlag) const;
    QString GetRecordFileName(int nVehicleId, int nChannel, int nMainStreamFlag) const;
    int GetRecordCount() const { return static_cast<int>(m_records.size()); }
    CPVDataRecord* GetRecord(int nVehicleId, int nChannel, int nMainStreamFlag) const;

    // Installs this table as the program's local recorder (services/LocalRecord.h).
    static void InstallLocalRecordServices();

private:
    std::map<QString, std::unique_ptr<CPVDataRecord>> m_records;
};

extern CVideoRecord g_VideoRecord;
