#pragma once

// A window's fleet tree filled as CDevCtrlMgr::FillTree fills it, a slice of the event loop at a time
// (CDevCtrlMgr::BeginFill and ContinueFill over CSlicedWork): the root and the companies at once, the vehicles
// as the slices come, so a picker of a whole fleet shows without holding the UI thread. A small fleet's tree is
// whole before Start returns. The window owns it; UI thread only.

#include <QString>

#include <functional>
#include <memory>

#include "devtree/DevCtrlMgr.h"
#include "devtree/SlicedWork.h"

class CTreeCtrl;

class CSlicedTreeFill {
public:
    // Replaces a fill under way; done once the last vehicle is in.
    void Start(CTreeCtrl* tree, const QString& rootText, int showChannels, int insertVehicles,
               std::function<void()> done = {});
    void Stop();
    bool IsRunning() const { return m_work.IsRunning(); }

private:
    std::shared_ptr<CDevCtrlMgr::TreeFill> m_fill;
    CSlicedWork m_work;
};
