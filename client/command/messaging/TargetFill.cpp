#include "command/messaging/TargetFill.h"

#include <utility>

void CTargetFill::Add(Job job) {
    m_jobs.push_back(std::move(job));
    if (m_work.IsRunning()) return;
    // The fill is through (IsFilling false) when its end is told.
    m_work.Start([this](const CSlicedWork::SliceUp& sliceUp) { return Step(sliceUp); }, [this](bool) { Tell(false); });
}

void CTargetFill::Stop() {
    m_work.Stop();
    m_jobs.clear();
    m_next = 0;
    m_begun = false;
    m_made = false;
    m_toldFilling = false;
}

bool CTargetFill::Step(const CSlicedWork::SliceUp& sliceUp) {
    while (!m_jobs.empty()) {
        Job& job = m_jobs.front();
        if (!m_begun) {
            m_begun = true;
            if (job.begin) job.begin();
        }
        while (m_next < job.count) {
            if (job.visit(m_next++)) m_made = true;
            // The visit emptied the rows (and stopped the fill).
            if (!m_work.IsRunning()) return true;
            // The clock is read every so many places: a place takes microseconds.
            if (m_next % 64 == 0 && m_next < job.count && sliceUp()) {
                Tell(true);
                return false;
            }
        }
        m_jobs.pop_front();
        m_next = 0;
        m_begun = false;
        if (!m_jobs.empty() && sliceUp()) {
            Tell(true);
            return false;
        }
    }
    return true;
}

void CTargetFill::Tell(bool filling) {
    if (!m_made && filling == m_toldFilling) return;
    m_made = false;
    m_toldFilling = filling;
    if (OnSlice) OnSlice();
}
