#include "devtree/DevTreeFill.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <utility>

#include "controls/DGTreeCtrl.h"
#include "controls/TreeCheck.h"
#include "controls/TreeCtrl.h"

using devtree::ItemKind;

namespace {
constexpr const char* kName = "devtreeFill";
}  // namespace

CDevTreeFill::CDevTreeFill(CTreeCtrl* tree)
    : QObject(tree), m_tree(tree), m_clickable(dynamic_cast<CDGTreeCtrl*>(tree)), m_work(this) {
    setObjectName(kName);
    m_progressTimer.setInterval(kProgressEveryMs);
    connect(&m_progressTimer, &QTimer::timeout, this, [this] { TellProgress(); });
    // Installed after the window's own filters, so it sees a click first.
    if (m_clickable != nullptr) {
        m_viewport = m_clickable->viewport();
        m_clickable->installEventFilter(this);
        m_viewport->installEventFilter(this);
    }
}

CDevTreeFill* CDevTreeFill::Find(const CTreeCtrl* tree) {
    return tree != nullptr ? dynamic_cast<CDevTreeFill*>(tree->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly))
                           : nullptr;
}

CDevTreeFill& CDevTreeFill::Of(CTreeCtrl* tree) {
    if (CDevTreeFill* fill = Find(tree)) return *fill;
    return *new CDevTreeFill(tree);
}

bool CDevTreeFill::IsFilling(const CTreeCtrl* tree) {
    const CDevTreeFill* fill = Find(tree);
    return fill != nullptr && fill->IsFilling();
}

void CDevTreeFill::Start(const QString& rootText, int showChannels, int insertVehicles, std::function<void()> done) {
    // A fill replaced midway has left part of the boxes: those from before the first are given back.
    if (!IsFilling()) m_checks = CDevTreeChecks::Take(*m_tree);
    m_waiting.push_back(std::move(done));
    m_fill = g_DevCtrlMgr.BeginFill(m_tree, rootText, showChannels, insertVehicles);
    BeginSlices();
}

void CDevTreeFill::BeginSlices() {
    m_work.Start([this](const CSlicedWork::SliceUp& sliceUp) { return g_DevCtrlMgr.ContinueFill(*m_fill, sliceUp); },
                 [this](bool) { Whole(); });
    if (!IsFilling()) return;
    SetHeld(true);
    TellProgress();
    m_progressTimer.start();
}

void CDevTreeFill::FillAtOnce(const QString& rootText, int showChannels, int insertVehicles) {
    m_work.Stop();
    m_fill.reset();
    g_DevCtrlMgr.FillWhole(m_tree, rootText, showChannels, insertVehicles);
    Whole();
}

CDevTreeFill::Progress CDevTreeFill::GetProgress() const {
    return IsFilling() && m_fill ? CDevCtrlMgr::ProgressOf(*m_fill) : Progress{};
}

void CDevTreeFill::WhenWhole(std::function<void()> action) {
    if (!action) return;
    if (IsFilling()) {
        m_waiting.push_back(std::move(action));
    } else {
        action();
    }
}

void CDevTreeFill::Hold(const std::vector<QWidget*>& controls) {
    for (QWidget* control : controls) {
        if (control == nullptr) continue;
        m_held.emplace_back(control);
        if (m_heldOff) control->setEnabled(false);
    }
}

void CDevTreeFill::ShowProgress(std::function<void(const Progress&)> show) {
    m_show = std::move(show);
    if (IsFilling()) TellProgress();
}

void CDevTreeFill::Tick(const std::vector<int>& vehicleIds) {
    std::vector<HTREEITEM> items;
    items.reserve(vehicleIds.size());
    for (int id : vehicleIds) {
        if (IsFilling()) m_marks.push_back({ItemKind::Vehicle, id, false});
        if (const HTREEITEM item = g_DevCtrlMgr.FindVehicleItem(m_tree, id)) items.push_back(item);
    }
    if (!items.empty()) controls::ApplyCheckToItems(*m_tree, items, controls::kCheckChecked);
}

bool CDevTreeFill::eventFilter(QObject* watched, QEvent* event) {
    // Only the pointers are compared before a click or a key: the tree may be on its way out (its viewport is
    // hidden while its base class deletes it).
    const QEvent::Type type = event->type();
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    if (!(press && watched == m_viewport) && !(type == QEvent::KeyPress && watched == m_clickable)) return false;
    if (!IsFilling()) return false;
    HTREEITEM clicked = nullptr;
    bool again = false;
    if (press) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        UINT flags = 0;
        const HTREEITEM item = m_clickable->HitTest(at, &flags);
        if (mouse->button() == Qt::LeftButton) {
            // The whole tree takes a double click on the row last pressed as no second press (QTreeView), so a box
            // double-clicked there is toggled once. A press before the fill began was on a row the fill removed.
            const QPersistentModelIndex row(m_clickable->indexAt(at));
            again = type == QEvent::MouseButtonDblClick && row == m_pressed;
            m_pressed = row;
            if ((flags & TVHT_ONITEMSTATEICON) != 0) clicked = item;
        }
    } else if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        clicked = m_clickable->GetSelectedItem();
    }
    if (clicked == nullptr || controls::CheckIndexOf(*m_tree->Model(), clicked) == controls::kCheckNone) return false;
    if (!again) KeepClick(clicked);
    return true;
}

void CDevTreeFill::KeepClick(HTREEITEM item) {
    const ItemKind kind = CDevCtrlMgr::KindOf(m_tree, item);
    if (kind == ItemKind::Root || kind == ItemKind::Group || kind == ItemKind::Vehicle)
        m_marks.push_back({kind, CDevCtrlMgr::ItemId(m_tree, item), true});
}

HTREEITEM CDevTreeFill::ItemOf(const Mark& mark) const {
    switch (mark.kind) {
        case ItemKind::Root:
            return m_tree->GetRootItem();
        case ItemKind::Group:
            return g_DevCtrlMgr.FindGroupItem(m_tree, mark.id);
        case ItemKind::Vehicle:
            return g_DevCtrlMgr.FindVehicleItem(m_tree, mark.id);
        default:
            return nullptr;
    }
}

void CDevTreeFill::ApplyMarks(const std::vector<Mark>& marks) {
    // Ticks in a row are applied together: the companies follow once per level, not once per vehicle.
    std::vector<HTREEITEM> ticks;
    const auto tick = [&] {
        if (!ticks.empty()) controls::ApplyCheckToItems(*m_tree, ticks, controls::kCheckChecked);
        ticks.clear();
    };
    for (const Mark& mark : marks) {
        const HTREEITEM item = ItemOf(mark);
        if (item == nullptr) continue;
        if (!mark.click) {
            ticks.push_back(item);
            continue;
        }
        tick();
        if (m_clickable == nullptr || controls::CheckIndexOf(*m_tree->Model(), item) == controls::kCheckNone) continue;
        // As the tree's own click: the box toggled and told, then the click on it.
        m_clickable->SetCheckState(item, controls::ToggledCheckState(*m_tree->Model(), item), TVIS_STATEIMAGEMASK,
                                   TRUE);
        if (m_clickable->m_uMsgItemClick != 0)
            controls::SendToParent(m_clickable, m_clickable->m_uMsgItemClick, reinterpret_cast<WPARAM>(item), 1);
    }
    tick();
}

void CDevTreeFill::Whole() {
    m_work.Stop();
    m_fill.reset();
    m_progressTimer.stop();
    const std::optional<CDevTreeChecks> checks = std::exchange(m_checks, std::nullopt);
    const std::vector<Mark> marks = std::exchange(m_marks, {});
    if (checks) checks->Restore(*m_tree);
    ApplyMarks(marks);
    SetHeld(false);
    if (m_show) m_show(Progress{});
    // An action may start the tree's next fill, or take the tree away: what is left then waits for that fill.
    std::vector<std::function<void()>> waiting = std::exchange(m_waiting, {});
    const QPointer<CDevTreeFill> self(this);
    for (size_t i = 0; i < waiting.size(); ++i) {
        if (waiting[i]) waiting[i]();
        if (self == nullptr) return;
        if (IsFilling()) {
            m_waiting.insert(m_waiting.begin(),
                             std::make_move_iterator(waiting.begin() + static_cast<std::ptrdiff_t>(i) + 1),
                             std::make_move_iterator(waiting.end()));
            return;
        }
    }
}

void CDevTreeFill::TellProgress() {
    if (m_show) m_show(GetProgress());
}

void CDevTreeFill::SetHeld(bool off) {
    if (m_heldOff == off) return;
    m_heldOff = off;
    for (const QPointer<QWidget>& control : m_held)
        if (control) control->setEnabled(!off);
}
