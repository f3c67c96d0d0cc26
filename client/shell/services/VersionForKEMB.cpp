/*
 * Joins line records, active tasks and known devices into a map of line groups, and passes line
 * data on to the line store. RefreshVehicleMaps first rebuilds all groups as unplaced, then raises
 * those that a complete task names; the order matters, because a rebuild discards earlier marks.
 * The group map is the only state kept here and has no lock. In the gated methods a result of 0
 * means the feature bit is clear, so a task or record that is not found still gives 1;
 * LoadLineInfo returns the close's result instead.
 */
#include "services/VersionForKEMB.h"

#include <span>

#include "foundation/PluginHttpEntity.h"
#include "foundation/VersionsMgr.h"
#include "model/DevGroup.h"
#include "model/LineInfo.h"
#include "model/LineStore.h"
#include "model/VMgrDevice.h"
#include "platform/CodePage.h"

namespace {

constexpr size_t kTaskLineRecord = 640;
// A task record carries a whole line record from byte 640 on. The assertion keeps the spans that
// LoadLinesFromTasks and UpdateLineFromTask cut there inside the task's bytes.
static_assert(kTaskLineRecord + model::kLineRecordSize <= model::kQueryRecordSize);

std::string_view TaskText(const model::QueryRecord& task, size_t offset) {
    return platform::FieldText(task.data() + offset, model::query::kTextSize);
}

}  // namespace

int CVersionForKEMB::IsEnabled() const {
    return g_VersionsMgr.IsClientBit15();
}

int CVersionForKEMB::StoreServerRecord(const model::VariantRecord& record) {
    if (!IsEnabled()) return 0;
    g_RecordStore.Update(record);
    return 1;
}

int CVersionForKEMB::RefreshVehicleMaps() {
    if (!IsEnabled()) return 0;
    RebuildGroups();
    std::vector<const model::QueryRecord*> tasks;
    g_QueryRecordStore.CollectActive(tasks);
    ActivateGroups(tasks);
    return 1;
}

int CVersionForKEMB::RebuildGroups() {
    if (!IsEnabled()) return 0;
    // Copies handed out keep their own references to the old groups.
    m_groups.clear();
    for (const auto& [key, record] : g_RecordStore.CopyAll()) {
        model::DevListGroup info{};
        info.SetI32(model::grp::kId, record->Id());
        // A name longer than the field is cut to its first kNameSize bytes.
        info.SetText(model::grp::kName, model::grp::kNameSize,
                     record->Name().substr(0, std::min<size_t>(record->Name().size(), model::grp::kNameSize)));
        info.SetI32(model::grp::kParentId, -2);
        auto group = std::make_shared<CDevGroup>();
        group->SetInfo(info);
        // Keyed by the record's own id, not the store's key, because FindGroup looks up by that
        // id; of two records with one id the later replaces the earlier.
        m_groups[record->Id()] = std::move(group);
    }
    return 1;
}

int CVersionForKEMB::ActivateGroups(const std::vector<const model::QueryRecord*>& tasks) {
    if (!IsEnabled()) return 0;
    for (const model::QueryRecord* task : tasks) {
        if (!task) continue;
        // The pointer leads into the task store, so the lookups below work on a copy of the bytes.
        const model::QueryRecord copy = *task;
        ActivateGroupForTask(copy);
    }
    return 1;
}

int CVersionForKEMB::ActivateGroupForTask(const model::QueryRecord& task) {
    if (!IsEnabled()) return 0;
    if (!IsTaskComplete(task)) return 1;
    // IsTaskComplete answers only yes or no, so the record is looked up again for its id.
    const VariantRecordPtr record = g_RecordStore.FindByName(TaskText(task, model::query::kName));
    if (!record) return 1;
    if (const std::shared_ptr<CDevGroup> group = FindGroup(record->Id())) {
        model::DevListGroup info = group->GetInfo();
        info.SetI32(model::grp::kParentId, -1);
        // Maps filled by CopyGroups share this object and see the new parent too, until
        // RebuildGroups puts a new group in its place here.
        group->SetInfo(info);
    }
    return 1;
}

int CVersionForKEMB::IsTaskComplete(const model::QueryRecord& task) const {
    if (!g_RecordStore.FindByName(TaskText(task, model::query::kName))) return 0;
    if (!g_VMgrDevice.FindDeviceByIdno(TaskText(task, model::query::kFirstIdno))) return 0;
    if (!g_VMgrDevice.FindDeviceByIdno(TaskText(task, model::query::kSecondIdno))) return 0;
    return 1;
}

int CVersionForKEMB::CopyGroups(GroupMap& groups) const {
    if (!IsEnabled()) return 0;
    groups = m_groups;
    return 1;
}

int CVersionForKEMB::FreeGroups(GroupMap& groups) const {
    if (!IsEnabled()) return 0;
    groups.clear();
    return 1;
}

std::shared_ptr<CDevGroup> CVersionForKEMB::FindGroup(int32_t id) const {
    const auto it = m_groups.find(id);
    return it == m_groups.end() ? nullptr : it->second;
}

int CVersionForKEMB::LoadLineInfo() {
    if (!IsEnabled()) return 0;
    int handle = 0;
    g_PluginHttpEntity.OpenLineInfo(&handle);
    // Each callback is set ahead of the requests it serves, so that their answers find the line
    // store as receiver.
    g_PluginHttpEntity.SetGetStartEndPointCB(handle, &g_LineStore, &CLineStore::OnStartEndPoint);
    g_PluginHttpEntity.GetStartPoint(handle);
    g_PluginHttpEntity.GetEndPoint(handle);
    g_PluginHttpEntity.SetVehicleTypeCB(handle, &g_LineStore, &CLineStore::OnVehicleType);
    g_PluginHttpEntity.GetVehicleType(handle);
    return g_PluginHttpEntity.CloseLineInfo(handle);
}

int CVersionForKEMB::LoadLinesFromTasks() {
    if (!IsEnabled()) return 0;
    std::vector<const model::QueryRecord*> tasks;
    g_QueryRecordStore.CollectActive(tasks);
    for (const model::QueryRecord* task : tasks) {
        g_LineStore.UpdateLine(std::span<const uint8_t>(task->data() + kTaskLineRecord, model::kLineRecordSize));
    }
    return 1;
}

int CVersionForKEMB::UpdateLineFromTask(int32_t taskId) {
    if (!IsEnabled()) return 0;
    const model::QueryRecord* found = g_QueryRecordStore.FindById(taskId);
    if (!found) return 1;
    const model::QueryRecord task = *found;
    g_LineStore.UpdateLine(std::span<const uint8_t>(task.data() + kTaskLineRecord, model::kLineRecordSize));
    return 1;
}
