/*
 * Holds one table of user-interface callbacks for the whole process. SetPreviewUi fills empty
 * members with defaults before storing the table, so callers can use any member without testing
 * it.
 */
#include "video/grid/PreviewUi.h"

#include "common/ShellHelpers.h"
#include "services/ShellFrame.h"
#include "video/VideoHost.h"

namespace {

PreviewUi Filled(PreviewUi ui) {
    if (!ui.messageTip) ui.messageTip = [](const QString& text) { ShowMsgTip(text, MsgTipOk); };
    if (!ui.popupTip)
        ui.popupTip = [](const QString& body, const QString& title) { shell::FramePopupTip(body, title); };
    if (!ui.systemEvent)
        ui.systemEvent = [](int type, const QString& text, int flag) { shell::FrameSystemEvent(type, text, flag); };
    if (!ui.isSoundOn) ui.isSoundOn = [] { return shell::FrameIsPreviewSoundOn(); };
    if (!ui.setSoundOn) ui.setSoundOn = [](bool on) { shell::FrameSetPreviewSoundOn(on); };
    if (!ui.confirmStopVoice)
        ui.confirmStopVoice = [] {
            // Looked up at each call; with no host callback set the answer is yes, and the voice
            // call may be stopped.
            const auto& confirm = GetVideoHost().confirmStopVoice;
            return !confirm || confirm();
        };
    return ui;
}

PreviewUi& Current() {
    // A reference from GetPreviewUi stays valid after SetPreviewUi, which assigns into this same
    // object.
    static PreviewUi ui = Filled({});
    return ui;
}

}  // namespace

void SetPreviewUi(PreviewUi ui) {
    Current() = Filled(std::move(ui));
}

const PreviewUi& GetPreviewUi() {
    return Current();
}
