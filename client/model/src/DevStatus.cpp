/*
 * Keeps a device's latest status record with a state pair and a changed flag, all under one mutex.
 * A record comes in through Take, which may refuse it, and otherwise stores it and tells a mere
 * renewal from a change of state. That verdict compares the followed parts of the old and new
 * records, the pair and the time order.
 */
#include "model/DevStatus.h"

#include <algorithm>

using model::VehiStatusRecord;

namespace {

// The parts of a record that a renewal keeps (see CDevStatus::Taken).
struct RecordState {
    uint32_t status1 = 0;
    uint32_t status2 = 0;
    uint32_t status3 = 0;
    int32_t coordKind = 0;
    bool longitude = false;
    // Coordinates count only as zero or nonzero, so a moving vehicle still yields renewals.
    bool latitude = false;
    bool timed = false;
    bool operator==(const RecordState&) const = default;
};

// Parts that are not followed become 0 or false on both sides and so can't make two states differ.
RecordState StateOf(const VehiStatusRecord& record, bool empty, const CDevStatus::Followed& followed) {
    const model::GpsRecord gps = record.Gps();
    return {gps.status1 & followed.status1,
            gps.status2 & followed.status2,
            gps.status3 & followed.status3,
            followed.position ? gps.coordKind : 0,
            followed.position && gps.longitude != 0,
            followed.position && gps.latitude != 0,
            followed.validTime && !empty && model::PackedTime::HasTime(record.Time())};
}

}  // namespace

bool CDevStatus::Update(const VehiStatusRecord& record, bool newerOnly) {
    return Take(record, newerOnly) != Taken::kNot;
}

CDevStatus::Taken CDevStatus::Take(const VehiStatusRecord& record, bool newerOnly) {
    std::lock_guard lock(m_mutex);
    const int order = model::PackedTime::Compare(record.Time(), m_record.Time());
    // With newerOnly, an equal time is refused like an earlier one; m_force lets one record
    // through regardless and is cleared below.
    if (!m_force && newerOnly && order != 1) return Taken::kNot;
    const bool first = m_force;
    // The old state must be captured before m_record is overwritten.
    const RecordState before = StateOf(m_record, IsEmptyLocked(), m_followed);
    const int32_t codeBefore = m_stateCode;
    const int32_t detailBefore = m_stateDetail;
    m_record = record;
    m_changed = true;
    m_force = false;
    constexpr size_t kGps = model::status::kGps;
    // Code 0 leaves the whole pair alone: with 256 and 5 held, a record with code 0 and detail 9
    // keeps 256 and 5.
    if (const int32_t code = record.I32(kGps + model::gps::kFeeStateCode); code != 0) {
        m_stateCode = code;
        m_stateDetail = record.I32(kGps + model::gps::kFeeStateDetail);
    }
    // An earlier time moves the moment a device is lost forward: a change of state too.
    const bool same = !first && order >= 0 && StateOf(m_record, IsEmptyLocked(), m_followed) == before &&
                      m_stateCode == codeBefore && m_stateDetail == detailBefore;
    return same ? Taken::kRenewed : Taken::kStateChanged;
}

VehiStatusRecord CDevStatus::GetRecord() const {
    std::lock_guard lock(m_mutex);
    return m_record;
}

// The caller must hold m_mutex. Bytes before the speed word are not looked at, so a record with
// only those set still counts as empty.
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

// Set by renewals too, and stays set until ClearChanged.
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

// Returns whether the pair differed; m_changed is not touched, and a later record with a nonzero
// code replaces the pair.
bool CDevStatus::SetStatePair(int32_t code, int32_t detail) {
    std::lock_guard lock(m_mutex);
    const bool differs = code != m_stateCode || detail != m_stateDetail;
    m_stateCode = code;
    m_stateDetail = detail;
    return differs;
}

int32_t CDevStatus::GetStateCode() const {
    std::lock_guard lock(m_mutex);
    return m_stateCode;
}

bool CDevStatus::HasStateCode256() const {
    return GetStateCode() == 0x100;
}
