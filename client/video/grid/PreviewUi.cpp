#include "video/grid/PreviewUi.h"

#include "common/ShellHelpers.h"
#include "frame/KestovaDlg.h"

namespace {

PreviewUi Filled(PreviewUi ui) {
    if (!ui.messageTip) ui.messageTip = [](const QString& text) { ShowMsgTip(text, MsgTipOk); };
    if (!ui.popupTip)
        ui.popupTip = [](const QString& body, const QString& title) {
            if (CKestovaDlg* main = CKestovaDlg::GetMainDlg()) main->ShowPopupTip(body, title);
        };
    if (!ui.systemEvent)
        ui.systemEvent = [](int type, const QString& text, int flag) {
            if (CKestovaDlg* main = CKestovaDlg::GetMainDlg()) main->RaiseSystemEvent(type, text, flag);
        };
    if (!ui.isSoundOn)
        ui.isSoundOn = [] {
            CKestovaDlg* main = CKestovaDlg::GetMainDlg();
            return main != nullptr && main->IsPreviewSoundOn() != 0;
        };
    if (!ui.setSoundOn)
        ui.setSoundOn = [](bool on) {
            if (CKestovaDlg* main = CKestovaDlg::GetMainDlg()) main->SetPreviewSoundOn(on ? 1 : 0);
        };
    if (!ui.confirmStopVoice)
        ui.confirmStopVoice = [] {
            CKestovaDlg* main = CKestovaDlg::GetMainDlg();
            return main == nullptr || main->ConfirmStopVoice() != 0;
        };
    return ui;
}

PreviewUi& Current() {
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
