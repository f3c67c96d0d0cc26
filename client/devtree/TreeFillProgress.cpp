/*
 * Reads a tree's fill progress on a repeating timer; once the tree is deleted, the QPointer is
 * null and further ticks do nothing.
 */
#include "devtree/TreeFillProgress.h"

#include <utility>

#include "controls/TreeCtrl.h"

CTreeFillProgress::CTreeFillProgress(Show show) : m_show(std::move(show)) {
    m_timer.setInterval(kEveryMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Tell(); });
}

void CTreeFillProgress::Start(CTreeCtrl* tree) {
    m_pTree = tree;
    Tell();
    m_timer.start();
}

void CTreeFillProgress::Stop() {
    m_timer.stop();
}

void CTreeFillProgress::Tell() {
    if (m_pTree) m_show(g_DevCtrlMgr.GetFillProgress(m_pTree));
}
