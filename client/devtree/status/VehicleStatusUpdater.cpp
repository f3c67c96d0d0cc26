#include "devtree/status/VehicleStatusUpdater.h"

#include <QDateTime>

#include <algorithm>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>

#include "foundation/ConfigLumivoINI.h"
#include "foundation/LangMgr.h"
#include "model/DevBase.h"
#include "model/FleetStatusCounter.h"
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
constexpr size_t kRecordsPerStep = 16;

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

// The batch records of the vehicle's devices, in batch order.
std::vector<size_t> RecordsOfVehicle(const CVehicleBase& vehicle, const StatusBatch& batch) {
    std::vector<size_t> found;
    for (const DevicePtr& device : vehicle.CopyDevices()) batch.Find(device->GetIdno(), &found);
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

void StatusBatch::Index() {
    const size_t count = std::min(records.size(), online.size());
    order.resize(count);
    for (size_t i = 0; i < count; ++i) order[i] = static_cast<uint32_t>(i);
    std::stable_sort(order.begin(), order.end(),
                     [this](uint32_t a, uint32_t b) { return records[a].DevIdno() < records[b].DevIdno(); });
}

int StatusBatch::Find(std::string_view idno, std::vector<size_t>* out) const {
    const auto [from, to] = std::equal_range(order.begin(), order.end(), idno, [this](const auto& a, const auto& b) {
        if constexpr (std::is_same_v<std::decay_t<decltype(a)>, uint32_t>)
            return records[a].DevIdno() < b;
        else
            return a < records[b].DevIdno();
    });
    int state = 0;
    for (auto it = from; it != to; ++it) {
        state |= online[*it];
        if (out != nullptr) out->push_back(*it);
    }
    return state;
}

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
    batch->Index();
    return batch;
}

int CVehicleStatusUpdater::MatchVehicleStatus(const CVehicleBase& vehicle, const StatusBatch& batch) {
    StatusBatch indexed;
    const StatusBatch* source = &batch;
    if (!batch.IsIndexed()) {
        indexed.records = batch.records;
        indexed.online = batch.online;
        indexed.Index();
        source = &indexed;
    }
    int state = 0;
    for (size_t i : RecordsOfVehicle(vehicle, *source)) state |= source->online[i];
    return state;
}

// A batch being applied: every vehicle's state in IDNO order, the sink following each change's state at once; then the
// other records in batch order and the vehicles' own records in IDNO order, which ends the model's part (the fleet
// counter's batch is open until then); then the changes' events in that order. Or one queued online or offline record.
struct CVehicleStatusUpdater::Run {
    explicit Run(StatusBatch& applied)
        : batch(applied), count(std::min(applied.records.size(), applied.online.size())), taken(count, false) {}
    ~Run() {
        if (countsHeld) g_FleetStatusCounter.CloseBatch();
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    // A vehicle's change of state whose event the sink has yet to hear of: its record is made then (a whole fleet's
    // records would hold a copy of every status at once).
    struct Change {
        std::shared_ptr<CVehicleBase> vehicle;
        bool online = false;
    };
    std::unique_ptr<StatusBatch> owned;
    StatusBatch& batch;
    size_t count;
    std::vector<bool> taken;  // by record: its device has it (and its position is converted)
    // The map and the language are read once a batch (the language is a settings file read).
    int mapType = g_ConfigLumivoINI.GetMapType();
    int language = g_LangMgr.GetCurLang();
    bool started = false;        // the vehicles are taken
    bool countsHeld = false;     // the fleet counter's batch is open: the model's part is under way
    SharedVehicleList vehicles;  // the registry's list, in IDNO order
    // Vehicle n's records are records[recordsFrom[n]] up to records[recordsFrom[n + 1]], until it has taken them
    // (a vehicle whose state changed takes them at once): two arrays for the fleet, not one per vehicle.
    std::vector<uint32_t> records;
    std::vector<uint32_t> recordsFrom;
    std::vector<bool> vehicleTook;
    size_t nextState = 0;  // the next vehicle whose state is taken
    std::deque<Change> pending;
    size_t nextRecord = 0;
    size_t nextVehicle = 0;  // the next vehicle to take its own records
    uint32_t now = 0;
    int changes = 0;
    bool single = false;  // a queued record: the run is this record alone
    std::optional<VehiAlarmRecord> record;
    // The online values of the batches dropped for this one, oldest first: bit k of a device's mask is its value in
    // the k-th (kFoldedBatches at most; later ones share the last bit). By record of this batch, empty when none was
    // dropped; the devices this batch lacks by IDNO, sorted.
    std::vector<uint8_t> folded;
    int nFolded = 0;
    std::vector<std::pair<std::string, uint8_t>> foldedOnly;
    static constexpr int kFoldedBatches = 8;
    bool ModelPartLeft() const { return !single && (!started || countsHeld); }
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
    // A batch gives every device of the list its record and online value: one not begun yet says nothing this newer
    // one does not but its changes of state, so it goes with those folded into this one. A UI thread that falls
    // behind the polls holds two batches at most, however many come.
    auto run = std::make_unique<Run>(*batch);
    run->owned = std::move(batch);
    DropNotBegun(*run);
    m_queued.push_back(std::move(run));
}

void CVehicleStatusUpdater::DropNotBegun(Run& newer) {
    for (auto it = m_queued.begin(); it != m_queued.end();) {
        if ((*it)->single || (*it)->started) {
            ++it;
            continue;
        }
        FoldInto(**it, newer);
        it = m_queued.erase(it);
        ++m_nSuperseded;
    }
}

void CVehicleStatusUpdater::FoldInto(Run& dropped, Run& newer) {
    // Both indexes sorted by IDNO are walked together: a dropped batch costs a pass over the two, not a search each.
    StatusBatch& from = dropped.batch;
    StatusBatch& to = newer.batch;
    if (!from.IsIndexed()) from.Index();
    if (!to.IsIndexed()) to.Index();
    const int bit = std::min(dropped.nFolded, Run::kFoldedBatches - 1);
    newer.nFolded = bit + 1;
    newer.folded.resize(newer.count, 0);
    std::vector<std::pair<std::string, uint8_t>> only;
    size_t next = 0;  // in the newer batch's index; the IDNOs given come in order
    const auto give = [&newer, &to, &only, &next](std::string_view idno, uint8_t mask) {
        while (next < to.order.size() && to.records[to.order[next]].DevIdno() < idno) ++next;
        bool found = false;
        for (size_t k = next; k < to.order.size() && to.records[to.order[k]].DevIdno() == idno; ++k) {
            newer.folded[to.order[k]] |= mask;
            found = true;
        }
        if (!found) only.emplace_back(idno, mask);
    };
    for (size_t r = 0; r < from.order.size();) {
        const std::string_view idno = from.records[from.order[r]].DevIdno();
        uint8_t mask = 0;
        for (; r < from.order.size() && from.records[from.order[r]].DevIdno() == idno; ++r) {
            const uint32_t i = from.order[r];
            if (!dropped.folded.empty()) mask |= dropped.folded[i];
            if (from.online[i] != 0) mask |= static_cast<uint8_t>(1u << bit);
        }
        give(idno, mask);
    }
    next = 0;
    for (const auto& [idno, mask] : dropped.foldedOnly) give(idno, mask);
    std::sort(only.begin(), only.end());
    newer.foldedOnly = std::move(only);
}

void CVehicleStatusUpdater::QueueRecord(const VehiAlarmRecord& record) {
    auto owned = std::make_unique<StatusBatch>();
    auto run = std::make_unique<Run>(*owned);
    run->owned = std::move(owned);
    run->single = true;
    run->record = record;
    m_queued.push_back(std::move(run));
}

bool CVehicleStatusUpdater::IsTakingModel() const {
    // A held gate begins no batch's model part either.
    return CanContinue() && m_queued.front()->ModelPartLeft();
}

bool CVehicleStatusUpdater::ContinueModel(const std::function<bool()>& stop) {
    // A batch's last step ends its events, after its model part: the batch stays queued.
    while (IsTakingModel()) {
        Step(*m_queued.front());
        if (stop()) break;
    }
    return !IsTakingModel();
}

bool CVehicleStatusUpdater::IsMidBatch() const {
    return !m_queued.empty() && m_queued.front()->started;
}

bool CVehicleStatusUpdater::Continue(const std::function<bool()>& stop) {
    while (CanContinue()) {
        if (!Step(*m_queued.front())) {
            m_queued.pop_front();
            continue;
        }
        if (stop()) return m_queued.empty();
    }
    return true;
}

bool CVehicleStatusUpdater::Step(Run& run) {
    if (run.single) {
        if (!run.record) return false;
        const VehiAlarmRecord record = *run.record;
        run.record.reset();
        ApplyVehicleStatus(record);
        return true;
    }
    if (!run.started) {
        run.started = true;
        g_FleetStatusCounter.OpenBatch();
        run.countsHeld = true;
        // A batch that did not come through CopyBatch (a test's, a bench's) is indexed here.
        if (!run.batch.IsIndexed()) run.batch.Index();
        run.vehicles = g_VehicleBaseMgr.ShareVehicleList();
        run.records.reserve(run.count);
        run.recordsFrom.reserve(run.vehicles->size() + 1);
        run.recordsFrom.push_back(0);
        run.vehicleTook.resize(run.vehicles->size(), false);
        // One time for the batch's online and offline records (the clock's time zone is costly to ask).
        run.now = PackedNow();
        return true;
    }
    if (run.nextState < run.vehicles->size()) {
        TakeVehicleState(run);
        if (run.nextState == run.vehicles->size()) m_sink.StatesTaken();
        return true;
    }
    // A record costs a few microseconds: a step takes a few of them before stop is asked.
    if (run.nextRecord < run.count) {
        const size_t end = std::min(run.count, run.nextRecord + kRecordsPerStep);
        while (run.nextRecord < end) TakeDeviceRecord(run, run.nextRecord++);
        return true;
    }
    if (run.nextVehicle < run.vehicles->size()) {
        const size_t end = std::min(run.vehicles->size(), run.nextVehicle + kRecordsPerStep);
        for (; run.nextVehicle < end; ++run.nextVehicle) {
            const size_t n = run.nextVehicle;
            if (run.vehicleTook[n]) continue;
            const std::shared_ptr<CVehicleBase>& vehicle = (*run.vehicles)[n];
            for (size_t r = run.recordsFrom[n]; r < run.recordsFrom[n + 1]; ++r)
                vehicle->UpdateStatus(run.batch.records[run.records[r]], true);
        }
        return true;
    }
    if (run.countsHeld) {
        run.countsHeld = false;
        g_FleetStatusCounter.CloseBatch();
        return true;
    }
    if (!run.pending.empty()) {
        const Run::Change change = std::move(run.pending.front());
        run.pending.pop_front();
        m_sink.AddEventRecord(MakeOnlineRecord(*change.vehicle, change.online, run.now));
        m_sink.RunOnlineLinkage(*change.vehicle, change.online);
        return true;
    }
    return false;
}

void CVehicleStatusUpdater::TakeVehicleState(Run& run) {
    const size_t n = run.nextState++;
    CVehicleBase& vehicle = *(*run.vehicles)[n];
    const size_t first = run.records.size();
    int state = 0;
    uint8_t folded = 0;
    for (size_t i : RecordsOfVehicle(vehicle, run.batch)) {
        if (i >= run.count) continue;
        run.records.push_back(static_cast<uint32_t>(i));
        state |= run.batch.online[i];
        if (!run.folded.empty()) folded |= run.folded[i];
    }
    run.recordsFrom.push_back(static_cast<uint32_t>(run.records.size()));
    if (!run.foldedOnly.empty()) {
        for (const DevicePtr& device : vehicle.CopyDevices()) folded |= FoldedOnlyMask(run, device->GetIdno());
    }
    // The vehicle's states in the batches dropped for this one, then in this one: each that differs from the one
    // before is a change.
    std::vector<std::pair<int, bool>> states;  // (dropped batch's bit or -1 for this one, online)
    bool online = vehicle.IsOnline();
    for (int bit = 0; bit < run.nFolded; ++bit) {
        const bool value = ((folded >> bit) & 1) != 0;
        if (value != online) states.emplace_back(bit, online = value);
    }
    if ((state != 0) != online) states.emplace_back(-1, state != 0);
    if (states.empty()) return;
    // The change's record carries the vehicle's status after the batch: its records are taken first.
    run.vehicleTook[n] = true;
    for (size_t r = first; r < run.records.size(); ++r) {
        const uint32_t i = run.records[r];
        TakeDeviceRecord(run, i);
        vehicle.UpdateStatus(run.batch.records[i], true);
    }
    for (const auto& [bit, to] : states) {
        const DeviceOnline deviceOnline = [&run, bit = bit](const std::string& idno) {
            return bit < 0 ? run.batch.Find(idno) != 0 : ((FoldedMask(run, idno) >> bit) & 1) != 0;
        };
        if (auto changed = ApplyToModel(MakeOnlineRecord(vehicle, to, run.now), &deviceOnline)) {
            FollowState(*changed, to);
            run.pending.push_back({std::move(changed), to});
            ++run.changes;
        }
    }
}

uint8_t CVehicleStatusUpdater::FoldedMask(const Run& run, const std::string& idno) {
    std::vector<size_t> found;
    run.batch.Find(idno, &found);
    uint8_t mask = 0;
    for (size_t i : found) mask |= i < run.folded.size() ? run.folded[i] : 0;
    return found.empty() ? FoldedOnlyMask(run, idno) : mask;
}

uint8_t CVehicleStatusUpdater::FoldedOnlyMask(const Run& run, std::string_view idno) {
    const auto it = std::lower_bound(run.foldedOnly.begin(), run.foldedOnly.end(), idno,
                                     [](const auto& entry, std::string_view key) { return entry.first < key; });
    return it != run.foldedOnly.end() && it->first == idno ? it->second : 0;
}

void CVehicleStatusUpdater::TakeDeviceRecord(Run& run, size_t index) {
    if (run.taken[index]) return;
    run.taken[index] = true;
    VehiStatusRecord& record = run.batch.records[index];
    if (const auto device = g_VMgrDevice.FindDeviceByIdno(record.DevIdno())) {
        GpsRecord gps = record.Gps();
        CGpsConvert::ConvertPositionFor(gps, run.mapType, run.language);
        record.SetGps(gps);
        device->UpdateStatus(record, true);
    }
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

void CVehicleStatusUpdater::ApplyVehicleStatus(const VehiAlarmRecord& record, const StatusBatch* batchOnline) {
    const DeviceOnline fromBatch = [batchOnline](const std::string& idno) { return batchOnline->Find(idno) != 0; };
    if (const auto vehicle = ApplyToModel(record, batchOnline != nullptr ? &fromBatch : nullptr))
        Announce(record, *vehicle);
}

std::shared_ptr<CVehicleBase> CVehicleStatusUpdater::ApplyToModel(const VehiAlarmRecord& record,
                                                                  const DeviceOnline* batchOnline) {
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
    if (!vehicle || wasOnline == online) return nullptr;

    if (batchOnline != nullptr) {
        for (const DevicePtr& device : vehicle->CopyDevices()) {
            const std::string own = device->GetIdno();
            const int value = (*batchOnline)(own) ? 1 : 0;
            device->SetOnline(value);
            if (const auto registered = g_VMgrDevice.FindDeviceByIdno(own)) registered->SetOnline(value);
        }
    } else {
        if (const DevicePtr main = vehicle->GetMainDevice()) main->SetOnline(online ? 1 : 0);
        if (const DevicePtr own = vehicle->FindDeviceByIdno(idno)) own->SetOnline(online ? 1 : 0);
    }
    return vehicle;
}

void CVehicleStatusUpdater::Announce(const VehiAlarmRecord& record, const CVehicleBase& vehicle) {
    const bool online = record.AlarmType() == alarmtype::kOnline;
    m_sink.AddEventRecord(record);
    m_sink.RunOnlineLinkage(vehicle, online);
    FollowState(vehicle, online);
}

void CVehicleStatusUpdater::FollowState(const CVehicleBase& vehicle, bool online) {
    m_sink.UpdateMonitorVehicle(vehicle);
    m_sink.RefreshVehicle(vehicle);
    if (online) m_sink.MonitorOnlineVehicle(vehicle);
}
