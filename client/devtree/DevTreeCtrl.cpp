#include "devtree/DevTreeCtrl.h"

#include "controls/TreeCtrl.h"
#include "devtree/DevCtrlMgr.h"
#include "devtree/DevTreeChecks.h"

CDevTreeCtrl::CDevTreeCtrl(CTreeCtrl* tree, QWidget* owner, const QString& rootText, int showChannels,
                           int followFlagged, int addRemoveMode, std::function<void()> rebuilt)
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
    if (changeFlag != 0) {
        if (m_followFlagged == 0) return;
        if (m_addRemoveMode != 0) {
            manager.AddOrRemoveVehicleItem(vehicle, *this);
            return;
        }
    }
    manager.RefreshVehicleItem(vehicle, Tree(), keepOrder);
}

void CDevTreeCtrl::UpdateVehicleOfMany(CDevCtrlMgr& manager, const CVehicleBase& vehicle, std::set<HTREEITEM>& levels) {
    if (IsLive()) manager.RefreshVehicleImages(vehicle, Tree(), levels);
}

void CDevTreeCtrl::Rebuild(CDevCtrlMgr& manager) {
    if (!IsLive()) return;
    const CDevTreeChecks checks = CDevTreeChecks::Take(*Tree());
    manager.FillTree(Tree(), m_rootText, m_showChannels, m_followFlagged, m_addRemoveMode, 1);
    checks.Restore(*Tree());
    if (m_rebuilt) m_rebuilt();
}
