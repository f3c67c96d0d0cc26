#include "devtree/DevTreeCtrl.h"

#include <QPointer>

#include <optional>
#include <utility>

#include "controls/TreeCtrl.h"
#include "devtree/DevCtrlMgr.h"
#include "devtree/DevTreeChecks.h"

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

void CDevTreeCtrl::Rebuild(CDevCtrlMgr& manager) {
    if (!IsLive()) return;
    CTreeCtrl* tree = Tree();
    // The boxes as they were before the fills under way: a tree refilled midway holds only part of them.
    std::optional<CDevTreeChecks> checks;
    if (!manager.IsFilling(tree)) checks = CDevTreeChecks::Take(*tree);
    manager.FillInSlices(tree, m_rootText, m_showChannels, 1,
                         [tree = QPointer<CTreeCtrl>(tree), checks = std::move(checks), rebuilt = m_rebuilt] {
                             if (tree == nullptr) return;
                             if (checks) checks->Restore(*tree);
                             if (rebuilt) rebuilt(true);
                         });
    if (m_rebuilt && manager.IsFilling(tree)) m_rebuilt(false);
}
