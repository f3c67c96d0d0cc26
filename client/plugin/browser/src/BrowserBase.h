#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/WinTypes.h"

namespace vessa {

class CWebView;

// A browser window of one engine kind: created as a child of the host's window, fitted to it and closed.
// The base does nothing of its own except fitting. UI thread only.
class CBrowserBase : public QWidget {
    Q_OBJECT
public:
    CBrowserBase() = default;

    // Non-zero when the engine made its window over rect of parent and started loading url; the base returns 0.
    virtual BOOL Create(const QString& url, DWORD style, const RECT& rect, QWidget* parent);
    // Loads url; the base does nothing.
    virtual void Navigate(const QString& url);
    // 0 when closed; the base returns 1.
    virtual int Close();
    // 0 after covering the parent's whole client area; 1 without a parent.
    virtual int FitToParent();
    // 0 when the page has finished loading; the base returns 1.
    virtual int IsLoadComplete();
    // 0 when the page was loaded again; the base returns 1.
    virtual int Refresh();
    // Non-zero when the page's map has loaded; the base returns 0.
    virtual int IsMapLoaded();

protected:
    // Puts this window over rect of parent with a page view filling it, and remembers the parent.
    CWebView* AttachView(const RECT& rect, QWidget* parent);
    // Hides this window, deletes the view and forgets the parent.
    void DetachView(CWebView*& view);

    QPointer<QWidget> m_parent;  // the host's window, set by a successful Create
};

}  // namespace vessa
