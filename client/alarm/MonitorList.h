#pragma once

// The real-time monitor list's data: the operator's watch list of vehicles, one row each, newest on top when
// asked, with the state each row shows (the vehicle's map-marker state code and its word), and the counters
// of rows per state. The device tree drives it (check boxes, online vehicles after the map loaded), the
// running-data refresh keeps the rows current in slices of at most 200 ms, and observers (the event pane's
// list, the map) follow every row that comes, changes or goes. Rows that come or go together (a group, the whole
// fleet) do so a part at a time in slices of the event loop, one notification a part and one announcement of the
// counts once they are through. One list for the program; UI thread only.
//
// Rows hold the vehicle's id and a copy of the status record last taken, never a pointer into the model.

#include <QString>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <memory_resource>
#include <set>
#include <unordered_map>
#include <vector>

#include "model/ModelRecords.h"
#include "platform/BulkMemory.h"

class CVehicleBase;

struct MonitorRow {
    int vehicleId = 0;
    QString name;
    uint32_t addedTick = 0;
    bool hasData = false;  // updated at least once
    model::VehiStatusRecord status;
    int state = 1;  // map-marker state code: 0, 1, 2, 3, 9, 10 or 11
    bool inModel = true;
    bool tracked = true;  // put on the map and followed there (the row's check box)
};

// Total and rows per state, in the order of the counter strip.
struct MonitorCounts {
    static constexpr std::array<int, 7> kStates = {0, 3, 1, 9, 10, 2, 11};
    int total = 0;
    std::array<int, 7> perState{};  // indexes as kStates
    int Of(int state) const;
    bool operator==(const MonitorCounts&) const = default;
};

// A row that left and where it was before any row of its removal left.
struct RemovedMonitorRow {
    int index = 0;
    const MonitorRow* row = nullptr;
};

class IMonitorListObserver {
public:
    virtual ~IMonitorListObserver() = default;
    // The rows first..first + count - 1 came at once, each with its first record taken.
    virtual void OnRowsAdded(int /*first*/, int /*count*/) {}
    // Rows left at once, in ascending order of where they were (the rows live until the call returns).
    virtual void OnRowsRemoved(const std::vector<RemovedMonitorRow>& /*rows*/) {}
    // The row took a status record; stateChanged when its state word changed.
    virtual void OnRowUpdated(int /*index*/, const MonitorRow& /*row*/, bool /*stateChanged*/) {}
    virtual void OnCountsChanged(const MonitorCounts& /*counts*/) {}
    virtual void OnRowSelected(int /*index*/, const MonitorRow& /*row*/) {}
    // The row's vehicle is now tracked on the map, or no longer.
    virtual void OnRowTracked(int /*index*/, const MonitorRow& /*row*/) {}
};

class CMonitorList {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr int kRunningBudgetMs = 200;
    // A slice of the refresh: short enough that the UI thread stays responsive while thousands of rows take their
    // records.
    static constexpr int kRunningSliceMs = 20;
    // So few rows cost less than a slice: a small list is recounted in the call.
    static constexpr size_t kRecountRowsAtLeast = 1000;
    // A change of many rows (a group, an online state, the fleet, clearing) goes in slices of this much of the
    // list's clock, its rows a part at a time.
    static constexpr int kChangeSliceMs = 20;
    static constexpr size_t kChangePartRows = 256;

    CMonitorList();
    ~CMonitorList();

    void AddObserver(IMonitorListObserver* observer);
    void RemoveObserver(IMonitorListObserver* observer);
    // The clock of the running-data budget (tests pass their own).
    void SetClock(Clock clock) { m_clock = std::move(clock); }

    // ---- changes of many rows
    // The additions and removals below that take a selection of vehicles or rows (a group, an online state, the
    // fleet, clearing, the vanished vehicles) change the rows a part of kChangePartRows at a time, for
    // kChangeSliceMs at most in a call: the first slice in the call that asks, the rest by ContinueChanges while
    // IsChanging, with the other events run between them. A change waits behind those asked before it, and so
    // does a single row's addition or removal asked meanwhile, so the rows end as if each change had been made
    // at once in its turn. Observers hear of each part's rows, and of the counts once every change is through and
    // the new rows have taken their first records. A list that a change emptied gives its room back.
    bool IsChanging() const { return !m_changes.empty(); }
    void ContinueChanges();
    // Called when a further slice of the changes is due (the pane runs ContinueChanges on its next turn).
    void SetOnChangeDue(std::function<void()> fn) { m_changeDue = std::move(fn); }

    // ---- adding: 1 (also when onlyIfAbsent finds the vehicle listed and nothing changes)
    int AddMonitorVehicle(const CVehicleBase& vehicle, int atTop, int recount, int onlyIfAbsent);
    // 0 when the vehicle is not in the model.
    int AddMonitorVehicleById(int vehicleId);
    // At the end, those not listed yet (each once); they take their first records on the recount that follows.
    void AddMonitorVehicles(const std::vector<std::shared_ptr<CVehicleBase>>& vehicles);
    // The group, all its sub-groups, and their vehicles of every state and type.
    void AddMonitorGroup(int groupId);
    void AddMonitorByOnlineState(int online);
    void AddAllMonitorVehicles();

    // ---- removing
    void RemoveMonitorVehicle(const CVehicleBase& vehicle);
    void RemoveMonitorVehicleById(int vehicleId);
    void RemoveMonitorGroup(int groupId);
    void RemoveMonitorByOnlineState(int online);
    void RemoveAllMonitorVehicles();
    void RemoveMonitorRow(int index);
    void ClearMonitorList();
    // Rows whose vehicle left the model.
    void RemoveVanishedVehicles();
    // Called after every removal: the running-data subscription closes when it holds no device any more.
    void SetOnRowRemoved(std::function<void()> fn) { m_afterRemove = std::move(fn); }

    // ---- updating
    void UpdateMonitorVehicle(const CVehicleBase& vehicle);
    // Takes the record into the row; true when the row's state changed (counters then follow when recount).
    bool UpdateMonitorRow(const CVehicleBase& vehicle, const model::VehiStatusRecord& status, int index, int recount);
    // The row's name after the vehicle was renamed; the row's index, -1 when none.
    int RenameMonitorVehicle(const CVehicleBase& vehicle);
    // Tells observers of the row (the map locates it); the row's index, -1 when none.
    int SelectMonitorVehicle(int vehicleId);
    // Puts the row's vehicle on the map and follows it there, or takes it off; false when the row is no row or
    // already so.
    bool TrackMonitorRow(int index, bool tracked);
    // Takes every row's state from the model again (and gives a row that came without one its first record):
    // at least kRecountRowsAtLeast rows, then for kRunningSliceMs at most in this call, the rest by
    // ContinueRecount while IsRecountDue, with the other events run between them. Observers hear the counts
    // once the walk is through, when a counter changed. A call while a walk is under way is served by it.
    void UpdateMonitorCounts();
    void ContinueRecount();
    bool IsRecountDue() const { return m_recount.due; }
    // Called when a further slice of the recount is due (the pane runs ContinueRecount on its next turn).
    void SetOnRecountDue(std::function<void()> fn) { m_recountDue = std::move(fn); }

    // The running-data refresh over the subscribed devices (ids, ascending): rows of vehicles whose device's
    // status changed take it, within the refresh's budget of kRunningBudgetMs; the next refresh resumes where this
    // one stopped and goes round to where it began. The work comes in slices of kRunningSliceMs: this call runs
    // the first, ContinueRunningVehicles each further one while IsRunningSliceDue, with the other events run
    // between them. Each returns the vehicles whose rows changed state; touched receives every vehicle of a
    // subscribed device. The counters follow once the refresh is over.
    std::set<int> UpdateRunningVehicles(const std::set<int32_t>& devices, std::set<int>* touched = nullptr);
    std::set<int> ContinueRunningVehicles(const std::set<int32_t>& devices, std::set<int>* touched = nullptr);
    bool IsRunningSliceDue() const { return m_refresh.open; }
    size_t GetResumeIndex() const { return m_resume; }

    // The timer period of the refresh for a fleet of this many vehicles: 2000, 3000 or 5000 ms.
    static int RefreshIntervalMs(int vehicleCount);

    // ---- reading
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    const MonitorRow& Row(int index) const { return m_rows.at(static_cast<size_t>(index))->row; }
    int FindRow(int vehicleId) const;
    bool HasVehicle(int vehicleId) const { return m_byVehicle.count(vehicleId) != 0; }
    const MonitorCounts& Counts() const { return m_counts; }
    // The word of a state code ("HaveSpeed", "NoSpeed", ...), and back (an unknown word reads as 0).
    static QString StateWord(int state);
    static int StateOfWord(const QString& word);

private:
    // Runs one pass of the refresh from the resume index; false when the budget ran out.
    bool RunningPass(const std::vector<int32_t>& devices, std::chrono::steady_clock::time_point start,
                     std::chrono::steady_clock::duration budget, std::set<int>& changed, std::set<int>* touched);
    std::set<int> RunningSlice(const std::set<int32_t>& devices, std::set<int>* touched);
    MonitorCounts Recount() const;
    // Tells observers of the counts when they differ from what they were told last.
    void AnnounceCounts();
    // Rows of the vehicles, at the top or at the end in the given order, "NoSpeed" without a record yet; with
    // onlyIfAbsent none for a vehicle listed already. Observers hear of them once.
    void AddRows(const std::vector<const CVehicleBase*>& vehicles, bool atTop, bool onlyIfAbsent);
    // The rows from `from` on that leaves holds for, in one pass; observers hear of them once, and of the counts
    // unless a change is under way.
    template <class Leaves>
    void RemoveRows(Leaves leaves, size_t from = 0);
    // The rows the vehicles are looked up by (one each).
    void RemoveVehicles(std::vector<int> vehicleIds);

    struct Slot;
    // A change of many rows: the rows of vehicles that come (in order), or the rows that leave: those the vehicles
    // are looked up by when the change begins (marked first), or those that leaves holds for when the sweep
    // reaches them. The sweep goes from the last row up, so the rows below it keep their places.
    struct RowChange {
        std::vector<std::shared_ptr<CVehicleBase>> adding;
        // Or the vehicles of the fleet as it stood at the ask (the registry's own list, shared) that picks takes,
        // walked in the change's slices: they come (fleetAdds), else their rows leave.
        std::shared_ptr<const std::vector<std::shared_ptr<CVehicleBase>>> fleet;
        std::function<bool(const CVehicleBase&)> picks;
        bool fleetAdds = false;
        bool atTop = false;
        bool onlyIfAbsent = true;
        std::vector<int> leavingVehicles;
        std::function<bool(const Slot&)> leaves;
        size_t next = 0;  // the next vehicle to add or to mark
        bool sweeping = false;
        size_t unjudged = 0;  // while sweeping: the rows below this one are still to be judged
    };
    void AskChange(RowChange change);
    // Goes on with the change while sliceUp says no; true once it is through.
    bool StepChange(RowChange& change, const std::function<bool()>& sliceUp);
    bool SweepStep(RowChange& change, const std::function<bool()>& sliceUp);
    // A change over the fleet's vehicles of every state and type that picks takes (of the groups, when given).
    void AskFleetChange(bool adds, const std::set<int32_t>* groups);
    void RecountRow(size_t index);
    template <class F>
    void Notify(F f) {
        for (IMonitorListObserver* o : m_observers) f(*o);
    }

    // A row and its place: rows come only at the top or the end, so place - m_firstPlace is the row's index
    // without a look-up table; a removal numbers the places again.
    struct Slot {
        MonitorRow row;
        int64_t place = 0;
        bool leaving = false;                         // marked by a removal under way
        std::pmr::memory_resource* memory = nullptr;  // the list's, which the slot goes back to
    };
    int IndexOf(const Slot& slot) const { return static_cast<int>(slot.place - m_firstPlace); }
    // Slots live in the list's own memory. The slot names it, so a row's pointer stays one word: rows at the top
    // move the whole list along.
    struct SlotRelease {
        void operator()(Slot* slot) const;
    };
    using SlotPtr = std::unique_ptr<Slot, SlotRelease>;
    SlotPtr NewSlot();

    // The rows, their slots and the look-ups of a fleet: given back whole to the system once a change emptied the
    // list, without a trim of the whole heap.
    platform::CBulkMemory m_memory;
    std::pmr::vector<SlotPtr> m_rows{&m_memory};
    // The row a vehicle is looked up by: its newest, or after that left the first of its others.
    std::pmr::unordered_map<int, Slot*> m_byVehicle{&m_memory};
    int64_t m_firstPlace = 0;
    std::vector<IMonitorListObserver*> m_observers;
    MonitorCounts m_counts;     // follows every row as it comes, changes or goes
    MonitorCounts m_announced;  // what observers were told last
    size_t m_resume = 0;
    struct RunningRefresh {
        bool open = false;       // a further slice is due
        bool goesRound = false;  // it began mid-list and has not gone round yet
        std::chrono::steady_clock::duration spent{};
        bool changed = false;  // a row's state changed in one of its slices
    };
    RunningRefresh m_refresh;
    struct Recounting {
        bool due = false;
        size_t next = 0;  // the first row the walk has not reached
    };
    Recounting m_recount;
    std::function<void()> m_recountDue;
    std::deque<RowChange> m_changes;  // the first one is under way
    bool m_bStepping = false;
    std::function<void()> m_changeDue;
    Clock m_clock;
    std::function<void()> m_afterRemove;
};
