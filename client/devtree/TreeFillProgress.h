#pragma once

// How far a tree's fill in slices is (CDevCtrlMgr::GetFillProgress), handed to its window's show at once and then every
// kEveryMs until Stop: each window shows it its own way. The window owns it; UI thread only.

#include <QPointer>
#include <QTimer>

#include <functional>

#include "devtree/DevCtrlMgr.h"

class CTreeCtrl;

class CTreeFillProgress {
public:
    static constexpr int kEveryMs = 100;
    using Show = std::function<void(const CDevCtrlMgr::FillProgress& progress)>;

    explicit CTreeFillProgress(Show show);
    CTreeFillProgress(const CTreeFillProgress&) = delete;
    CTreeFillProgress& operator=(const CTreeFillProgress&) = delete;

    // Replaces a tree followed before.
    void Start(CTreeCtrl* tree);
    void Stop();

private:
    void Tell();

    Show m_show;
    QPointer<CTreeCtrl> m_pTree;
    QTimer m_timer;
};
