/*
 * Keeps one table of callbacks and offers a plain function for each, so callers reach the main
 * frame without depending on it. SetShellFrame fills the table; calls made earlier find empty
 * callbacks and do nothing.
 */
#include "services/ShellFrame.h"

#include <utility>

namespace shell {
namespace {

ShellFrame& Installed() {
    static ShellFrame frame;
    return frame;
}

// Result() is false for a bool, null for a pointer and an empty text for a QString. It is also
// valid for void, so one template serves callbacks with and without a result.
template <typename Member, typename... Args>
auto CallOrNo(const Member& member, Args&&... args) {
    using Result = decltype(member(std::forward<Args>(args)...));
    if (!member) return Result();
    return member(std::forward<Args>(args)...);
}

}  // namespace

// Replaces the whole table: a callback left empty in the new one is lost, not kept from the old.
void SetShellFrame(ShellFrame frame) {
    Installed() = std::move(frame);
}

// Refers to the live table, so a later SetShellFrame shows through it.
const ShellFrame& GetShellFrame() {
    return Installed();
}

QWidget* FrameOwner() {
    return CallOrNo(Installed().owner);
}

void FramePopupTip(const QString& body, const QString& title) {
    CallOrNo(Installed().popupTip, body, title);
}

void FrameSystemEvent(int type, const QString& text, int flag) {
    CallOrNo(Installed().systemEvent, type, text, flag);
}

void FrameToggleFullScreen() {
    CallOrNo(Installed().toggleFullScreen);
}

bool FrameIsFullScreen() {
    return CallOrNo(Installed().isFullScreen);
}

void FrameRestart() {
    CallOrNo(Installed().restart);
}

void FrameStopPreviewSound() {
    CallOrNo(Installed().stopPreviewSound);
}

bool FrameIsPreviewSoundOn() {
    return CallOrNo(Installed().isPreviewSoundOn);
}

void FrameSetPreviewSoundOn(bool on) {
    CallOrNo(Installed().setPreviewSoundOn, on);
}

void FramePlaySound(const QString& path, int count) {
    CallOrNo(Installed().playSound, path, count);
}

QString FrameUserName() {
    return CallOrNo(Installed().userName);
}

QString FrameLoginServer() {
    return CallOrNo(Installed().loginServer);
}

void FrameTopBarCommand(int command) {
    CallOrNo(Installed().topBarCommand, command);
}

}  // namespace shell
