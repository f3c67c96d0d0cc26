#include "model/DevStatus.h"

#include <algorithm>

using model::VehiStatusRecord;

bool CDevStatus::Update(const VehiStatusRecord& record, bool newerOnly) {
    std::lock_guard lock(m_mutex);
    if (!m_force && newerOnly && model::PackedTime::Compare(record.Time(), m_record.Time()) != 1) return false;
    m_record = record;
    m_changed = true;
    m_force = false;
    constexpr size_t kGps = model::status::kGps;
    if (const int32_t code = record.I32(kGps + model::gps::kFeeStateCode); code != 0) {
        m_stateCode = code;
        m_stateDetail = record.I32(kGps + model::gps::kFeeStateDetail);
    }
    return true;
}

VehiStatusRecord CDevStatus::GetRecord() const {
    std::lock_guard lock(m_mutex);
    return m_record;
}

bool CDevStatus::IsEmptyLocked() const {
    const auto begin = m_record.bytes.begin() + model::status::kGps + model::gps::kSpeedWord;
    return std::all_of(begin, m_record.bytes.end(), [](uint8_t b) { return b == 0; });
}

bool CDevStatus::IsEmpty() const {
    std::lock_guard lock(m_mutex);
    return IsEmptyLocked();
}

bool CDevStatus::HasValidTime() const {
    std::lock_guard lock(m_mutex);
    return !IsEmptyLocked() && model::PackedTime::HasTime(m_record.Time());
}

bool CDevStatus::IsChanged() const {
    std::lock_guard lock(m_mutex);
    return m_changed;
}

void CDevStatus::ClearChanged() {
    std::lock_guard lock(m_mutex);
    m_changed = false;
}

void CDevStatus::GetStatePair(int32_t& code, int32_t& detail) const {
    std::lock_guard lock(m_mutex);
    code = m_stateCode;
    detail = m_stateDetail;
}

void CDevStatus::SetStatePair(int32_t code, int32_t detail) {
    std::lock_guard lock(m_mutex);
    m_stateCode = code;
    m_stateDetail = detail;
}

int32_t CDevStatus::GetStateCode() const {
    std::lock_guard lock(m_mutex);
    return m_stateCode;
}

bool CDevStatus::HasStateCode256() const {
    return GetStateCode() == 0x100;
}
