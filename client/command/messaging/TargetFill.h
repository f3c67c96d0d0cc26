#pragma once

// The rows a command window makes for the targets it is given, made a slice of the event loop at a time
// (CSlicedWork), so a fleet of targets does not hold the UI thread. Each Add is a job of so many places, visited in
// order (a visit says whether it made a row); a job given while others are under way waits behind them, so the rows
// come in the order the targets were given. A job's begin runs when its turn comes (where it takes what it needs of
// the rows made before it). The window holds off what needs the whole list (its Start) while IsFilling. UI thread.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "command/messaging/TargetVehicles.h"
#include "devtree/SlicedWork.h"
#include "model/VehicleBase.h"

class CTargetFill {
public:
    struct Job {
        size_t count = 0;
        std::function<void()> begin;
        std::function<bool(size_t index)> visit;
    };

    // The first slice runs in the call when nothing waits before the job: a few targets are listed when it returns.
    void Add(Job job);
    // Drops the job under way and those waiting (the rows they would make were emptied).
    void Stop();
    bool IsFilling() const { return m_work.IsRunning(); }
    // After a slice that made rows, and when the fill begins to take more than a slice or ends after it did: the
    // window shows the rows made so far and whether more are coming. A fill that made nothing in one slice tells
    // nothing.
    std::function<void()> OnSlice;

private:
    bool Step(const CSlicedWork::SliceUp& sliceUp);
    void Tell(bool filling);

    std::deque<Job> m_jobs;
    size_t m_next = 0;     // the next place of the first job
    bool m_begun = false;  // the first job's begin ran
    bool m_made = false;   // rows made since the window was told
    bool m_toldFilling = false;
    CSlicedWork m_work;
};

namespace targetvehicles {

// A job that makes a row for each vehicle the chooser chooses and no row stands for yet: when the job's turn comes
// the rows made so far (rows, whose key gives a row's vehicle id) are noted, then make appends a row for each
// further vehicle, once. rows must outlive the job.
template <class Row, class Key>
CTargetFill::Job VehicleRowsJob(CChooser chooser, const std::vector<Row>& rows, Key key,
                                std::function<void(const CVehicleBase& vehicle)> make) {
    auto chosen = std::make_shared<CChooser>(std::move(chooser));
    auto listed = std::make_shared<TakenIds>();
    CTargetFill::Job job;
    job.count = chosen->Count();
    job.begin = [&rows, key, listed] {
        for (const Row& row : rows) listed->ids.insert(key(row));
    };
    job.visit = [chosen, listed, make = std::move(make)](size_t index) {
        const auto vehicle = chosen->Chosen(index);
        if (!vehicle || !listed->ids.insert(vehicle->GetId()).second) return false;
        make(*vehicle);
        return true;
    };
    return job;
}

}  // namespace targetvehicles
