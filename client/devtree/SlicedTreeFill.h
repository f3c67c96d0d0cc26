#pragma once

// A window's fleet tree filled as CDevCtrlMgr::FillTree fills it, a slice of the event loop at a time
// (CDevCtrlMgr::FillInSlices): the root and the companies at once, the vehicles as the slices come, so a picker of
// a whole fleet shows without holding the UI thread. A small fleet's tree is whole before Start returns. Another
// fill of the same tree meanwhile (a reload of the fleet refills every registered tree) replaces the vehicles
// still to come, and this one is through when that one is. Meanwhile a bar along the tree's foot shows how far the
// fill is, and what the window does with the whole tree (OK, a search over the ticked vehicles) waits: its controls
// are off until the last vehicle is in, and an action asked for by code runs then (WhenFilled). The window owns
// it; UI thread only.

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "devtree/DevCtrlMgr.h"
#include "devtree/TreeFillProgress.h"

class CTreeCtrl;
class QProgressBar;
class QWidget;

class CSlicedTreeFill {
public:
    CSlicedTreeFill();
    ~CSlicedTreeFill();
    CSlicedTreeFill(const CSlicedTreeFill&) = delete;
    CSlicedTreeFill& operator=(const CSlicedTreeFill&) = delete;

    // The controls that act on the whole tree: off while a fill is under way. Given before Start.
    void HoldWhileFilling(const std::vector<QWidget*>& controls);
    // Replaces a fill under way; done once the tree holds every vehicle.
    void Start(CTreeCtrl* tree, const QString& rootText, int showChannels, int insertVehicles,
               std::function<void()> done = {});
    // Its done and a waiting action never run; the tree's fill goes on.
    void Stop();
    bool IsRunning() const { return m_waiting != nullptr; }
    // Runs the action once the tree is whole: at once when no fill is under way, else when it is through. An
    // action still waiting is replaced.
    void WhenFilled(std::function<void()> action);

private:
    void ShowProgress(const CDevCtrlMgr::FillProgress& progress);
    void Finish();

    std::shared_ptr<bool> m_waiting;  // what the fill's end finds again while this fill is the one waited for
    QPointer<CTreeCtrl> m_pTree;
    QPointer<QProgressBar> m_pProgress;
    CTreeFillProgress m_progress{[this](const CDevCtrlMgr::FillProgress& progress) { ShowProgress(progress); }};
    std::vector<QPointer<QWidget>> m_held;
    bool m_bHolding = false;  // the held controls were turned off by this fill
    std::function<void()> m_whenFilled;
};
