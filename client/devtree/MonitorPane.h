#pragma once

// The event pane's monitor list and system events as the device tree pane drives them: the tree's check boxes,
// its menu and the status feeds add, remove and refresh the monitored vehicles. The event pane implements it;
// the device tree reaches it through its host table. UI thread only.

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class CVehicleBase;

namespace model {
class VehiAlarmRecord;
}

class IMonitorPane {
public:
    virtual int AddMonitorVehicle(const CVehicleBase& vehicle, int atTop, int recount, int onlyIfAbsent) = 0;
    // At the end, in the given order, those not listed yet, in one step; they take their first records on the recount
    // that follows.
    virtual void AddMonitorVehicles(const std::vector<std::shared_ptr<CVehicleBase>>& vehicles) = 0;
    virtual void RemoveMonitorVehicle(const CVehicleBase& vehicle) = 0;
    virtual void AddMonitorGroup(int groupId) = 0;
    virtual void RemoveMonitorGroup(int groupId) = 0;
    virtual void AddAllMonitorVehicles() = 0;
    virtual void RemoveAllMonitorVehicles() = 0;
    virtual void UpdateMonitorVehicle(const CVehicleBase& vehicle) = 0;
    virtual void UpdateMonitorCounts() = 0;
    virtual void RemoveVanishedVehicles() = 0;
    virtual void SelectMonitorVehicle(int nVehicleId) = 0;
    virtual void StartRunningRefresh() = 0;
    virtual int32_t AddEventRecord(const model::VehiAlarmRecord& record) = 0;
    // A command system event (flagged), posted to the pane so that it lands after the events already queued.
    virtual void PostCommandEvent(const QString& text) = 0;

protected:
    ~IMonitorPane() = default;
};
