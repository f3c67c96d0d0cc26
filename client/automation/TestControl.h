#pragma once

// The program's test control: with TARNVIK_TEST_CONTROL=<socket path> in the environment (and only then)
// the program answers line commands on that local socket, whose folder must be the user's own with mode 0700,
// and records the web pages and programs it would open instead of opening them. One command per line, one
// answer per line: "ok[ <result>]" or "error <reason>". Windows are named by their object name
// ("IDD_DLG_LOGIN", "IDD_KESTOVA_DIALOG", ...), or a visible pane inside one ("IDD_DLG_OTHER_SET",
// "IDD_DLG_PANE_EVENT": a pane's own controls where the window holds others of the same id); controls by their
// control id, or by their object name where a window gives its controls none (the toolkit's file dialog:
// "fileNameEdit").
//
//   windows                           visible top-level windows: "ok <name> <name> ..."
//   widget <window> <id>              "ok visible=<0|1> enabled=<0|1> checked=<0|1> text=<text>"
//   type <window> <id> <text...>      sets an edit's or combo box's text
//   click <window> <id>               clicks a button
//   command <window> <message> <wParam> <lParam>   posts a window message
//   grab <window> <file>              saves the window as PNG
//   urls                              "ok <recorded>|<recorded>|..." (pages and programs)
//   hwnd <window> [owner]             "ok <n>": the window's (or its owner's) handle as a number
//   tips                              "ok <text>|<text>|...": the message tips shown so far
//   menus                             what became of the pop-up menus: "ok <opened> <name> open|chose
//                                     <command>|closed [<windows that showed meanwhile>]" (automation/MenuLog.h)
//   itempos, controlpos, mouse, key, menu, close, state   operator input and what the program shows
//                                     (automation/TestControlWalk.h)
//   page                              "ok <n>": the main window's page
//   started                           "ok <0|1>": the main window has been shown after a login
//   lateness [reset|mark]             the UI thread's lateness (a 10 ms timer's) since the start or the last
//                                     reset, and its maximum since the last mark: "ok samples=<n> p50=<ms>
//                                     p99=<ms> max=<ms> markmax=<ms>"
//   missing                           "ok texts=<ids> images=<files>": texts and pictures that were missing
//   quit                              closes the main window (or the login window)
// and the verbs of the subsystems' windows, each added by a file of this library (TestControlDevtree.cpp: model,
// tree, treemenu, treecommand, treeitems; TestControlMap.cpp: map, mapdraw, mapmenu; TestControlPreview.cpp:
// preview; ...), whose commands its own comment lists.
// UI thread; commands run in whatever event loop is running, modal ones included.

#include <QObject>
#include <QString>
#include <QStringList>

class CLatenessProbe;
class QLocalServer;
class QLocalSocket;
class QWidget;

namespace shell {

class CMenuLog;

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

    // A subsystem's verb: the answer to a command line that starts with it (words[0] is the verb). Each file adds
    // its own at start-up with a Verb at namespace scope; a verb taken twice ends the program.
    using VerbAnswer = QString (*)(const QStringList& words);
    struct Verb {
        Verb(const char* verb, VerbAnswer answer);
    };
    // The verbs the files have added, in alphabetical order.
    static QStringList Verbs();

    // A text on one answer line: backslashes doubled and line breaks as "\\n".
    static QString Escaped(QString text);

private:
    explicit CTestControl(QObject* parent);
    bool Listen(const QString& path);
    void OnConnection();
    void OnReadable(QLocalSocket* socket);

    QLocalServer* m_server = nullptr;
    CLatenessProbe* m_lateness = nullptr;
    CMenuLog* m_menus = nullptr;
    QStringList m_recorded;
    QStringList m_tips;
};

// True when the folder is a directory owned by this user with no access for others (mode 0700).
bool IsPrivateFolder(const QString& folder);

}  // namespace shell
