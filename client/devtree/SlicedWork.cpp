#include "devtree/SlicedWork.h"

#include <chrono>
#include <utility>

CSlicedWork::CSlicedWork(QObject* parent) : QObject(parent) {
    m_timer.setInterval(0);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { Continue(true); });
}

void CSlicedWork::Start(Step step, Done done) {
    StartLater(std::move(step), std::move(done));
    m_timer.stop();
    Continue(false);
}

void CSlicedWork::StartLater(Step step, Done done) {
    Stop();
    m_step = std::move(step);
    m_done = std::move(done);
    m_running = true;
    m_doneDeferred = false;
    m_timer.start();
}

void CSlicedWork::Stop() {
    m_timer.stop();
    m_running = false;
    m_step = nullptr;
    m_done = nullptr;
}

void CSlicedWork::Continue(bool later) {
    if (!m_running) return;
    const auto start = std::chrono::steady_clock::now();
    // The step may stop or restart the work: it runs from a copy.
    const Step step = m_step;
    const std::chrono::milliseconds sliceMs(s_sliceMs);
    const auto sliceUp = [start, sliceMs] { return std::chrono::steady_clock::now() - start >= sliceMs; };
    if (!step(sliceUp)) {
        if (m_running) m_timer.start();
        return;
    }
    if (!m_running) return;
    // What waits for the work (a tree's boxes given back, the work that follows) gets a turn of its own when the
    // last step spent the slice: both in one turn held the UI thread for twice the slice and more.
    if (!std::exchange(m_doneDeferred, true) && sliceUp()) {
        m_step = [](const SliceUp&) { return true; };
        m_timer.start();
        return;
    }
    Done done = std::move(m_done);
    Stop();
    if (done) done(later);
}
