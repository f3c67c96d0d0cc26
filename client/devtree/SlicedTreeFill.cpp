#include "devtree/SlicedTreeFill.h"

#include <QProgressBar>

#include <algorithm>
#include <utility>

#include "controls/TreeCtrl.h"
#include "devtree/DevCtrlMgr.h"

namespace {
constexpr int kProgressHeight = 16;
}  // namespace

CSlicedTreeFill::CSlicedTreeFill() = default;

CSlicedTreeFill::~CSlicedTreeFill() {
    m_waiting.reset();
    // The bar belongs to the tree, which may outlive the fill.
    delete m_pProgress.data();
}

void CSlicedTreeFill::HoldWhileFilling(const std::vector<QWidget*>& controls) {
    m_held.assign(controls.begin(), controls.end());
}

void CSlicedTreeFill::Start(CTreeCtrl* tree, const QString& rootText, int showChannels, int insertVehicles,
                            std::function<void()> done) {
    m_waiting = std::make_shared<bool>(true);
    m_pTree = tree;
    g_DevCtrlMgr.FillInSlices(tree, rootText, showChannels, insertVehicles,
                              [this, waiting = std::weak_ptr<bool>(m_waiting), done = std::move(done)] {
                                  if (waiting.expired()) return;
                                  m_waiting.reset();
                                  Finish();
                                  if (done) done();
                              });
    if (!IsRunning()) return;
    m_progress.Start(tree);
    if (m_bHolding) return;
    m_bHolding = true;
    for (const QPointer<QWidget>& control : m_held)
        if (control) control->setEnabled(false);
}

void CSlicedTreeFill::Stop() {
    m_waiting.reset();
    m_whenFilled = nullptr;
    Finish();
}

void CSlicedTreeFill::WhenFilled(std::function<void()> action) {
    if (IsRunning()) {
        m_whenFilled = std::move(action);
    } else if (action) {
        action();
    }
}

void CSlicedTreeFill::ShowProgress(const CDevCtrlMgr::FillProgress& progress) {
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
    m_pProgress->setValue(
        progress.total == 0 ? 0 : static_cast<int>(std::min<size_t>(100, progress.inserted * 100 / progress.total)));
    m_pProgress->show();
    m_pProgress->raise();
}

void CSlicedTreeFill::Finish() {
    m_progress.Stop();
    if (m_pProgress) m_pProgress->hide();
    if (m_bHolding) {
        m_bHolding = false;
        for (const QPointer<QWidget>& control : m_held)
            if (control) control->setEnabled(true);
    }
    if (auto action = std::move(m_whenFilled)) {
        m_whenFilled = nullptr;
        action();
    }
}
