#include "devtree/SlicedWork.h"

#include <chrono>
#include <utility>

CSlicedWork::CSlicedWork(QObject* parent) : QObject(parent) {
    m_timer.setInterval(0);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { Continue(true); });
}

void CSlicedWork::Start(Step step, Done done) {
    Stop();
    m_step = std::move(step);
    m_done = std::move(done);
    m_running = true;
    Continue(false);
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
    if (!step([start, sliceMs] { return std::chrono::steady_clock::now() - start >= sliceMs; })) {
        if (m_running) m_timer.start();
        return;
    }
    if (!m_running) return;
    Done done = std::move(m_done);
    Stop();
    if (done) done(later);
}
