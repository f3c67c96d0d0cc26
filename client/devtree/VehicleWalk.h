#pragma once

// A walk over a copy of the fleet's vehicles a slice of the event loop at a time (CSlicedWork): what looks at
// every vehicle of a large fleet (a search, a statistics page) keeps the UI thread answering. A small fleet is
// walked before Start returns. UI thread only.

#include <functional>
#include <memory>
#include <vector>

#include "devtree/SlicedWork.h"

class CVehicleBase;

class CVehicleWalk {
public:
    using Visit = std::function<void(const CVehicleBase& vehicle)>;
    // later: the walk ended in a later slice, not within Start.
    using Done = CSlicedWork::Done;

    // Replaces a walk under way.
    void Start(std::vector<std::shared_ptr<CVehicleBase>> vehicles, Visit visit, Done done);
    // Ends a walk under way without its done.
    void Stop() { m_work.Stop(); }
    bool IsRunning() const { return m_work.IsRunning(); }

private:
    std::vector<std::shared_ptr<CVehicleBase>> m_vehicles;
    size_t m_next = 0;
    Visit m_visit;
    CSlicedWork m_work;
};
