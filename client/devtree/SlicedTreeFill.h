#pragma once

// A window's fleet tree filled as CDevCtrlMgr::FillTree fills it, a slice of the event loop at a time
// (CDevCtrlMgr::FillInSlices): the root and the companies at once, the vehicles as the slices come, so a picker of
// a whole fleet shows without holding the UI thread. A small fleet's tree is whole before Start returns. Another
// fill of the same tree meanwhile (a reload of the fleet refills every registered tree) replaces the vehicles
// still to come, and this one is through when that one is. The window owns it; UI thread only.

#include <QString>

#include <functional>
#include <memory>

class CTreeCtrl;

class CSlicedTreeFill {
public:
    // Replaces a fill under way; done once the tree holds every vehicle.
    void Start(CTreeCtrl* tree, const QString& rootText, int showChannels, int insertVehicles,
               std::function<void()> done = {});
    // Its done never runs; the tree's fill goes on.
    void Stop();
    bool IsRunning() const { return m_waiting != nullptr; }

private:
    std::shared_ptr<bool> m_waiting;  // what the fill's end finds again while this fill is the one waited for
};
