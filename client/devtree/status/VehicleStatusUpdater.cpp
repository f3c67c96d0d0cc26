#include "devtree/status/VehicleStatusUpdater.h"

#include <QDateTime>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "foundation/ConfigLumivoINI.h"
#include "foundation/LangMgr.h"
#include "model/DevBase.h"
#include "model/GpsConvert.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

using namespace model;

namespace {

constexpr size_t kAddressOffset = 148;
constexpr size_t kAddressValueOffset = 152;
constexpr size_t kKindOffset = 156;
constexpr size_t kSubKindOffset = 160;
constexpr size_t kThirdByteOffset = 420;

uint32_t PackedNow() {
    const QDateTime now = QDateTime::currentDateTime();
    PackedTime t;
    t.year = static_cast<uint32_t>(now.date().year());
    t.month = static_cast<uint32_t>(now.date().month());
    t.day = static_cast<uint32_t>(now.date().day());
    t.hour = static_cast<uint32_t>(now.time().hour());
    t.minute = static_cast<uint32_t>(now.time().minute());
    t.second = static_cast<uint32_t>(now.time().second());
    return t.Encode();
}

// Batch indexes by device IDNO, in batch order.
using BatchIndex = std::unordered_map<std::string, std::vector<size_t>>;

BatchIndex IndexBatch(const StatusBatch& batch) {
    BatchIndex index;
    index.reserve(batch.records.size());
    for (size_t i = 0; i < batch.records.size(); ++i) index[std::string(batch.records[i].DevIdno())].push_back(i);
    return index;
}

// The batch records of the vehicle's devices, in batch order.
std::vector<size_t> RecordsOfVehicle(const CVehicleBase& vehicle, const BatchIndex& index) {
    std::vector<size_t> found;
    for (const DevicePtr& device : vehicle.CopyDevices()) {
        auto it = index.find(device->GetIdno());
        if (it != index.end()) found.insert(found.end(), it->second.begin(), it->second.end());
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

std::unique_ptr<StatusBatch> CVehicleStatusUpdater::CopyBatch(const void* records, const unsigned char* online,
                                                              int count) {
    if (records == nullptr || online == nullptr || count <= 0) return nullptr;
    auto batch = std::make_unique<StatusBatch>();
    batch->records.resize(static_cast<size_t>(count));
    batch->online.resize(static_cast<size_t>(count));
    const auto* bytes = static_cast<const uint8_t*>(records);
    for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
        std::memcpy(batch->records[i].bytes.data(), bytes + i * kVehiStatusRecordSize, kVehiStatusRecordSize);
        batch->online[i] = static_cast<int16_t>(static_cast<int8_t>(online[i]));
    }
    return batch;
}

int CVehicleStatusUpdater::MatchVehicleStatus(const CVehicleBase& vehicle, const StatusBatch& batch) {
    int state = 0;
    for (size_t i : RecordsOfVehicle(vehicle, IndexBatch(batch))) state |= batch.online[i];
    return state;
}

// A batch being applied: its records in order, then every vehicle in IDNO order.
struct CVehicleStatusUpdater::Run {
    explicit Run(StatusBatch& applied)
        : batch(applied), count(std::min(applied.records.size(), applied.online.size())) {}
    std::unique_ptr<StatusBatch> owned;
    StatusBatch& batch;
    size_t count;
    size_t next = 0;  // the next record
    // The map and the language are read once a batch (the language is a settings file read).
    int mapType = g_ConfigLumivoINI.GetMapType();
    int language = g_LangMgr.GetCurLang();
    std::map<std::string, int> onlineByIdno;
    bool indexed = false;
    BatchIndex index;
    VehicleMap vehicles;
    VehicleMap::const_iterator vehicle;
    uint32_t now = 0;
    int changes = 0;
};

CVehicleStatusUpdater::CVehicleStatusUpdater(IVehicleStatusSink& sink) : m_sink(sink) {}

CVehicleStatusUpdater::~CVehicleStatusUpdater() = default;

int CVehicleStatusUpdater::OnVehiStatus(StatusBatch& batch) {
    Run run(batch);
    while (Step(run)) {
    }
    return run.changes;
}

void CVehicleStatusUpdater::Queue(std::unique_ptr<StatusBatch> batch) {
    if (!batch) return;
    auto run = std::make_unique<Run>(*batch);
    run->owned = std::move(batch);
    m_queued.push_back(std::move(run));
}

bool CVehicleStatusUpdater::Continue(const std::function<bool()>& stop) {
    while (!m_queued.empty()) {
        if (!Step(*m_queued.front())) {
            m_queued.pop_front();
            continue;
        }
        if (stop()) return m_queued.empty();
    }
    return true;
}

bool CVehicleStatusUpdater::Step(Run& run) {
    if (run.next < run.count) {
        VehiStatusRecord& record = run.batch.records[run.next];
        const std::string idno(record.DevIdno());
        run.onlineByIdno[idno] |= run.batch.online[run.next];
        ++run.next;
        if (const auto device = g_VMgrDevice.FindDeviceByIdno(idno)) {
            GpsRecord gps = record.Gps();
            CGpsConvert::ConvertPositionFor(gps, run.mapType, run.language);
            record.SetGps(gps);
            device->UpdateStatus(record, true);
        }
        return true;
    }
    if (!run.indexed) {
        run.indexed = true;
        run.index = IndexBatch(run.batch);
        g_VehicleBaseMgr.GetVehicles(run.vehicles);
        run.vehicle = run.vehicles.begin();
        // One time for the batch's online and offline records (the clock's time zone is costly to ask).
        run.now = PackedNow();
        return true;
    }
    if (run.vehicle == run.vehicles.end()) return false;
    const std::shared_ptr<CVehicleBase>& vehicle = run.vehicle->second;
    ++run.vehicle;
    int state = 0;
    for (size_t i : RecordsOfVehicle(*vehicle, run.index)) {
        if (i >= run.count) continue;
        vehicle->UpdateStatus(run.batch.records[i], true);
        state |= run.batch.online[i];
    }
    if ((state != 0) != vehicle->IsOnline()) {
        ApplyVehicleStatus(MakeOnlineRecord(*vehicle, state != 0, run.now), &run.onlineByIdno);
        ++run.changes;
    }
    return true;
}

VehiAlarmRecord CVehicleStatusUpdater::MakeOnlineRecord(const CVehicleBase& vehicle, bool online, uint32_t alarmTime) {
    VehiAlarmRecord record =
        VehiAlarmRecord::Make(static_cast<int16_t>(online ? alarmtype::kOnline : alarmtype::kOffline));
    const VehiStatusRecord status = vehicle.GetStatus();
    std::string idno(status.DevIdno());
    if (idno.empty()) idno = vehicle.GetMainDevIdno();
    record.SetDevIdno(idno.substr(0, 31));
    record.SetGps(status.Gps());
    record.SetI32(alarm::kAlarmTime, static_cast<int32_t>(alarmTime));
    return record;
}

void CVehicleStatusUpdater::ApplyVehicleStatus(const VehiAlarmRecord& record,
                                               const std::map<std::string, int>* batchOnline) {
    const bool online = record.AlarmType() == alarmtype::kOnline;
    const std::string idno(record.DevIdno());
    const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(idno);
    // Before any flag changes: the registry's device may be the vehicle's own object.
    const bool wasOnline = vehicle && vehicle->IsOnline();

    if (const auto device = g_VMgrDevice.FindDeviceByIdno(idno)) {
        const auto bytes = record.Bytes();
        // A record made from a status batch carries no address: the device keeps the one it has.
        if (batchOnline == nullptr)
            device->SetNetAddress(ReadU32(bytes, kAddressOffset), ReadU32(bytes, kAddressValueOffset));
        device->SetOnline(online ? 1 : 0);
        if (const uint32_t kind = ReadU32(bytes, kKindOffset); kind != 0) device->SetKind(static_cast<uint8_t>(kind));
        if (const uint32_t sub = ReadU32(bytes, kSubKindOffset); sub != 0)
            device->SetSubType(static_cast<uint8_t>(sub));
        if (const int16_t third = ReadI16(bytes, kThirdByteOffset); third != 0)
            device->SetKindDetail2(static_cast<uint8_t>(third));
    }
    if (!vehicle || wasOnline == online) return;

    m_sink.AddEventRecord(record);
    if (batchOnline != nullptr) {
        for (const DevicePtr& device : vehicle->CopyDevices()) {
            const std::string own = device->GetIdno();
            auto it = batchOnline->find(own);
            const int value = it != batchOnline->end() && it->second != 0 ? 1 : 0;
            device->SetOnline(value);
            if (const auto registered = g_VMgrDevice.FindDeviceByIdno(own)) registered->SetOnline(value);
        }
    } else {
        if (const DevicePtr main = vehicle->GetMainDevice()) main->SetOnline(online ? 1 : 0);
        if (const DevicePtr own = vehicle->FindDeviceByIdno(idno)) own->SetOnline(online ? 1 : 0);
    }
    m_sink.RunOnlineLinkage(*vehicle, online);
    m_sink.UpdateMonitorVehicle(*vehicle);
    m_sink.RefreshVehicle(*vehicle);
    if (online) m_sink.MonitorOnlineVehicle(*vehicle);
}
