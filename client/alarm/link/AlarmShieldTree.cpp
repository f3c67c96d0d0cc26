/*
 * Builds the check-box tree of the shield windows and runs the button that sends the ticked types.
 * Build creates the groups and items, TickShielded marks those already shielded, and TickedTypes
 * reads the marks back for a command. The free functions at the end take a CShieldCommand from
 * send or cancel to its answer and keep the button's text and enabled state in step with it.
 */
#include "alarm/link/AlarmShieldTree.h"

#include "common/ShellHelpers.h"
#include "controls/CxTextButton.h"
#include "controls/ImageList.h"
#include "controls/MutiTreeCtrl.h"
#include "controls/TreeCheck.h"
#include "devtree/DevTreeImageList.h"
#include "foundation/Language.h"
#include "model/VMgrDeviceUserAlarmShield.h"
#include "platform/ui/DlgItem.h"

namespace alarmlink {

namespace {

constexpr int kGroupImage = 1;
constexpr int kItemImage = 0;

// A tree item's state keeps its state image index in bits 12 to 15: index 2 becomes 0x2000.
constexpr UINT StateImage(int index) {
    return static_cast<UINT>(index) << 12;
}

}  // namespace

CAlarmShieldTree::CAlarmShieldTree(QWidget* parent) : m_pTree(new CMutiTreeCtrl(parent)) {
    platform::ui::SetDlgCtrlID(m_pTree, kIdTree);
    m_pImages = devtree::CreateTreeImages();
    m_pCheckImages = devtree::CreateCheckImages();
    m_pTree->SetImageList(m_pImages.get(), TVSIL_NORMAL);
    m_pTree->SetImageList(m_pCheckImages.get(), TVSIL_STATE);
}

CAlarmShieldTree::~CAlarmShieldTree() {
    // The image lists are freed with this object, while the tree belongs to its parent and can
    // live on, so the tree lets go of them first. The tree must still exist at this point.
    m_pTree->SetImageList(nullptr, TVSIL_NORMAL);
    m_pTree->SetImageList(nullptr, TVSIL_STATE);
}

void CAlarmShieldTree::Build(const ShieldConditions& conditions) {
    // This ends every item handle given out before, and the new items all start unticked, so
    // TickShielded has to run again after each Build.
    m_pTree->DeleteAllItems();
    m_groups = BuildShieldGroups(conditions);
    m_groupItems.clear();
    m_items.clear();
    const UINT mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_PARAM;
    for (const ShieldGroup& group : m_groups) {
        const HTREEITEM groupItem = m_pTree->InsertItem(mask, CLanguage::Text(static_cast<uint32_t>(group.nTextId)),
                                                        kGroupImage, kGroupImage, StateImage(controls::kCheckUnchecked),
                                                        TVIS_STATEIMAGEMASK, group.nTextId, TVI_ROOT, TVI_LAST);
        m_groupItems.push_back(groupItem);
        std::vector<HTREEITEM> items;
        for (const ShieldItem& item : group.items)
            items.push_back(m_pTree->InsertItem(mask, CLanguage::Text(static_cast<uint32_t>(item.nTextId)), kItemImage,
                                                kItemImage, StateImage(controls::kCheckUnchecked), TVIS_STATEIMAGEMASK,
                                                item.nTextId, groupItem, TVI_LAST));
        // Pushed for a group without items too: m_groupItems[g] and m_items[g][i] must keep the
        // same indexes as m_groups, because the lookups below rely on them.
        m_items.push_back(std::move(items));
        m_pTree->Expand(groupItem, TVE_EXPAND);
    }
}

void CAlarmShieldTree::TickShielded() {
    for (size_t g = 0; g < m_groups.size(); ++g)
        for (size_t i = 0; i < m_groups[g].items.size(); ++i)
            for (int type : m_groups[g].items[i].types)
                if (g_VMgrDeviceUserAlarmShield.IsShielded(type)) {
                    SetTicked(m_items[g][i], true);
                    // One shielded type is enough to tick the item; the search goes on with the
                    // next item, not the next type.
                    break;
                }
}

void CAlarmShieldTree::SetTicked(HTREEITEM item, bool ticked) {
    // A null handle is ignored, so the result of ItemOfText can be passed in unchecked.
    if (item == nullptr) return;
    m_pTree->SetCheckState(item, StateImage(ticked ? controls::kCheckChecked : controls::kCheckUnchecked),
                           TVIS_STATEIMAGEMASK, TRUE);
}

std::vector<int> CAlarmShieldTree::TickedTypes() const {
    return CollectShieldTypes(m_groups,
                              [this](size_t g, size_t i) { return m_pTree->IsItemChecked(m_items[g][i]) != FALSE; });
}

HTREEITEM CAlarmShieldTree::ItemOfText(int nTextId) const {
    for (size_t g = 0; g < m_groups.size(); ++g)
        for (size_t i = 0; i < m_groups[g].items.size(); ++i)
            if (m_groups[g].items[i].nTextId == nTextId) return m_items[g][i];
    return nullptr;
}

HTREEITEM CAlarmShieldTree::GroupOfText(int nTextId) const {
    for (size_t g = 0; g < m_groups.size(); ++g)
        if (m_groups[g].nTextId == nTextId) return m_groupItems[g];
    return nullptr;
}

namespace {

void ButtonIdle(CCxTextButton* button) {
    button->SetButtonText(CLanguage::Text(60007));
    button->setEnabled(true);
}

}  // namespace

bool CancelPendingShield(CShieldCommand& command, CCxTextButton* button) {
    if (!command.IsPending()) return false;
    // The button is freed at once, without waiting for the answer; FinishShield later ignores that
    // answer.
    command.Cancel();
    ButtonIdle(button);
    return true;
}

void SendShield(CShieldCommand& command, CCxTextButton* button, std::vector<int> types) {
    button->SetButtonText(CLanguage::Text(60012));
    button->setEnabled(false);
    // A non-zero result means nothing is under way and no answer will come to free the button, so
    // it is given back here.
    if (command.Send(std::move(types)) != 0) {
        ButtonIdle(button);
        ShowMsgTipById(69002, MsgTipOk);
    }
}

CShieldCommand::Outcome FinishShield(CShieldCommand& command, CCxTextButton* button, CmdResultMsg* msg) {
    CShieldCommand::Outcome outcome = command.TakeResult(msg);
    // The answer to a cancelled command must not touch the button, which may by now be waiting for
    // a newer command.
    if (!outcome.bOurs) return outcome;
    ButtonIdle(button);
    if (outcome.nResult != 0) ShowMsgTipById(69002, MsgTipOk);
    return outcome;
}

}  // namespace alarmlink
