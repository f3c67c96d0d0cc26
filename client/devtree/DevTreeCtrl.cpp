/*
 * Forwards the manager's pushes to one registered tree, with the options given at registration.
 * Single changes refresh, add or remove the item, batches also collect the levels to re-sort, and
 * a rebuild goes to the tree's CDevTreeFill.
 */
#include "devtree/DevTreeCtrl.h"

#include <utility>

#include "controls/TreeCtrl.h"
#include "devtree/DevCtrlMgr.h"
#include "devtree/DevTreeFill.h"

CDevTreeCtrl::CDevTreeCtrl(CTreeCtrl* tree, QWidget* owner, const QString& rootText, int showChannels,
                           int followFlagged, int addRemoveMode, std::function<void(bool)> rebuilt)
    : CDevCtrl(tree, owner),
      m_rootText(rootText),
      m_followFlagged(followFlagged),
      m_addRemoveMode(addRemoveMode),
      m_showChannels(showChannels),
      m_rebuilt(std::move(rebuilt)) {}

CTreeCtrl* CDevTreeCtrl::Tree() const {
    return static_cast<CTreeCtrl*>(Control());
}

void CDevTreeCtrl::UpdateVehicle(CDevCtrlMgr& manager, const CVehicleBase& vehicle, int changeFlag, int keepOrder) {
    if (!IsLive()) return;
    // A flagged change concerns only trees that follow flags; without add/remove mode it ends as
    // the plain refresh below.
    if (changeFlag != 0) {
        if (m_followFlagged == 0) return;
        if (m_addRemoveMode != 0) {
            manager.AddOrRemoveVehicleItem(vehicle, *this);
            return;
        }
    }
    manager.RefreshVehicleItem(vehicle, Tree(), keepOrder);
}

void CDevTreeCtrl::UpdateVehicleOfMany(CDevCtrlMgr& manager, const CVehicleBase& vehicle, std::set<HTREEITEM>& levels,
                                       int dragStream) {
    if (IsLive()) manager.RefreshVehicleImages(vehicle, Tree(), levels, dragStream);
}

void CDevTreeCtrl::Rebuild(CDevCtrlMgr&) {
    if (!IsLive()) return;
    // The tree's fill keeps its boxes and what is ticked or clicked meanwhile.
    CDevTreeFill& fill = CDevTreeFill::Of(Tree());
    // The callback holds its own copy of m_rebuilt, not this adapter.
    fill.Start(m_rootText, m_showChannels, 1, [rebuilt = m_rebuilt] {
        if (rebuilt) rebuilt(true);
    });
    // Asked after Start: a fill already whole by then reports no false, one still running reports
    // it here and true at its end.
    if (m_rebuilt && fill.IsFilling()) m_rebuilt(false);
}
