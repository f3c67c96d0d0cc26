#pragma once

// The online state of every vehicle, kept current from the vehicle-status channel's batches (about every
// 300 s one status record and one online value per device) and from the online/offline records of the
// vehicle-alarm subscription. Every change of a vehicle's state becomes one online (type 17) or offline
// (type 67) record handed to the sink: the event list, the main window's linkage, the monitor list and the
// trees. Plain class over the model's registries; the device tree pane is its sink. UI thread, except
// CopyBatch, which also indexes the batch on the library's thread, so the UI thread never walks a whole batch at
// once.
//
// A batch reaches the model online values first, as the fleet counts and the sink show them first: each vehicle whose
// state the batch changes takes its records and its new state when its turn comes, and the sink follows that state at
// once (the monitor list's row, the trees, an online vehicle's check and row); once every vehicle's state is through,
// the other records (positions) reach the devices and vehicles, which ends the model's part; the fleet counter holds
// its counts from the batch's first step to that end (CFleetStatusCounter::OpenBatch), so the status strip shows the
// batch whole or not at all. Then the sink hears of the changes' events (the event list, the linkage). A record on its
// own reaches the sink whole, in the order of a change.
//
// A batch dropped for a newer one (see Queue) keeps its online values, folded into the newer one: each vehicle whose
// state in it differed from the state before still changes to it and back (its events, its linkage), against its
// state then; its records and positions go.
//
// A vehicle's previous state is that of all its devices (any online: online). A batch gives each of its
// devices its own online value, so a vehicle whose devices all went quiet raises one offline record, not
// one per batch.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/AlarmRecord.h"
#include "model/ModelRecords.h"

class CVehicleBase;

// One batch as the status callback delivers it, copied (and indexed) for the UI thread. The index is one flat
// array, so a batch of a large fleet goes without a free per device.
struct StatusBatch {
    std::vector<model::VehiStatusRecord> records;
    std::vector<int16_t> online;  // one per record, widened from the library's signed byte
    std::vector<uint32_t> order;  // the records by device IDNO, each IDNO's in batch order (made by Index)
    // Indexes the records by device IDNO (the shorter of records and online sets the batch's length).
    void Index();
    bool IsIndexed() const { return order.size() == std::min(records.size(), online.size()); }
    // The IDNO's records in batch order, appended to out; the OR of their online values (0 when none).
    int Find(std::string_view idno, std::vector<size_t>* out = nullptr) const;
};

class IVehicleStatusSink {
public:
    virtual ~IVehicleStatusSink() = default;
    // The event pane lists the record (it copies it).
    virtual void AddEventRecord(const model::VehiAlarmRecord& record) = 0;
    // The main window's online/offline linkage step.
    virtual void RunOnlineLinkage(const CVehicleBase& vehicle, bool online) = 0;
    virtual void UpdateMonitorVehicle(const CVehicleBase& vehicle) = 0;
    // Every registered tree and list refreshes the vehicle; the group counts are rewritten.
    virtual void RefreshVehicle(const CVehicleBase& vehicle) = 0;
    // A vehicle came online: checked in the tree and added to the monitor list (when the tree has boxes).
    virtual void MonitorOnlineVehicle(const CVehicleBase& vehicle) = 0;
    // Every vehicle's state of a batch is taken; its events and positions come next.
    virtual void StatesTaken() = 0;
};

class CVehicleStatusUpdater {
public:
    explicit CVehicleStatusUpdater(IVehicleStatusSink& sink);
    ~CVehicleStatusUpdater();

    // Copies and indexes a delivery (count 104-byte records, count online bytes); null for a null or empty one.
    static std::unique_ptr<StatusBatch> CopyBatch(const void* records, const unsigned char* online, int count);

    // Updates the devices' and vehicles' status records from the batch (newer only, positions converted for
    // the map) and applies every vehicle whose state the batch changes. Returns the number of changes.
    int OnVehiStatus(StatusBatch& batch);
    // The same in pieces, so a large fleet's batch leaves the other events their turn: Queue keeps the batch
    // behind those not yet through (a batch queued and not begun yet goes: this newer one supersedes it, keeping only
    // its online values, and SupersededCount counts it); Continue applies their vehicles' states, changes and records
    // in the same order as OnVehiStatus, asking stop after each one, and says whether every queued batch is through or
    // waits for the gate (Hold). ContinueModel does the same only while the first queued batch's model part lasts
    // (IsTakingModel), so that the caller can give it a turn of its own. A batch that comes unindexed is indexed on
    // its first step.
    void Queue(std::unique_ptr<StatusBatch> batch);
    // Keeps an online or offline record behind the batches not yet through: it came after them, so Continue
    // applies it (as ApplyVehicleStatus) once they are, and it has the last word.
    void QueueRecord(const model::VehiAlarmRecord& record);
    bool Continue(const std::function<bool()>& stop);
    bool IsTakingModel() const;
    bool ContinueModel(const std::function<bool()>& stop);
    bool HasQueued() const { return !m_queued.empty(); }
    // The gate of a reload of the device list: while held, Continue begins no queued batch or record (one begun goes
    // on to its end), so none reaches a fleet that is about to be replaced, nor half of it each fleet. Once released,
    // the queued ones go onto the fleet swapped in meanwhile.
    void Hold() { m_bHeld = true; }
    void Release() { m_bHeld = false; }
    bool IsHeld() const { return m_bHeld; }
    // A batch is begun and not through.
    bool IsMidBatch() const;
    // Continue has a step to take now.
    bool CanContinue() const { return !m_queued.empty() && (!m_bHeld || IsMidBatch()); }
    size_t SupersededCount() const { return m_nSuperseded; }
    // The OR of the batch's online values over the vehicle's devices (exact IDNO match); 0 when none is in it.
    static int MatchVehicleStatus(const CVehicleBase& vehicle, const StatusBatch& batch);
    // Applies one online or offline record (748 bytes, type at 144). The record's device takes the address,
    // kind and online values it carries; a vehicle whose state differs from the record's raises the change.
    // batchOnline: an indexed status batch; every device of the vehicle then takes its own online value from it
    // (0 when missing), else the vehicle's main device takes the record's.
    void ApplyVehicleStatus(const model::VehiAlarmRecord& record, const StatusBatch* batchOnline = nullptr);

    // The 748-byte record of a change: the vehicle's status IDNO (its main device's when it has none yet),
    // its GPS block, the given local time (packed) and the type.
    static model::VehiAlarmRecord MakeOnlineRecord(const CVehicleBase& vehicle, bool online, uint32_t alarmTime);

private:
    struct Run;
    // A device's online value by IDNO in the batch a change of state takes.
    using DeviceOnline = std::function<bool(const std::string& idno)>;
    // Drops the batches queued and not begun, their online values folded into the newer one.
    void DropNotBegun(Run& newer);
    static void FoldInto(Run& dropped, Run& newer);
    // The device's online values in the dropped batches (bit k: the k-th).
    static uint8_t FoldedMask(const Run& run, const std::string& idno);
    static uint8_t FoldedOnlyMask(const Run& run, std::string_view idno);
    // One vehicle's state, one change or one record of the run; false when the run is through.
    bool Step(Run& run);
    // The vehicle's state from the batch; a change takes the vehicle's records at once and is kept for the sink.
    void TakeVehicleState(Run& run);
    // The registry's device of the record takes it (its position converted for the map), once.
    static void TakeDeviceRecord(Run& run, size_t index);
    // ApplyVehicleStatus without the sink: the vehicle whose state the record changed, null when none.
    // batchOnline: every device of the vehicle takes its own value from it.
    std::shared_ptr<CVehicleBase> ApplyToModel(const model::VehiAlarmRecord& record, const DeviceOnline* batchOnline);
    // The sink's part of a vehicle's change of state.
    void Announce(const model::VehiAlarmRecord& record, const CVehicleBase& vehicle);
    // The part the operator sees of the state: the monitor list's row, the trees, an online vehicle's check and row.
    void FollowState(const CVehicleBase& vehicle, bool online);

    IVehicleStatusSink& m_sink;
    std::deque<std::unique_ptr<Run>> m_queued;
    size_t m_nSuperseded = 0;
    bool m_bHeld = false;
};
