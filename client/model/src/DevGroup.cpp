/*
 * Holds one group's record behind a mutex; the setter replaces it whole and the getters read under
 * the same lock, so no reader meets a half-copied record.
 */
#include "model/DevGroup.h"

#include "model/ModelEnv.h"
#include "model/ModelText.h"

using namespace model;

void CDevGroup::SetInfo(const DevListGroup& record) {
    std::lock_guard lock(m_mutex);
    m_record = record;
}

DevListGroup CDevGroup::GetInfo() const {
    std::lock_guard lock(m_mutex);
    return m_record;
}

int32_t CDevGroup::GetId() const {
    std::lock_guard lock(m_mutex);
    return m_record.Id();
}

int32_t CDevGroup::GetParentId() const {
    std::lock_guard lock(m_mutex);
    return m_record.ParentId();
}

QString CDevGroup::GetDisplayName() const {
    std::lock_guard lock(m_mutex);
    // The continuation field is read only for UTF-8 servers with client bit 15 clear; otherwise
    // the name is the first field as ANSI.
    if (ServerTextsAreUtf8() && !ClientBit(15)) {
        constexpr size_t kBase = grp::kNameSize - 1;
        return Utf8Text(
            JoinContinued(m_record.Text(grp::kName, kBase), kBase, m_record.Text(grp::kNameCont, grp::kNameContSize)));
    }
    return AnsiText(m_record.Text(grp::kName, grp::kNameSize));
}
