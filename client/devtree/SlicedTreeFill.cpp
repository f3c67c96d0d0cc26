#include "devtree/SlicedTreeFill.h"

#include <QProgressBar>

#include <algorithm>
#include <utility>

#include "controls/TreeCtrl.h"

namespace {
constexpr int kProgressHeight = 16;
}  // namespace

CSlicedTreeFill::CSlicedTreeFill() = default;

CSlicedTreeFill::~CSlicedTreeFill() {
    m_work.Stop();
    // The bar belongs to the tree, which may outlive the fill.
    delete m_pProgress.data();
}

void CSlicedTreeFill::HoldWhileFilling(const std::vector<QWidget*>& controls) {
    m_held.assign(controls.begin(), controls.end());
}

void CSlicedTreeFill::Start(CTreeCtrl* tree, const QString& rootText, int showChannels, int insertVehicles,
                            std::function<void()> done) {
    m_work.Stop();
    m_pTree = tree;
    m_fill = g_DevCtrlMgr.BeginFill(tree, rootText, showChannels, insertVehicles);
    m_work.Start(
        [this](const CSlicedWork::SliceUp& sliceUp) {
            const bool through = g_DevCtrlMgr.ContinueFill(*m_fill, sliceUp);
            if (!through) ShowProgress();
            return through;
        },
        [this, done = std::move(done)](bool) {
            m_fill.reset();
            Finish();
            if (done) done();
        });
    if (!IsRunning() || m_bHolding) return;
    m_bHolding = true;
    for (const QPointer<QWidget>& control : m_held)
        if (control) control->setEnabled(false);
}

void CSlicedTreeFill::WhenFilled(std::function<void()> action) {
    if (IsRunning()) {
        m_whenFilled = std::move(action);
    } else if (action) {
        action();
    }
}

void CSlicedTreeFill::ShowProgress() {
    if (!m_pTree || !m_fill) return;
    if (!m_pProgress) {
        m_pProgress = new QProgressBar(m_pTree);
        m_pProgress->setObjectName(QStringLiteral("treeFillProgress"));
        m_pProgress->setRange(0, 100);
        m_pProgress->setTextVisible(true);
    }
    // Placed at every slice: the tree may have been resized meanwhile.
    const int frame = m_pTree->frameWidth();
    const int width = std::max(0, m_pTree->width() - 2 * frame);
    m_pProgress->setGeometry(frame, std::max(0, m_pTree->height() - frame - kProgressHeight), width, kProgressHeight);
    m_pProgress->setValue(CDevCtrlMgr::FillPercent(*m_fill));
    m_pProgress->show();
    m_pProgress->raise();
}

void CSlicedTreeFill::Finish() {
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
