/*
 * Holds the user's map settings behind a mutex and gives out copies of the record and its centre
 * as coordinate text.
 */
#include "model/UserMapConfig.h"

#include "model/ModelText.h"

using model::UserMapConfigRecord;

void CUserMapConfig::Set(bool hasRecord, const UserMapConfigRecord* record) {
    std::lock_guard lock(m_mutex);
    if (hasRecord && record) m_record = *record;
    // Set even when no record came, so IsValid tells that an answer arrived, not that it held
    // settings.
    m_received = true;
}

bool CUserMapConfig::IsValid() const {
    std::lock_guard lock(m_mutex);
    return m_received;
}

UserMapConfigRecord CUserMapConfig::GetRecord() const {
    std::lock_guard lock(m_mutex);
    return m_record;
}

QString CUserMapConfig::GetCenterLongitudeText() const {
    std::lock_guard lock(m_mutex);
    const int32_t lon = m_record.I32(UserMapConfigRecord::kCenterLongitude);
    return lon != 0 ? model::CoordinateText(lon) : QString();
}

QString CUserMapConfig::GetCenterLatitudeText() const {
    std::lock_guard lock(m_mutex);
    // Tests the longitude on purpose: a zero there means no centre, and both texts are then empty
    // together.
    if (m_record.I32(UserMapConfigRecord::kCenterLongitude) == 0) return {};
    return model::CoordinateText(m_record.I32(UserMapConfigRecord::kCenterLatitude));
}
