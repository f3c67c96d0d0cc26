#pragma once

// The status holder of a vehicle or a device: the last accepted 104-byte status record, a changed flag for
// the panes and the state code pair. Every status update of the model passes through it.
//
// The holder has its own small lock so that a reader on one thread never sees a record half-copied by an
// update on another (updates come from the loader, the UI thread and the running-state callback thread).
// It is a leaf lock: nothing else is taken while it is held.

#include <cstdint>
#include <mutex>

#include "model/ModelRecords.h"

class CDevStatus {
public:
    // What the holder's followers read of a status (see Take): these bits of the three status words; with position,
    // the coordinate kind and which coordinates are given; with validTime, whether the record is empty or has a valid
    // time.
    struct Followed {
        uint32_t status1 = ~0u;
        uint32_t status2 = ~0u;
        uint32_t status3 = ~0u;
        bool position = true;
        bool validTime = true;
    };

    // Follows the whole state.
    CDevStatus() = default;
    explicit CDevStatus(const Followed& followed) : m_followed(followed) {}
    virtual ~CDevStatus() = default;
    CDevStatus(const CDevStatus&) = delete;
    CDevStatus& operator=(const CDevStatus&) = delete;

    // The first update always replaces the record. After that, an update with newerOnly set replaces it
    // only when its packed time is strictly later than the kept one; without newerOnly it always does.
    // Returns true when the record was replaced (and the changed flag set). A replacing record that carries a
    // fee state (a non-zero code) makes it the state pair.
    virtual bool Update(const model::VehiStatusRecord& record, bool newerOnly);

    // What an update did, for those that follow a status's state rather than every new record (the fleet
    // counts): a renewal gives another time, place, speed, heading, mileage, temperatures or state
    // duration and keeps the state: what the holder follows (the bits of the status words, the coordinate kind,
    // whether each coordinate is given, whether the record is empty or has a valid time) and the state pair. A
    // record earlier than the kept one changes the state.
    enum class Taken {
        kNot,
        kRenewed,
        kStateChanged,  // the first record too
    };
    // Update, telling what it did.
    Taken Take(const model::VehiStatusRecord& record, bool newerOnly);
    // A copy of the kept record (104 zero bytes until the first update).
    virtual model::VehiStatusRecord GetRecord() const;
    // True when the GPS block after the packed time (record bytes 36..103) is all zero.
    virtual bool IsEmpty() const;
    // Not empty, and the packed time has a non-zero year and month.
    virtual bool HasValidTime() const;
    virtual bool IsChanged() const;
    virtual void ClearChanged();

    void GetStatePair(int32_t& code, int32_t& detail) const;
    // Sets the state code pair (the model itself never changes it; 1 and 0 until set); true when it differed.
    bool SetStatePair(int32_t code, int32_t detail);
    int32_t GetStateCode() const;
    bool HasStateCode256() const;

private:
    bool IsEmptyLocked() const;

    const Followed m_followed{};
    mutable std::mutex m_mutex;  // guards every member below
    model::VehiStatusRecord m_record;
    int32_t m_stateCode = 1;
    int32_t m_stateDetail = 0;
    bool m_changed = true;
    bool m_force = true;  // cleared by the first update
};
