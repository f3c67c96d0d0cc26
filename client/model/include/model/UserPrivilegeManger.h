#pragma once

// The logged-in user's privileges: a restriction value (0 = every privilege) and a list of privilege ids,
// from part 1 of the user information.

#include <cstdint>
#include <atomic>
#include <set>

#include "foundation/AutoLock.h"
#include "foundation/MutexLock.h"
#include "foundation/StaticObject.h"
#include "model/ModelRecords.h"

namespace model {
// Privilege record: int32 restriction value, then 1024 bytes of comma-separated decimal ids (ANSI).
struct PrivilegeRecord : ByteRecord<kPrivilegeRecordSize> {
    static constexpr size_t kRestriction = 0;
    static constexpr size_t kIds = 4;
    static constexpr size_t kIdsSize = 1024;
};
static_assert(PrivilegeRecord::kIds + PrivilegeRecord::kIdsSize == kPrivilegeRecordSize);
}  // namespace model

class CUserPrivilegeManger : public CStaticObject<CUserPrivilegeManger> {
public:
    static constexpr int kPrivilegeMapPage = 613;

    // Replaces the previous state: the restriction value, and (when it is not 0) every id above 0 of the
    // list.
    void SetPrivileges(const model::PrivilegeRecord& record);
    // 1 for an unrestricted user; 1 for the map page when feature bit 13 is clear; else 1 when the id is
    // in the list.
    int HasPrivilege(int id) const;

private:
    std::atomic<int32_t> m_restriction{-1};
    mutable CMutexLock m_lock;  // guards m_privileges
    std::set<int> m_privileges;
};

extern CUserPrivilegeManger g_UserPrivilegeManger;
