#pragma once

// The bus-line customer build (feature bit 15). Every operation marked gated tests the bit first and, when
// it is clear, does nothing and returns 0, so the ordinary code runs. With the bit set it keeps the line
// groups made from the server's line records: a line's group is at the top level (parent -1) while an
// active task names the line and both of the task's devices are known, otherwise not placed (parent -2).
// UI thread, except StoreServerRecord on the loader's thread (the record store locks itself).

#include <cstdint>

#include "foundation/StaticObject.h"
#include "model/QueryRecordStore.h"
#include "model/RecordStore.h"
#include "model/VehicleBaseMgr.h"

class CVersionForKEMB : public CStaticObject<CVersionForKEMB> {
public:
    CVersionForKEMB() = default;
    ~CVersionForKEMB() override = default;

    int IsEnabled() const;
    // Gated: adds the 1196-byte line record to the record store.
    int StoreServerRecord(const model::VariantRecord& record);
    // Gated: rebuilds the groups from the record store and marks those of the active tasks.
    int RefreshVehicleMaps();
    int RebuildGroups();
    int ActivateGroups(const std::vector<const model::QueryRecord*>& tasks);
    int ActivateGroupForTask(const model::QueryRecord& task);
    // 1 when the task's line and both its devices are known.
    int IsTaskComplete(const model::QueryRecord& task) const;
    // Gated: the caller's map becomes a copy of the line groups (the same group objects).
    int CopyGroups(GroupMap& groups) const;
    // Gated: lets go of every group of the caller's map and empties it; a group shared with the line groups
    // or another copy lives on until its last holder lets go, so each is deleted once.
    int FreeGroups(GroupMap& groups) const;
    std::shared_ptr<CDevGroup> FindGroup(int32_t id) const;
    // Gated: the bus-line service's start and end points and vehicle types into the line store; the result
    // of the close.
    int LoadLineInfo();
    // Gated: every active task's line record into the line store.
    int LoadLinesFromTasks();
    // Gated: the line record of the task with this id into the line store; an unknown id changes nothing.
    int UpdateLineFromTask(int32_t taskId);

    static constexpr const char* kLineConfigFile = ".\\KEMBLineConfig.ini";

private:
    GroupMap m_groups;  // by line record id; UI thread
};

extern CVersionForKEMB g_VersionForKEMB;
