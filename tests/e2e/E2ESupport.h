#pragma once

// What the end-to-end tests share: the real programs beside the tests (platsim, seedlogin, tarnvik), a
// throwaway home for them, processes that are always killed when a test ends, and the test-control socket.

#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QLocalSocket>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include <sys/resource.h>

#include "TempDir.h"

namespace e2e {

extern const QString kBin;

QString RandomText(int length);

// A process that is always killed when the test ends.
struct Child {
    QProcess process;
    ~Child();
    // Before the process starts: what it prints (stdout and stderr) goes into the file, not into pipes that
    // nobody reads while the test waits on the control socket, where a chatty program would fill them and block.
    void PrintInto(const QString& file);
    // What it printed so far: the file's text, or without one, what its stderr pipe holds.
    QByteArray Printed();

private:
    QString m_printedFile;
};

// Checks done() every 20 ms until it holds or the pauses add up to ms; whether it held. Once more at the end.
bool PollUntil(int ms, const std::function<bool()>& done);

// The program's test-control socket.
class Control {
public:
    bool Connect(const QString& path, int ms);
    QString Ask(const QString& command);
    // Asks until the answer is the expected one or ms pass; the last answer.
    QString AskUntil(const QString& command, const QString& expected, int ms = 15000);
    bool AskUntilContains(const QString& command, const QString& part, int ms = 15000);
    // Asks until pred holds for the answer or ms pass; the last answer.
    template <class Pred>
    QString AskUntilMatch(const QString& command, Pred pred, int ms = 15000) {
        QString answer;
        PollUntil(ms, [&] { return pred(answer = Ask(command)); });
        return answer;
    }

private:
    QLocalSocket m_socket;
    int m_owedAnswers = 0;  // answers still to come to questions that timed out
};

// Every file under the folders that holds the bytes.
QStringList FilesHolding(const QStringList& folders, const QByteArray& bytes);

// A throwaway home (with a private runtime folder) and a private folder for the control socket.
struct Home {
    Home();
    testsupport::TempDir dir;
    QString root;
    QString home;
    QString controlSocket;
    // The program folder tarnvik runs from: the build's, or one made by MakeProgramFolder.
    QString program;
    // Set before the programs start: variables of their environment beyond those below (they take precedence).
    QProcessEnvironment extraEnvironment;
    // Set before tarnvik starts: the file-size limit in bytes it starts under as a shell's `ulimit -f` leaves it
    // (soft and hard, SIGXFSZ at its default action); 0 for the tests' own.
    rlim_t fileSizeLimit = 0;
    // The environment the programs run in: this home, no session bus, the offscreen platform.
    QProcessEnvironment Environment() const;
};

// Starts platsim with the arguments; the directory server's port, empty when it did not say (the output so far
// in printed).
QString StartPlatsim(Child& platsim, const QStringList& arguments, QString* printed = nullptr);
// Seeds the home's login for user at 127.0.0.1:port with the password; false when seedlogin failed.
bool SeedLogin(const Home& home, const QString& port, const QString& user, const QString& password);
// Starts tarnvik in the home with its test control and connects to it; false when it does not answer.
bool StartTarnvik(const Home& home, Child& tarnvik, Control& control);

// platsim --demo (its stdin controls on, no online changes of its own), then tarnvik in the home logged in as
// demo through its login window until the main window started. Empty on success, else what went wrong.
// extraPlatsim: more arguments for platsim; loginPauseMs: the operator's pause at the login window before Log in.
QString StartDemoLoggedIn(const Home& home, Child& platsim, Child& tarnvik, Control& control,
                          const QStringList& extraPlatsim = {}, int loginPauseMs = 0);
// Waits (up to 30 s) until the main map shows vehicles: from then on the fleet is known.
bool WaitForFleetOnMap(Control& control);

// The value of key=... in a test-control answer ("ok mode=0 rgb=255,0,0 ...").
QString AnswerField(const QString& answer, const QString& key);
// The answer's rgb=... is the video fixture's top-left quarter (red).
bool RgbShowsFixture(const QString& answer);
// The non-empty local record files (.kvid) under root.
QStringList RecordFiles(const QString& root);

// A demo run: platsim and tarnvik logged in as demo (StartDemoLoggedIn), the fleet on the map.
struct DemoRun {
    Home place;
    Child platsim;
    Child tarnvik;
    Control control;
    // Empty on success, else what went wrong.
    QString Start(const QStringList& extraPlatsim = {});
};

// The control's text in a "widget" answer (after " text="); empty when it has none.
QString WidgetText(const QString& answer);
// The rows of a workbook's first sheet as the system's python3-openpyxl reads them: cells joined by ',', rows by
// '|'; what python3 said when it could not.
QString WorkbookRows(const QString& path);
// The IDNO of the demo vehicle's first device (platsim --print-demo-fleet); empty when unknown.
QString FirstDeviceOf(const QString& vehicle);
// Asks platsim's control input (platsim started with --control) until its answer holds part, at most about
// 15 s; the last answer line ("ok ..." or "error: ..."). Other lines platsim printed are skipped.
QString AskPlatsim(Child& platsim, const QString& command, const QString& part);

// ---- program folders of their own
// Makes a program folder at folder: the program and the files named in copied are its own (the program hard-linked
// where it can be, so that it takes this folder as its own), everything else of the build is linked. False when it
// could not be made.
bool MakeProgramFolder(const QString& folder, const QStringList& copied = {});

// The text of `id` in a language file ("id=value"; a value keeps its blanks inside double quotes); empty when the
// file or the id is missing.
QString LanguageFileText(const QString& path, int id);

// Picks the vehicle's first channel in the device tree, goes to the video page and double-clicks it into the
// first free cell; false when a step was refused.
bool PlayFirstChannelInACell(Control& control, const QString& vehicle);

// ---- the operator's input (the test control's itempos, controlpos, mouse and menu)
// An entry of an open pop-up menu: its command id (0 for a sub-menu), its middle on the screen, its flags (c
// marked, d disabled, s sub-menu) and its text.
struct MenuEntry {
    int id = 0;
    QPoint at;
    QString flags;
    QString text;
};
// The entries of the pop-up menu that is open; empty when none is.
std::vector<MenuEntry> OpenMenuEntries(Control& control);
// Waits (up to ms) for an open menu whose entries differ from previous; empty when none came.
std::vector<MenuEntry> WaitForMenu(Control& control, const std::vector<MenuEntry>& previous = {}, int ms = 5000);
// The point of a test-control answer "ok <x> <y>"; null when it is not one.
QPoint AnswerPoint(const QString& answer);
// A right click on the device tree's item ("-1 Bus 101", "0 Bus 101", "-1 root", "group City Buses") and its menu's
// entries; empty when no menu opened.
std::vector<MenuEntry> OpenTreeMenu(Control& control, const QString& item);
// Clicks the entry of that command id; false when the entries hold none.
bool ChooseEntry(Control& control, const std::vector<MenuEntry>& entries, int id);
// What became of the last pop-up menu the program opened (the test control's "menus").
struct MenuOutcome {
    enum class State { kNone, kOpen, kChosen, kClosed };
    int opened = 0;  // menus opened so far
    QString name;
    State state = State::kNone;
    int command = 0;  // the entry chosen
    QString takenBy;  // closed without a choice: the windows that showed then, which took it away
    QString answer;   // the control's answer as it came
};
MenuOutcome LastMenu(Control& control);

}  // namespace e2e
