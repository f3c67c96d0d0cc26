/*
 * Connects a window to the shared fill of its tree: Start passes the held controls and a progress
 * callback to the tree's CDevTreeFill, and ShowProgress draws the bar. The fill can outlast the
 * window's interest in it, so the callbacks for its end hold a weak pointer to m_alive and do
 * nothing once that token is dropped or replaced.
 */
#include "devtree/SlicedTreeFill.h"

#include <QProgressBar>

#include <algorithm>
#include <utility>

#include "controls/TreeCtrl.h"
#include "devtree/DevTreeFill.h"

namespace {
constexpr int kProgressHeight = 16;
}  // namespace

CSlicedTreeFill::CSlicedTreeFill() = default;

CSlicedTreeFill::~CSlicedTreeFill() {
    // Expires the end callbacks the fill may still keep. The progress callback captures this
    // without the token, so it is taken back separately.
    m_alive.reset();
    if (CDevTreeFill* fill = CDevTreeFill::Find(m_pTree)) fill->ShowProgress({});
    // The bar belongs to the tree, which may outlive the fill.
    delete m_pProgress.data();
}

void CSlicedTreeFill::HoldWhileFilling(const std::vector<QWidget*>& controls) {
    m_held = controls;
}

void CSlicedTreeFill::Start(CTreeCtrl* tree, const QString& rootText, int showChannels, int insertVehicles,
                            std::function<void()> done) {
    if (tree == nullptr) return;
    CDevTreeFill& fill = CDevTreeFill::Of(tree);
    // Controls and progress callback are registered when the tree changes; another Start on the
    // same tree only refills it.
    if (m_pTree != tree) {
        m_pTree = tree;
        fill.Hold(m_held);
        fill.ShowProgress([this](const CDevCtrlMgr::FillProgress& progress) { ShowProgress(progress); });
    }
    fill.Start(rootText, showChannels, insertVehicles, [alive = std::weak_ptr<bool>(m_alive), done = std::move(done)] {
        if (!alive.expired() && done) done();
    });
}

void CSlicedTreeFill::Stop() {
    m_alive = std::make_shared<bool>(true);
    m_whenFilled = nullptr;
}

bool CSlicedTreeFill::IsRunning() const {
    return CDevTreeFill::IsFilling(m_pTree);
}

void CSlicedTreeFill::WhenFilled(std::function<void()> action) {
    if (!IsRunning()) {
        if (action) action();
        return;
    }
    // One registration serves whichever action is stored last: with A waiting, a call with B makes
    // only B run.
    const bool queued = m_whenFilled != nullptr;
    m_whenFilled = std::move(action);
    if (queued) return;
    CDevTreeFill::Of(m_pTree).WhenWhole([this, alive = std::weak_ptr<bool>(m_alive)] {
        if (alive.expired()) return;
        // Emptied before the call, so the action may itself call WhenFilled and be registered
        // anew.
        if (auto action = std::exchange(m_whenFilled, nullptr)) action();
    });
}

void CSlicedTreeFill::ShowProgress(const CDevCtrlMgr::FillProgress& progress) {
    if (!m_pTree) return;
    if (!IsRunning()) {
        if (m_pProgress) m_pProgress->hide();
        return;
    }
    if (!m_pProgress) {
        m_pProgress = new QProgressBar(m_pTree);
        m_pProgress->setObjectName(QStringLiteral("treeFillProgress"));
        m_pProgress->setRange(0, 100);
        m_pProgress->setTextVisible(true);
    }
    // Placed each time: the tree may have been resized meanwhile.
    const int frame = m_pTree->frameWidth();
    const int width = std::max(0, m_pTree->width() - 2 * frame);
    m_pProgress->setGeometry(frame, std::max(0, m_pTree->height() - frame - kProgressHeight), width, kProgressHeight);
    // 250 of 1000 inserted shows 25; a total of 0 shows 0 instead of dividing by it.
    m_pProgress->setValue(
        progress.total == 0 ? 0 : static_cast<int>(std::min<size_t>(100, progress.inserted * 100 / progress.total)));
    m_pProgress->show();
    m_pProgress->raise();
}
