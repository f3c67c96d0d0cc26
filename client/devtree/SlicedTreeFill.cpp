#include "devtree/SlicedTreeFill.h"

#include <utility>

void CSlicedTreeFill::Start(CTreeCtrl* tree, const QString& rootText, int showChannels, int insertVehicles,
                            std::function<void()> done) {
    Stop();
    m_fill = g_DevCtrlMgr.BeginFill(tree, rootText, showChannels, insertVehicles);
    m_work.Start([this](const CSlicedWork::SliceUp& sliceUp) { return g_DevCtrlMgr.ContinueFill(*m_fill, sliceUp); },
                 [this, done = std::move(done)](bool) {
                     m_fill.reset();
                     if (done) done();
                 });
}

void CSlicedTreeFill::Stop() {
    m_work.Stop();
    m_fill.reset();
}
