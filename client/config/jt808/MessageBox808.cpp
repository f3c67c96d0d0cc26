/*
 * Hands the text to config::ShowMsgTipText with a callback that runs a parentless CDlg808MsgBox
 * and returns its result.
 */
#include "MessageBox808.h"

#include "Dlg808MsgBox.h"
#include "config/ParamText.h"

int Jt808MessageBox(const QString& text, int type) {
    return config::ShowMsgTipText(text, type, [](const QString& message, int boxType) {
        CDlg808MsgBox box(static_cast<MsgTipType>(boxType), nullptr);
        box.SetText(message, QString());
        return box.DoModal();
    });
}
