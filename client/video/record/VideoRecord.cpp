/*
 * Holds the running recorders in a map and lets the rest of the program start, stop and query
 * them. A start opens a new recorder and then enters it; a stop takes the entry out, closes the
 * recorder and destroys it, and both end with a redraw of the device tree. The queries look the
 * key up through GetRecord and fall back to 0 or an empty name. InstallLocalRecordServices wraps
 * the global table in lambdas, so users of the local-record services need only a LocalRecordKey.
 */
#include "video/record/VideoRecord.h"

#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "video/VideoHost.h"
#include "video/record/PVDataRecord.h"

CVideoRecord g_VideoRecord;

namespace {

// The device tree pane redraws the vehicle's channel marks.
void RefreshTree(int nVehicleId, int keepOrder) {
    if (const auto& refresh = GetVideoHost().refreshTreeVehicle) refresh(nVehicleId, keepOrder);
}

}  // namespace

QString MakeRecordKey(int nVehicleId, int nChannel, int nMainStreamFlag) {
    // Vehicle 12, channel 3, flag 1 gives "12-3-1". The flag is part of the key, so both streams
    // of one channel can be recorded side by side.
    return QStringLiteral("%1-%2-%3").arg(nVehicleId).arg(nChannel).arg(nMainStreamFlag);
}

CVideoRecord::~CVideoRecord() {
    StopAll();
}

void CVideoRecord::StartRecord(int nVehicleId, int nChannel, int nMainStreamFlag, int nRecordKind) {
    const QString key = MakeRecordKey(nVehicleId, nChannel, nMainStreamFlag);
    // The running recorder keeps its kind: a timed start (1) on a key already recorded with kind 0
    // changes nothing.
    if (m_records.count(key) != 0) return;
    if (!g_VehicleBaseMgr.FindVehicleById(nVehicleId)) return;
    auto recorder = std::make_unique<CPVDataRecord>();
    recorder->Open(nVehicleId, nChannel, nMainStreamFlag, nRecordKind);
    m_records.emplace(key, std::move(recorder));
    RefreshTree(nVehicleId, 1);
}

void CVideoRecord::StopRecord(int nVehicleId, int nChannel, int nMainStreamFlag) {
    auto it = m_records.find(MakeRecordKey(nVehicleId, nChannel, nMainStreamFlag));
    if (it == m_records.end()) return;
    // Ownership leaves the map before the entry is erased, since erasing would destroy the
    // recorder unclosed and invalidate the iterator. While Close runs, the key already counts as
    // not recording.
    std::unique_ptr<CPVDataRecord> recorder = std::move(it->second);
    m_records.erase(it);
    recorder->Close();
    recorder.reset();
    RefreshTree(nVehicleId, 0);
}

void CVideoRecord::StopRecordByKey(const LocalRecordKey& key) {
    StopRecord(key.vehicleId, key.channel, key.stream);
}

void CVideoRecord::StopAll() {
    // Taken out first: closing runs no table call, but the table is empty whatever a recorder does.
    std::map<QString, std::unique_ptr<CPVDataRecord>> records;
    records.swap(m_records);
    // All are closed before the first is destroyed, which happens when the local map goes out of
    // scope. Unlike StopRecord, this redraws no tree.
    for (auto& entry : records) entry.second->Close();
}

int CVideoRecord::IsRecording(int nVehicleId, int nChannel, int nMainStreamFlag) const {
    return GetRecord(nVehicleId, nChannel, nMainStreamFlag) != nullptr ? 1 : 0;
}

// A result of 0 has two meanings, no recorder or a last record message other than 0; IsRecording
// tells them apart.
int CVideoRecord::GetRecordFlag(int nVehicleId, int nChannel, int nMainStreamFlag) const {
    const CPVDataRecord* recorder = GetRecord(nVehicleId, nChannel, nMainStreamFlag);
    return recorder != nullptr ? recorder->GetRecordFlag() : 0;
}

QString CVideoRecord::GetRecordFileName(int nVehicleId, int nChannel, int nMainStreamFlag) const {
    CPVDataRecord* recorder = GetRecord(nVehicleId, nChannel, nMainStreamFlag);
    return recorder != nullptr ? recorder->GetFileName() : QString();
}

// The table keeps ownership: the pointer dangles once the key is stopped, so look it up again
// instead of storing it.
CPVDataRecord* CVideoRecord::GetRecord(int nVehicleId, int nChannel, int nMainStreamFlag) const {
    auto it = m_records.find(MakeRecordKey(nVehicleId, nChannel, nMainStreamFlag));
    return it == m_records.end() ? nullptr : it->second.get();
}

void CVideoRecord::InstallLocalRecordServices() {
    LocalRecordServices services;
    services.state = [](const LocalRecordKey& key) {
        // Tested first because GetRecordFlag also gives 0 without a recorder, which would read as
        // Waiting. A new recorder's flag starts at 1, so it shows as Recording until a record
        // message other than 0 arrives.
        if (!g_VideoRecord.IsRecording(key.vehicleId, key.channel, key.stream)) return LocalRecordState::None;
        return g_VideoRecord.GetRecordFlag(key.vehicleId, key.channel, key.stream) != 0 ? LocalRecordState::Recording
                                                                                        : LocalRecordState::Waiting;
    };
    services.start = [](const LocalRecordKey& key) {
        g_VideoRecord.StartRecord(key.vehicleId, key.channel, key.stream, 0);
    };
    services.startTimed = [](const LocalRecordKey& key) {
        g_VideoRecord.StartRecord(key.vehicleId, key.channel, key.stream, 1);
    };
    services.stop = [](const LocalRecordKey& key) { g_VideoRecord.StopRecordByKey(key); };
    services.count = [] { return g_VideoRecord.GetRecordCount(); };
    services.fileName = [](const LocalRecordKey& key) {
        return g_VideoRecord.GetRecordFileName(key.vehicleId, key.channel, key.stream);
    };
    SetLocalRecordServices(std::move(services));
}
