/*
 * Shows the fleet in a tree that fills its host's area and reports to the host through
 * IDevTreeNotify. The host sets the options and the notify object, then calls Create, which
 * applies the look, registers the tree and starts the fill. Selection changes arrive as WM_NOTIFY:
 * the host may first refuse to leave the current vehicle, and after the change it is told the new
 * one. m_nSelectedVehicle links the two steps, as it still names the old vehicle while the change
 * is being asked about.
 */
#include "devtree/pickers/DlgDevTree.h"

#include "controls/DGTreeCtrl.h"
#include "devtree/DevCtrlMgr.h"
#include "devtree/pickers/DlgDevList.h"
#include "foundation/Language.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

namespace {
constexpr int kTextTreeRoot = LangId(11003);
// The state image index sits in bits 12 to 15 of an item's state, so this is index 3, 0x3000.
constexpr UINT kChecked = 3 << 12;
}  // namespace

CDlgDevTree::CDlgDevTree(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("IDD_DLG_DEVTREE"));
    m_pTree = new CDGTreeCtrl(this);
    platform::ui::SetDlgCtrlID(m_pTree, kIdTree);
    platform::ui::MessageTargetOf(this)->SetHandler(WM_NOTIFY, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr == nullptr || wParam != static_cast<WPARAM>(kIdTree)) return 0;
        // The host is asked only when a vehicle is being left; from a group, the root or no
        // selection (-1) the change goes through.
        if (hdr->code == TVN_SELCHANGING) {
            // Non-zero refuses the change.
            return m_nSelectedVehicle != -1 && m_pNotify != nullptr &&
                           !m_pNotify->CanLeaveTreeVehicle(m_nSelectedVehicle)
                       ? 1
                       : 0;
        }
        if (hdr->code == TVN_SELCHANGED) OnSelChanged();
        return 0;
    });
}

CDlgDevTree::~CDlgDevTree() {
    Unregister();
    // Done while the tree still exists and before m_look destroys its image lists.
    m_look.Release(m_pTree);
}

void CDlgDevTree::Create() {
    m_look.Apply(m_pTree, m_nCheckMode != 0);
    const QString rootText = CLanguage::Text(kTextTreeRoot);
    // A second Create fills the tree again but does not register it twice.
    if (!m_bRegistered) {
        g_DevCtrlMgr.RegisterTreeCtrl(m_pTree, rootText, 0, 0, this, 0);
        m_bRegistered = true;
    }
    // Ticked as a whole at the start: the root first, so the vehicles still to come come ticked.
    const bool tickAll = m_nCheckMode != 0 && m_nCheckAllAtStart != 0;
    m_fill.Start(m_pTree, rootText, 0, 1);
    if (tickAll) {
        if (HTREEITEM root = m_pTree->GetRootItem()) m_pTree->SetCheckState(root, kChecked, TVIS_STATEIMAGEMASK, TRUE);
    }
    m_pTree->setGeometry(rect());
}

void CDlgDevTree::GetCheckedVehicles(std::vector<int>& ids) const {
    CDlgDevList::CollectCheckedVehicles(*m_pTree, ids);
}

// A caret on anything but a vehicle is reported too, as -1, so the host can clear what it shows.
void CDlgDevTree::OnSelChanged() {
    const HTREEITEM caret = m_pTree->GetSelectedItem();
    m_nSelectedVehicle =
        caret != nullptr && CDevCtrlMgr::IsVehicleItem(m_pTree, caret) ? CDevCtrlMgr::ItemId(m_pTree, caret) : -1;
    if (m_pNotify != nullptr) m_pNotify->OnTreeVehicleSelected(m_nSelectedVehicle);
}

void CDlgDevTree::Unregister() {
    // The flag lets this run before Create or twice without reaching the manager.
    if (!m_bRegistered) return;
    g_DevCtrlMgr.UnregisterCtrl(m_pTree);
    m_bRegistered = false;
}

void CDlgDevTree::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_pTree->setGeometry(rect());
}
