#pragma once

// The fleet's militia (resource::MilitiaOf) that a shape holds, or all of them without a shape, found a slice of the
// event loop at a time over a copy of the fleet's vehicle list (CVehicleWalk), so a fleet of them keeps the UI
// thread answering; handed over in one go when the walk is through, in the order of their devices' ids. A small
// fleet is walked before Start returns. UI thread only.

#include <functional>
#include <vector>

#include "devtree/VehicleWalk.h"
#include "map/search/ResourceSearch.h"

class CGeoShape;

class CMilitiaWalk {
public:
    using Done = std::function<void(std::vector<resource::Militia> militia)>;

    // Replaces a walk under way; the shape (or null) must live until the walk ends or is stopped.
    void Start(const CGeoShape* shape, Done done);
    // Ends a walk under way without its done.
    void Stop();
    bool IsRunning() const { return m_walk.IsRunning(); }

private:
    CVehicleWalk m_walk;
    std::vector<resource::Militia> m_found;
};
