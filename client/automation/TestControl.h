#pragma once

// The program's test control: with TARNVIK_TEST_CONTROL=<socket path> in the environment (and only then)
// the program answers line commands on that local socket, whose folder must be the user's own with mode 0700,
// and records the web pages and programs it would open instead of opening them. One command per line, one
// answer per line: "ok[ <result>]" or "error <reason>". Windows are named by their object name
// ("IDD_DLG_LOGIN", "IDD_KESTOVA_DIALOG", ...), or a visible pane inside one ("IDD_DLG_OTHER_SET"); controls
// by their control id.
//
//   windows                           visible top-level windows: "ok <name> <name> ..."
//   widget <window> <id>              "ok visible=<0|1> enabled=<0|1> checked=<0|1> text=<text>"
//   type <window> <id> <text...>      sets an edit's or combo box's text
//   click <window> <id>               clicks a button
//   command <window> <message> <wParam> <lParam>   posts a window message
//   model                             "ok vehicles=<n> devices=<n> groups=<n> idnos=<a,b,...>"
//   tree                              the device tree pane's items, depth first:
//                                     "ok <depth>,<image>,<check>,<text>|..." (check: 0 no box, 1 unchecked,
//                                     2 partly, 3 checked)
//   grab <window> <file>              saves the window as PNG
//   urls                              "ok <recorded>|<recorded>|..." (pages and programs)
//   handovers                         "ok <target>(<v1>,<v2>...)|...": the calls handed over so far
//   hwnd <window>                     "ok <n>": the window's handle as a number
//   tips                              "ok <text>|<text>|...": the message tips shown so far
//   treemenu <channel> root|<IDNO>    selects the device tree's root, a vehicle (channel -1) or its channel
//                                     (0-based) and lists its context menu's command ids: "ok <id> <id> ..."
//   treecommand <id>                  runs a menu command of the device tree on its selection (posted)
//   itempos, controlpos, mouse, key, menu, close, state   operator input and what the program shows
//                                     (automation/TestControlWalk.h)
//   preview <...>                     the live preview's grids (automation/TestControlPreview.h)
//   track <...>                       the track replay page (automation/TestControlTrack.h)
//   mapmenu <...>                     the main map's menus by the operator's mouse (automation/TestControlMap.h)
//   sendfile <...>                    the picture window (automation/TestControlSendFile.h)
//   page                              "ok <n>": the main window's page
//   started                           "ok <0|1>": the main window has been shown after a login
//   lateness [reset]                  the UI thread's lateness (a 10 ms timer's) since the start or the last
//                                     reset: "ok samples=<n> p50=<ms> p99=<ms> max=<ms>"
//   treeitems                         "ok <n>": the items of the device tree pane
//   missing                           "ok texts=<ids> images=<files>": texts and pictures that were missing
//   quit                              closes the main window (or the login window)
// UI thread; commands run in whatever event loop is running, modal ones included.

#include <QObject>
#include <QString>
#include <QStringList>

class CDlgPaneDev;
class CLatenessProbe;
class QLocalServer;
class QLocalSocket;
class QWidget;

namespace shell {

class CTestControl : public QObject {
    Q_OBJECT
public:
    // Listens when the environment asks for it; null otherwise (or when the socket folder is unsafe or the path
    // holds something other than a socket, which is said on stderr).
    static CTestControl* StartFromEnvironment(QObject* parent);

    // The visible top-level window of that name, the most recently shown one when several are; else a visible
    // pane of that name inside one.
    static QWidget* FindWindow(const QString& name);
    // The answer to one command line (also used by the tour).
    QString Run(const QString& line);

    const QStringList& Recorded() const { return m_recorded; }

private:
    explicit CTestControl(QObject* parent);
    bool Listen(const QString& path);
    void OnConnection();
    void OnReadable(QLocalSocket* socket);
    static QString TreeMenu(CDlgPaneDev& pane, const QString& target, int channel);

    QLocalServer* m_server = nullptr;
    CLatenessProbe* m_lateness = nullptr;
    QStringList m_recorded;
    QStringList m_tips;
    QStringList m_handOvers;
};

// True when the folder is a directory owned by this user with no access for others (mode 0700).
bool IsPrivateFolder(const QString& folder);

}  // namespace shell
