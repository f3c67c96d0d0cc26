/*
 * Hands the base tip this plug-in's template id and captions, then sizes the box from dialog
 * units.
 */
#include "Dlg808MsgBox.h"

CDlg808MsgBox::CDlg808MsgBox(MsgTipType type, QWidget* parent)
    : CDlgMsgTip(type, parent, kTemplateId,
                 MsgTipCaptions{LangId(11002), LangId(11003), LangId(11000), LangId(11001)}) {
    resize(controls::DluToPixels(QSize(264, 146)));
}
