#pragma once

// A picker's fleet tree filled in slices, as its CDevTreeFill fills it: the root and the companies at once, the
// vehicles as the slices come, so a picker of a whole fleet shows without holding the UI thread. A small fleet's
// tree is whole before Start returns. Whatever fills the tree (this Start, or a reload of the fleet refilling every
// registered tree), a bar along the tree's foot shows how far the fill is, and what the window does with the whole
// tree (OK, a search over the ticked vehicles) waits: its controls are off until the last vehicle is in, and an
// action asked for by code runs then (WhenFilled). The window owns it; UI thread only.

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "devtree/DevCtrlMgr.h"

class CTreeCtrl;
class QProgressBar;
class QWidget;

class CSlicedTreeFill {
public:
    CSlicedTreeFill();
    ~CSlicedTreeFill();
    CSlicedTreeFill(const CSlicedTreeFill&) = delete;
    CSlicedTreeFill& operator=(const CSlicedTreeFill&) = delete;

    // The controls that act on the whole tree: off while it fills. Given before Start.
    void HoldWhileFilling(const std::vector<QWidget*>& controls);
    // Replaces a fill under way; done once the tree holds every vehicle.
    void Start(CTreeCtrl* tree, const QString& rootText, int showChannels, int insertVehicles,
               std::function<void()> done = {});
    // Its done and a waiting action never run; the tree's fill goes on.
    void Stop();
    // Whether the tree is being filled, by whoever.
    bool IsRunning() const;
    // Runs the action once the tree is whole: at once when it is, else when it is through. An action still waiting
    // is replaced.
    void WhenFilled(std::function<void()> action);

private:
    void ShowProgress(const CDevCtrlMgr::FillProgress& progress);

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);  // what the fill's end finds again until Stop
    QPointer<CTreeCtrl> m_pTree;
    QPointer<QProgressBar> m_pProgress;
    std::vector<QWidget*> m_held;
    std::function<void()> m_whenFilled;
};
