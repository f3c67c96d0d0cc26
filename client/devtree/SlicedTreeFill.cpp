#include "devtree/SlicedTreeFill.h"

#include <utility>

#include "devtree/DevCtrlMgr.h"

void CSlicedTreeFill::Start(CTreeCtrl* tree, const QString& rootText, int showChannels, int insertVehicles,
                            std::function<void()> done) {
    Stop();
    m_waiting = std::make_shared<bool>(true);
    g_DevCtrlMgr.FillInSlices(tree, rootText, showChannels, insertVehicles,
                              [this, waiting = std::weak_ptr<bool>(m_waiting), done = std::move(done)] {
                                  if (waiting.expired()) return;
                                  m_waiting.reset();
                                  if (done) done();
                              });
}

void CSlicedTreeFill::Stop() {
    m_waiting.reset();
}
