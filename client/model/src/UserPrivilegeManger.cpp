#include "model/UserPrivilegeManger.h"

#include "model/ModelEnv.h"
#include "model/ModelText.h"

using model::PrivilegeRecord;

void CUserPrivilegeManger::SetPrivileges(const PrivilegeRecord& record) {
    CAutoLock guard(&m_lock);
    m_privileges.clear();
    const int32_t restriction = record.I32(PrivilegeRecord::kRestriction);
    m_restriction.store(restriction);
    if (restriction == 0) return;
    // Decimal ids are ASCII in every code page the server uses, so the list is read as it stands.
    for (int id : model::ParseNumberList(record.Text(PrivilegeRecord::kIds, PrivilegeRecord::kIdsSize))) {
        if (id > 0) m_privileges.insert(id);
    }
}

int CUserPrivilegeManger::HasPrivilege(int id) const {
    if (m_restriction.load() == 0) return 1;
    if (id == kPrivilegeMapPage && !model::ClientBit(13)) return 1;
    CAutoLock guard(&m_lock);
    return m_privileges.count(id) ? 1 : 0;
}
