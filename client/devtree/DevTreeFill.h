#pragma once

// The one owner of a device tree's fill, whoever starts it (the login, a reload of the fleet refilling every
// registered tree, a picker): it says whether the tree is whole, runs what waits for it once it is, holds the
// controls that act on the whole tree (off while it fills), tells the tree's window how far it is, and keeps the
// boxes. The boxes the tree held when the fill began, every tick the program makes meanwhile and every box the
// operator clicks meanwhile (held, not applied to a part of the tree; a double click as the whole tree takes it) are
// kept by vehicle or company and given back, in the order they were made, once the tree is whole. A child of the tree,
// so it goes with it; a fill started while another is under way replaces it, and what waited for that one runs when
// this one is through, in the order the fills were started. UI thread only.

#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "controls/CommCtrl.h"
#include "devtree/DevCtrlMgr.h"
#include "devtree/DevTreeChecks.h"
#include "devtree/DevTreeItems.h"
#include "devtree/SlicedWork.h"

class CDGTreeCtrl;
class CTreeCtrl;
class QWidget;

class CDevTreeFill : public QObject {
public:
    static constexpr int kProgressEveryMs = 100;
    using Progress = CDevCtrlMgr::FillProgress;

    // The tree's owner, made at the first call; null from Find for a tree never filled.
    static CDevTreeFill& Of(CTreeCtrl* tree);
    static CDevTreeFill* Find(const CTreeCtrl* tree);
    // Whether the tree's vehicles are still coming in slices (false for a tree never filled).
    static bool IsFilling(const CTreeCtrl* tree);

    // Empties the tree and fills it in slices (see CDevCtrlMgr::FillInSlices); done runs once the tree is whole,
    // before a small fleet's Start returns.
    void Start(const QString& rootText, int showChannels, int insertVehicles, std::function<void()> done);
    // The same fill in one go; what waited for a fill under way runs at its end.
    void FillAtOnce(const QString& rootText, int showChannels, int insertVehicles);
    bool IsFilling() const { return m_work.IsRunning(); }
    Progress GetProgress() const;
    // Runs the action once the tree is whole: at once when it is.
    void WhenWhole(std::function<void()> action);
    // Controls that act on the whole tree: off while it fills, on again once it is whole.
    void Hold(const std::vector<QWidget*>& controls);
    // The tree's window shows how far the fill is: told at once and every kProgressEveryMs while the tree fills,
    // and once more when it is whole (IsFilling false). Replaces a show given before.
    void ShowProgress(std::function<void(const Progress& progress)> show);
    // Vehicles the program ticks (quietly, their companies following): the items in the tree are ticked now, and
    // while it fills each tick is kept too, so that neither the boxes given back at the end nor an item still to
    // come loses it.
    void Tick(const std::vector<int>& vehicleIds);

private:
    friend class CDevCtrlMgr;  // BeginFill names the fill it began, SortChildren asks for the level under way

    explicit CDevTreeFill(CTreeCtrl* tree);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The box of the item as a click would toggle it, kept by what the item stands for.
    void KeepClick(HTREEITEM item);
    void BeginSlices();
    void Whole();
    void TellProgress();
    void SetHeld(bool off);
    // What a kept box stands for, found again in the tree as it is now.
    struct Mark {
        devtree::ItemKind kind = devtree::ItemKind::Other;
        int id = 0;
        bool click = false;  // a click toggles the box and is told as the operator's; a tick checks quietly
    };
    HTREEITEM ItemOf(const Mark& mark) const;
    void ApplyMarks(const std::vector<Mark>& marks);

    CTreeCtrl* m_tree;
    CDGTreeCtrl* m_clickable;       // the tree as it takes box clicks, else null
    QWidget* m_viewport = nullptr;  // the clickable tree's
    CSlicedWork m_work;
    std::shared_ptr<CDevCtrlMgr::TreeFill> m_fill;   // the one in slices
    std::weak_ptr<CDevCtrlMgr::TreeFill> m_current;  // the last one begun, while its caller holds it
    std::vector<std::function<void()>> m_waiting;    // in the order they were asked for
    std::optional<CDevTreeChecks> m_checks;          // the boxes as they were before the fill
    std::vector<Mark> m_marks;                       // ticks and clicks made meanwhile, in order
    QPersistentModelIndex m_pressed;                 // the row of the last left press while the tree filled
    std::vector<QPointer<QWidget>> m_held;
    bool m_heldOff = false;  // the held controls were turned off by this owner
    std::function<void(const Progress&)> m_show;
    QTimer m_progressTimer;
};
