#pragma once

// What the subsystems ask of the main window's frame, as one table: the main window installs it when its panes
// are made and empties it when it is destroyed; tests install a recorder. An empty member does nothing and
// answers "no" (null, false, empty). UI thread only.

#include <QString>

#include <functional>

class QWidget;

namespace shell {

// The top bar's commands the subsystems run through topBarCommand: the track replay and the record search page.
constexpr int kTopBarTrack = 32937;
constexpr int kTopBarRecord = 32939;

struct ShellFrame {
    // The owner of new top-level windows (the main window).
    std::function<QWidget*()> owner;
    // A toast; plain text, lines broken at "\r\n".
    std::function<void(const QString& body, const QString& title)> popupTip;
    // A system event to the event pane (type, text, highlight flag).
    std::function<void(int type, const QString& text, int flag)> systemEvent;
    // Full screen on or off, and whether it is on.
    std::function<void()> toggleFullScreen;
    std::function<bool()> isFullScreen;
    // The program starts again at exit, and the main window closes now.
    std::function<void()> restart;
    // The sound: every preview cell's sound off, the preview sound switch, the volume (0..100) and a sound
    // file played count times.
    std::function<void()> stopPreviewSound;
    std::function<bool()> isPreviewSoundOn;
    std::function<void(bool on)> setPreviewSoundOn;
    std::function<int()> soundVolume;
    std::function<void(const QString& path, int count)> playSound;
    // The logged-in user and the login server's address.
    std::function<QString()> userName;
    std::function<QString()> loginServer;
    // A command of the top bar's menus.
    std::function<void(int command)> topBarCommand;
};

// Installs the table (an empty one removes it).
void SetShellFrame(ShellFrame frame);
const ShellFrame& GetShellFrame();

// The table's calls; each does nothing or answers "no" when its member is empty.
QWidget* FrameOwner();
void FramePopupTip(const QString& body, const QString& title);
void FrameSystemEvent(int type, const QString& text, int flag);
void FrameToggleFullScreen();
bool FrameIsFullScreen();
void FrameRestart();
void FrameStopPreviewSound();
bool FrameIsPreviewSoundOn();
void FrameSetPreviewSoundOn(bool on);
void FramePlaySound(const QString& path, int count);
QString FrameUserName();
QString FrameLoginServer();
void FrameTopBarCommand(int command);

}  // namespace shell
