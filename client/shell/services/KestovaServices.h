#pragma once

// What the main window reaches outside the shell, as one installable table: the network client library's
// login and message-centre calls, and the parts later modules provide (snapshot jobs and their viewer, the
// alarm sound player; local recordings: services/LocalRecord.h). The program installs the real ones; tests
// install doubles. Empty functions do nothing.

#include <QString>

#include <functional>
#include <memory>

#include "linkara/linkara.h"
#include "platform/WinTypes.h"

class CDownJob;
class CSubVehi;
class IPtzPanel;
class IVoicePanel;
class QWidget;

// MCI's notification to the window that plays a sound: wParam 1 when it played to its end.
constexpr UINT MM_MCINOTIFY = 0x3B9;
constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 1;

struct KestovaServices {
    // Network client library.
    int (*logoutDirSvr)() = &LINKARA_LogoutDirSvr;
    int (*regLoginMsg)(void* pUser, LoginMsgCallback pfnCallback) = &LINKARA_RegLoginMsg;
    int (*mcRegMsgCB)(void* pUser, CmdResultCallback pfnCallback) = &LINKARA_MCRegMsgCB;
    int (*mcReleaseMsg)(CmdResultMsg* pMsg) = &LINKARA_MCReleaseMsg;

    // A snapshot job for (temporary file, vehicle id, channel); the main window owns it.
    std::function<std::unique_ptr<CDownJob>(const QString&, int, int)> makeSnapshotJob;
    // The snapshot viewer, run modally for the vehicle and channel with the finished job.
    std::function<void(int, int, CDownJob*)> showSnapshot;

    // The vehicle-alarm subscription the main window runs from the login to its destruction; none in tests
    // that leave it out.
    CSubVehi* alarmSubscription = nullptr;

    // The alarm sound: play the file, posting MM_MCINOTIFY to the window when it ends; close the player.
    std::function<void(const QString&, HWND)> playSound;
    std::function<void()> closeSound;

    // The voice panel for the camera pane's voice tab (parent: the pane, which owns the widget).
    std::function<IVoicePanel*(QWidget* parent)> makeVoicePanel;
    // The push-to-talk settings window, made once and hidden, with the main window as parent.
    std::function<QWidget*(QWidget* parent)> makeTalkbackSetup;
    // The pan-tilt-zoom panel for the camera pane's PTZ tab (parent: the pane, which owns the widget).
    std::function<IPtzPanel*(QWidget* parent)> makePtzPanel;
};

void SetKestovaServices(KestovaServices services);
const KestovaServices& GetKestovaServices();

// The login-state callback of the network client library: posts WM_LOGIN_STATE with the code to the window
// whose HWND is the user pointer. Runs on the library's login thread; touches nothing else.
void PostLoginStateCallback(int nCode, void* pUser);
