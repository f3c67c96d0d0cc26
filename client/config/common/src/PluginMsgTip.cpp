/*
 * Runs the tip modally over the active window, with captions by language id; type is cast
 * unchecked, so pass a listed value.
 */
#include "config/PluginMsgTip.h"

#include <QApplication>

#include "controls/DlgMsgTip.h"

namespace config {

int ShowMsgTip(const QString& text, int type) {
    const MsgTipCaptions captions{LangId(11002), LangId(11003), LangId(11000), LangId(11001)};
    CDlgMsgTip tip(static_cast<MsgTipType>(type), QApplication::activeWindow(), kMsgTipDialogId, captions);
    tip.SetMessage(text, QString());
    return tip.exec();
}

}  // namespace config
