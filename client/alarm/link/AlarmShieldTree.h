#pragma once

// The check-box tree both shield windows show (control 1221): the alarm groups of ShieldTree as tree items,
// each item's data its text id, every group expanded; a ticked item shields its alarm types. UI thread.

#include <memory>
#include <vector>

#include "alarm/link/ShieldCommand.h"
#include "alarm/link/ShieldTree.h"
#include "controls/CommCtrl.h"

class CCxTextButton;
class CImageList;
class CMutiTreeCtrl;
class QWidget;

namespace alarmlink {

class CAlarmShieldTree {
public:
    static constexpr int kIdTree = 1221;

    explicit CAlarmShieldTree(QWidget* parent);
    ~CAlarmShieldTree();

    // Makes the groups and items for the conditions (the tree is emptied first).
    void Build(const ShieldConditions& conditions);
    // Ticks every item one of whose types is shielded (per-user or client-wide set); others keep their tick.
    void TickShielded();
    // The types of the ticked items in entry order.
    std::vector<int> TickedTypes() const;
    // The item of a text id (first found); null when the tree has none.
    HTREEITEM ItemOfText(int nTextId) const;
    HTREEITEM GroupOfText(int nTextId) const;
    void SetTicked(HTREEITEM item, bool ticked);

    CMutiTreeCtrl* Tree() const { return m_pTree; }
    const std::vector<ShieldGroup>& Groups() const { return m_groups; }

private:
    CMutiTreeCtrl* m_pTree;
    std::unique_ptr<CImageList> m_pImages;
    std::unique_ptr<CImageList> m_pCheckImages;
    std::vector<ShieldGroup> m_groups;
    std::vector<HTREEITEM> m_groupItems;
    std::vector<std::vector<HTREEITEM>> m_items;
};

// Button 1 of both shield windows. Pressed while a command is pending it cancels that command (true);
// otherwise false: the caller sends.
bool CancelPendingShield(CShieldCommand& command, CCxTextButton* button);
// Sends the types: the button shows 60012 and stays disabled until the answer; a send that linkara refuses
// gives the button back and tells 69002.
void SendShield(CShieldCommand& command, CCxTextButton* button, std::vector<int> types);
// The answer: the button back to 60007 and enabled; the outcome (bOurs false for a cancelled command, whose
// answer changes nothing). A refusal tells 69002.
CShieldCommand::Outcome FinishShield(CShieldCommand& command, CCxTextButton* button, CmdResultMsg* msg);

}  // namespace alarmlink
