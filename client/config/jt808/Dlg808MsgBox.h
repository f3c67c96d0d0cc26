#pragma once

// The JT/T 808 plug-in's message box (dialog 1008): the skinned tip with the plug-in's own button captions
// (types 0 OK, 1 OK and Cancel, 3 Yes, No and Cancel, 4 OK giving Yes; Enter and Space act as OK).

#include "controls/DlgMsgTip.h"

class CDlg808MsgBox : public CDlgMsgTip {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 1008;

    CDlg808MsgBox(MsgTipType type, QWidget* parent);

    // The message and the caption shown in the title bar; call before the box runs.
    void SetText(const QString& message, const QString& caption) { SetMessage(message, caption); }
};
