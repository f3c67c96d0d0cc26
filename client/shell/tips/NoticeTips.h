#pragma once

// Notices the alarm handling raises while alarms keep arriving (the recording limit reached, a device's
// notice): each an OK tip shown modeless, so the alarm handling never waits on the operator and never runs
// inside a tip's event loop. One tip per text: while a tip of that text is open, the same notice brings it
// forward instead of opening another. UI thread.

#include <QPointer>
#include <QString>

#include <map>

class CDlgMsgTip;

class CNoticeTips {
public:
    CNoticeTips() = default;
    // The tips still open go with their owner.
    ~CNoticeTips();
    CNoticeTips(const CNoticeTips&) = delete;
    CNoticeTips& operator=(const CNoticeTips&) = delete;

    // The tip of the text; the one already open when there is one.
    CDlgMsgTip* Show(const QString& text);
    // The open tip of the text, or null.
    CDlgMsgTip* TipOf(const QString& text) const;

private:
    std::map<QString, QPointer<CDlgMsgTip>> m_tips;
};
