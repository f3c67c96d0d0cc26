// The frame table the subsystems call instead of the main window: installed when the panes are made, removed
// with the window (unless a later main window installed its own meanwhile).

#include "frame/DlgTopTag.h"
#include "frame/KestovaDlg.h"
#include "platform/WindowHooks.h"
#include "platform/ui/Window.h"
#include "services/ShellFrame.h"

void CKestovaDlg::InstallShellFrame() {
    shell::ShellFrame frame;
    frame.owner = [this]() -> QWidget* { return this; };
    frame.popupTip = [this](const QString& body, const QString& title) { ShowPopupTip(body, title); };
    frame.systemEvent = [this](int type, const QString& text, int flag) { RaiseSystemEvent(type, text, flag); };
    frame.toggleFullScreen = [this] { ToggleFullScreen(); };
    frame.isFullScreen = [this] { return isFullScreen(); };
    frame.restart = [this] {
        RequestRestartOnExit();
        PostMessage(platform::ui::HwndOf(this), WM_CLOSE, 0, 0);
    };
    frame.stopPreviewSound = [this] { StopAllPreviewSound(); };
    frame.isPreviewSoundOn = [this] { return IsPreviewSoundOn() != 0; };
    frame.setPreviewSoundOn = [this](bool on) { SetPreviewSoundOn(on ? 1 : 0); };
    frame.soundVolume = [this] { return GetSoundVolume(); };
    frame.playSound = [this](const QString& path, int count) { PlaySound(path, count); };
    frame.userName = [this] { return GetUserName(); };
    frame.loginServer = [this] { return GetLoginServer(); };
    frame.topBarCommand = [this](int command) {
        if (m_pTopTag != nullptr) m_pTopTag->OnCommand(command);
    };
    shell::SetShellFrame(std::move(frame));
}

void CKestovaDlg::RemoveShellFrame() {
    if (shell::FrameOwner() == this) shell::SetShellFrame({});
}
