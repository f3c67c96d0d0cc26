/*
 * Runs the real programs for the end-to-end tests and turns their text answers into values the
 * tests can compare. A demo run goes in a fixed order: platsim starts and prints its port,
 * seedlogin stores a login for that port in the test's own home, and tarnvik starts in the same
 * home and is questioned over its control socket. Waiting is done by repeated asking, which rests
 * on PollUntil and Control::Ask. Failures come back as a text, an empty value or false rather than
 * as an assertion, so the calling test decides what they mean.
 */
#include "E2ESupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

namespace e2e {

const QString kBin = QStringLiteral(ORVANE_BIN_DIR);

// The alphabet leaves out l, o, I, O, 0 and 1, so no two characters of a text are easily confused.
// A length of 0 gives an empty text.
QString RandomText(int length) {
    static const char kChars[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString text;
    // sizeof counts the closing NUL too: 57 bytes, so bounded(56) draws an index from 0 to 55, the
    // last being the "9".
    for (int i = 0; i < length; ++i)
        text += QLatin1Char(kChars[QRandomGenerator::global()->bounded(int(sizeof kChars) - 1)]);
    return text;
}

// A test that leaves early through an ASSERT still has its program running; it is killed here, and
// the wait reaps it before the QProcess member is destroyed.
Child::~Child() {
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// Call it before the process starts, since QProcess sets up its redirection at the start. Both
// streams open the same file, and only appending keeps one from writing over the other.
void Child::PrintInto(const QString& file) {
    m_printedFile = file;
    process.setStandardOutputFile(file, QIODevice::Append);
    process.setStandardErrorFile(file, QIODevice::Append);
}

// Once output is redirected to a file, QProcess has nothing to hand out, so the file is read from
// its beginning on every call. Without a file, a call consumes the standard error gathered so far.
QByteArray Child::Printed() {
    if (m_printedFile.isEmpty()) return process.readAllStandardError();
    QFile file(m_printedFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The condition is checked before each pause and once more after the last: 60 ms means three
// pauses and up to four checks. Even with 0 ms it is checked once.
bool PollUntil(int ms, const std::function<bool()>& done) {
    // ms counts the pauses only: on a busy machine each check takes a while itself, and a limit on the clock
    // would give the program fewer turns to show what it did.
    for (int paused = 0; paused < ms; paused += 20) {
        if (done()) return true;
        QThread::msleep(20);
    }
    return done();
}

// The program creates its socket some time after it starts, so a refused attempt is normal and
// each turn makes a new one.
bool Control::Connect(const QString& path, int ms) {
    return PollUntil(ms, [&] {
        m_socket.connectToServer(path);
        return m_socket.waitForConnected(200);
    });
}

// Sends one line and returns one line, trimmed. After ten seconds of silence it returns a text
// beginning with "error", which callers treat like any other answer that doesn't match.
QString Control::Ask(const QString& command) {
    m_socket.write(command.toUtf8() + '\n');
    m_socket.flush();
    // Answers come in order: a question that timed out (the program's UI thread was held) is answered late, and
    // that answer must not pass for the next question's.
    for (;;) {
        while (!m_socket.canReadLine()) {
            if (!m_socket.waitForReadyRead(10000)) {
                // If question A times out, one answer is owed. The next question B then reads A's
                // late line first, drops it, and returns the second line as its own.
                ++m_owedAnswers;
                return QStringLiteral("error no answer to ") + command;
            }
        }
        const QString answer = QString::fromUtf8(m_socket.readLine()).trimmed();
        if (m_owedAnswers == 0) return answer;
        --m_owedAnswers;
    }
}

// Returns the answer itself rather than a bool, so the caller must still compare it with what was
// expected.
QString Control::AskUntil(const QString& command, const QString& expected, int ms) {
    return AskUntilMatch(
        command, [&](const QString& answer) { return answer == expected; }, ms);
}

// The answer handed back is tested once more, because the end of the wait alone doesn't say
// whether the part was there.
bool Control::AskUntilContains(const QString& command, const QString& part, int ms) {
    return AskUntilMatch(
               command, [&](const QString& answer) { return answer.contains(part); }, ms)
        .contains(part);
}

// Files that can't be opened are passed over, so an empty list means that no readable file held
// the bytes. The Hidden filter matters: without it the search would miss dot folders such as a
// Home's .config and .cache.
QStringList FilesHolding(const QStringList& folders, const QByteArray& bytes) {
    QStringList found;
    for (const QString& folder : folders) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(bytes)) found << file.fileName();
        }
    }
    return found;
}

// Both folders must exist before chmod can narrow them. 0700 shuts out other users whatever the
// umask; the XDG rules demand this of a runtime folder, and the control socket gets the same
// cover.
Home::Home() {
    root = QString::fromStdString(dir.Path().string());
    home = root + QStringLiteral("/home");
    const QString controlFolder = root + QStringLiteral("/ctl");
    QDir().mkpath(home + QStringLiteral("/run"));
    QDir().mkpath(controlFolder);
    ::chmod(QFile::encodeName(controlFolder).constData(), 0700);
    ::chmod(QFile::encodeName(home + QStringLiteral("/run")).constData(), 0700);
    controlSocket = controlFolder + QStringLiteral("/control");
    program = kBin;
}

QProcessEnvironment Home::Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Together with the changed XDG_RUNTIME_DIR this keeps the programs off the session bus of
    // whoever runs the tests.
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Goes in last, so a test's own variables win over the ones set above.
    env.insert(extraEnvironment);
    return env;
}

// Returns the port as text, or an empty text when platsim doesn't start, ends early or stays
// silent for ten seconds. What it printed until then goes to the caller for the failure message.
QString StartPlatsim(Child& platsim, const QStringList& arguments, QString* printed) {
    platsim.process.setProgram(kBin + QStringLiteral("/platsim"));
    platsim.process.setArguments(arguments);
    platsim.process.setProcessChannelMode(QProcess::MergedChannels);
    platsim.process.start();
    if (!platsim.process.waitForStarted(5000)) return {};
    QString port;
    QString output;
    // The line may arrive in pieces, so the search runs over everything gathered so far, not just
    // the newest piece.
    while (port.isEmpty() && platsim.process.waitForReadyRead(10000)) {
        output += QString::fromUtf8(platsim.process.readAll());
        const auto m = QRegularExpression(QStringLiteral("directory server: udp 127.0.0.1:(\\d+)")).match(output);
        if (m.hasMatch()) port = m.captured(1);
    }
    if (printed != nullptr) *printed = output;
    return port;
}

// Uses the same environment as tarnvik, so the login lands in the home tarnvik will read; it
// therefore has to run before StartTarnvik.
bool SeedLogin(const Home& home, const QString& port, const QString& user, const QString& password) {
    QProcess seed;
    seed.setProcessEnvironment(home.Environment());
    seed.start(kBin + QStringLiteral("/seedlogin"), {QStringLiteral("--server"), QStringLiteral("127.0.0.1"),
                                                     QStringLiteral("--port"), port, QStringLiteral("--user"), user});
    // The password goes through standard input and so stays out of the command line; closing the
    // channel then tells seedlogin that no more input follows.
    seed.write(password.toUtf8() + '\n');
    seed.closeWriteChannel();
    // Two seconds alone; far longer on two cores shared with other tests under the sanitizers.
    return seed.waitForFinished(60000) && seed.exitCode() == 0;
}

bool StartTarnvik(const Home& home, Child& tarnvik, Control& control) {
    QProcessEnvironment env = home.Environment();
    env.insert(QStringLiteral("TARNVIK_TEST_CONTROL"), home.controlSocket);
    tarnvik.process.setProcessEnvironment(env);
    if (home.fileSizeLimit > 0) {
        // The modifier runs in the child between fork and exec, so the limit binds tarnvik and not
        // the test. An ignored signal would stay ignored across exec and a write past the limit
        // would merely fail; with the default restored, it ends the process.
        tarnvik.process.setChildProcessModifier([limit = home.fileSizeLimit] {
            const rlimit lowered{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &lowered);
            ::signal(SIGXFSZ, SIG_DFL);
        });
    }
    // Counts across the whole test process, so a second start in the same home gets a new log and
    // the first one stays readable.
    static int started = 0;
    tarnvik.PrintInto(home.root + QStringLiteral("/tarnvik-%1.log").arg(++started));
    tarnvik.process.start(home.program + QStringLiteral("/tarnvik"), {});
    return tarnvik.process.waitForStarted(5000) && control.Connect(home.controlSocket, 20000);
}

// An empty text means success; otherwise the text names the step that failed. Each step needs the
// one before it, so the first failure ends the run.
QString StartDemoLoggedIn(const Home& home, Child& platsim, Child& tarnvik, Control& control,
                          const QStringList& extraPlatsim, int loginPauseMs) {
    QString printed;
    const QString port = StartPlatsim(platsim,
                                      QStringList{QStringLiteral("--demo"), QStringLiteral("--control"),
                                                  QStringLiteral("--online-changes"), QStringLiteral("0")} +
                                          extraPlatsim,
                                      &printed);
    if (port.isEmpty()) return QStringLiteral("platsim did not start: ") + printed;
    if (!SeedLogin(home, port, QStringLiteral("demo"), QStringLiteral("demo")))
        return QStringLiteral("seedlogin failed");
    if (!StartTarnvik(home, tarnvik, control))
        return QStringLiteral("tarnvik did not answer: ") + QString::fromLocal8Bit(tarnvik.Printed());
    // Deadlines for a run that never gets there: a sanitizer build's start on two busy cores can take tens of seconds.
    if (control.AskUntil(QStringLiteral("windows"), QStringLiteral("ok IDD_DLG_LOGIN"), 60000) !=
        QLatin1String("ok IDD_DLG_LOGIN"))
        return QStringLiteral("no login window");
    if (loginPauseMs > 0) QThread::msleep(static_cast<unsigned long>(loginPauseMs));
    // Nothing is typed into the login window, so this click relies on the login that SeedLogin
    // stored.
    if (control.Ask(QStringLiteral("click IDD_DLG_LOGIN 1")) != QLatin1String("ok"))
        return QStringLiteral("no login click");
    if (control.AskUntil(QStringLiteral("started"), QStringLiteral("ok 1"), 60000) != QLatin1String("ok 1"))
        return QStringLiteral("the main window did not start");
    // The device tree's vehicles come in slices after the main window shows.
    const auto whole = [](const QString& a) {
        // An answer ending in "filling" lists only part of the tree; accepting it would let a test
        // look for a vehicle that hasn't arrived yet.
        return a.startsWith(QLatin1String("ok ")) && !a.endsWith(QLatin1String("filling"));
    };
    if (!whole(control.AskUntilMatch(QStringLiteral("treeitems"), whole, 60000)))
        return QStringLiteral("the device tree was not filled");
    return {};
}

bool WaitForFleetOnMap(Control& control) {
    const QString answer = control.AskUntilMatch(
        QStringLiteral("map"),
        [](const QString& a) {
            // An answer that ends right after "vehicles=" is an empty list: the map answers but
            // shows no vehicle yet.
            return a.contains(QLatin1String("vehicles=")) && !a.endsWith(QLatin1String("vehicles="));
        },
        30000);
    return answer.contains(QLatin1String("vehicles=")) && !answer.endsWith(QLatin1String("vehicles="));
}

QString DemoRun::Start(const QStringList& extraPlatsim) {
    const QString failure = StartDemoLoggedIn(place, platsim, tarnvik, control, extraPlatsim);
    if (!failure.isEmpty()) return failure;
    return WaitForFleetOnMap(control) ? QString() : QStringLiteral("no vehicles on the map");
}

// Takes everything after the first " text=", so blanks inside the text survive: "ok text=received
// 5 bytes: hello" gives "received 5 bytes: hello". A missing field and an empty one both give an
// empty text.
QString WidgetText(const QString& answer) {
    const qsizetype at = answer.indexOf(QLatin1String(" text="));
    return at < 0 ? QString() : answer.mid(at + 6);
}

// Splits at blanks, so it suits only values without them. The "=" belongs to the comparison, which
// keeps "frames" from matching "framesize=3".
QString AnswerField(const QString& answer, const QString& key) {
    for (const QString& part : answer.split(u' '))
        if (part.startsWith(key + u'=')) return part.mid(key.size() + 1);
    return QString();
}

// Accepts a clearly red picture, such as 230,20,15. The ranges leave room for colours shifted by
// video coding. An answer without rgb splits into one empty part and fails the size check.
bool RgbShowsFixture(const QString& answer) {
    const QStringList rgb = AnswerField(answer, QStringLiteral("rgb")).split(u',');
    return rgb.size() == 3 && rgb[0].toInt() > 200 && rgb[1].toInt() < 60 && rgb[2].toInt() < 60;
}

QStringList RecordFiles(const QString& root) {
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // An empty file has been created but holds no recording yet, so it doesn't count.
        if (path.endsWith(QLatin1String(".kvid")) && QFileInfo(path).size() > 0) files << path;
    }
    return files;
}

// Joins the first sheet's cells with "," and its rows with "|", an empty cell giving nothing: rows
// (Bus, 3) and (empty, 4) become "Bus,3|,4". Python's error output is appended, so a failed load
// shows up in the test's comparison.
QString WorkbookRows(const QString& path) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import openpyxl, sys\n"
                                 "sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                                 "print('|'.join(','.join('' if c is None else str(c) for c in row)"
                                 " for row in sheet.iter_rows(values_only=True)))"),
                  path});
    if (!python.waitForFinished(20000)) return QStringLiteral("python3 did not finish");
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed() +
           QString::fromUtf8(python.readAllStandardError());
}

// Asks a separate, short-lived platsim for the fleet, so it works before the test's own platsim
// runs. An unknown vehicle gives an empty text.
QString FirstDeviceOf(const QString& vehicle) {
    QProcess dump;
    dump.start(kBin + QStringLiteral("/platsim"), {QStringLiteral("--print-demo-fleet")});
    if (!dump.waitForFinished(10000)) return {};
    const QJsonObject fleet = QJsonDocument::fromJson(dump.readAllStandardOutput()).object();
    for (const QJsonValue& v : fleet.value(QStringLiteral("vehicles")).toArray())
        if (v.toObject().value(QStringLiteral("idno")).toString() == vehicle)
            return v.toObject().value(QStringLiteral("devices")).toArray().first().toObject().value("idno").toString();
    return {};
}

// Sends the command again on every try, up to 50 times with 100 ms between, so it suits questions
// and not commands that add up. When the part never appears, the last answer is returned for the
// failure message.
QString AskPlatsim(Child& platsim, const QString& command, const QString& part) {
    QString answer;
    for (int tries = 0; tries < 50; ++tries) {
        platsim.process.write(command.toUtf8() + '\n');
        platsim.process.waitForBytesWritten(5000);
        QString output;
        while (!output.endsWith(u'\n') && platsim.process.waitForReadyRead(500))
            output += QString::fromUtf8(platsim.process.readAll());
        // platsim's ordinary output shares this channel, so only lines starting with "ok" or
        // "error" count, and the last of them wins.
        for (const QString& line : output.split(u'\n', Qt::SkipEmptyParts))
            if (line.startsWith(QLatin1String("ok")) || line.startsWith(QLatin1String("error"))) answer = line;
        if (answer.contains(part)) break;
        QThread::msleep(100);
    }
    return answer;
}

// ---- program folders of their own

bool MakeProgramFolder(const QString& folder, const QStringList& copied) {
    // The folder must not hold these entries yet: neither linking nor copying replaces an existing
    // target.
    if (!QDir().mkpath(folder)) return false;
    for (const QFileInfo& entry : QDir(kBin).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString target = folder + u'/' + entry.fileName();
        bool ok = false;
        // A symbolic link would be resolved to the build folder when the program asks where it
        // lies. A hard link keeps the new folder as its place; the copy serves when the folder is
        // on another file system.
        if (entry.fileName() == QLatin1String("tarnvik")) {
            ok = ::link(QFile::encodeName(entry.absoluteFilePath()).constData(),
                        QFile::encodeName(target).constData()) == 0 ||
                 QFile::copy(entry.absoluteFilePath(), target);
        } else if (copied.contains(entry.fileName())) {
            // A real copy can be changed by the test, while a change written through the links
            // below would reach the build folder.
            ok = QFile::copy(entry.absoluteFilePath(), target);
        } else {
            ok = QFile::link(entry.absoluteFilePath(), target);
        }
        if (!ok) return false;
    }
    return true;
}

QString LanguageFileText(const QString& path, int id) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // With the "=" in the key, id 1400 doesn't match the line of 14001.
    const QString key = QString::number(id) + u'=';
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (!line.startsWith(key)) continue;
        QString value = line.mid(key.size()).trimmed();
        // Trimming comes first, so a line end can't hide the closing quote; the blanks inside the
        // quotes then survive. The size check keeps a lone quote, which both starts and ends the
        // value, from being cut.
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')) value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

bool PlayFirstChannelInACell(Control& control, const QString& vehicle) {
    const auto ok = [](const QString& a) { return a.startsWith(QStringLiteral("ok ")); };
    // Only the menu question is repeated; the page and the double click are sent once, and only if
    // the step before succeeded. True means the commands were accepted, not that pictures arrive,
    // so a test waits for frames itself.
    return ok(control.AskUntilMatch(QStringLiteral("treemenu 0 ") + vehicle, ok)) &&
           control.Ask(QStringLiteral("preview page 0")) == QLatin1String("ok") &&
           control.Ask(QStringLiteral("preview dblclick")) == QLatin1String("ok");
}

// ---- the operator's input

std::vector<MenuEntry> OpenMenuEntries(Control& control) {
    const QString answer = control.Ask(QStringLiteral("menu"));
    std::vector<MenuEntry> entries;
    if (!answer.startsWith(QLatin1String("ok "))) return entries;
    for (const QString& part : answer.mid(3).split(u'|', Qt::SkipEmptyParts)) {
        const QStringList fields = part.split(u',');
        if (fields.size() < 5) continue;
        // An entry reads id,x,y,flags,text. The text comes last and may hold commas, so the
        // remaining fields are joined again: "7,40,60,,Stop, now" keeps "Stop, now".
        entries.push_back(
            {fields[0].toInt(), QPoint(fields[1].toInt(), fields[2].toInt()), fields[3], fields.mid(4).join(u',')});
    }
    return entries;
}

// Passing the menu seen before keeps it from being taken for the new one while it is still open.
// Flags aren't compared, so a change in them alone doesn't count as another menu.
std::vector<MenuEntry> WaitForMenu(Control& control, const std::vector<MenuEntry>& previous, int ms) {
    const auto same = [](const std::vector<MenuEntry>& a, const std::vector<MenuEntry>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
                   return x.id == y.id && x.at == y.at && x.text == y.text;
               });
    };
    std::vector<MenuEntry> entries;
    const bool opened = PollUntil(ms, [&] {
        entries = OpenMenuEntries(control);
        return !entries.empty() && !same(entries, previous);
    });
    // After a timeout the entries may still be those of the previous menu, so they are dropped.
    return opened ? entries : std::vector<MenuEntry>{};
}

// "ok 120 45" gives the point 120,45; an answer of another shape gives a null point, which
// OpenTreeMenu takes as "not found".
QPoint AnswerPoint(const QString& answer) {
    const QStringList words = answer.split(u' ');
    if (words.size() != 3 || words[0] != QLatin1String("ok")) return {};
    return QPoint(words[1].toInt(), words[2].toInt());
}

// Goes the operator's way, with a right click at the item's place, unlike the treemenu command. An
// empty list means that the item, the click or the menu failed.
std::vector<MenuEntry> OpenTreeMenu(Control& control, const QString& item) {
    const QPoint at = AnswerPoint(control.Ask(QStringLiteral("itempos ") + item));
    if (at.isNull()) return {};
    if (control.Ask(QStringLiteral("mouse right %1 %2").arg(at.x()).arg(at.y())) != QLatin1String("ok")) return {};
    return WaitForMenu(control);
}

// "ok 3 tree chose 32894" gives three menus opened, the name "tree" and command 32894. value()
// yields an empty text past the end, so a short answer leaves the state at its default instead of
// failing.
MenuOutcome LastMenu(Control& control) {
    MenuOutcome outcome;
    outcome.answer = control.Ask(QStringLiteral("menus"));
    const QStringList words = outcome.answer.split(u' ');
    outcome.opened = words.value(1).toInt();
    outcome.name = words.value(2);
    const QString state = words.value(3);
    if (state == QLatin1String("open")) {
        outcome.state = MenuOutcome::State::kOpen;
    } else if (state == QLatin1String("chose")) {
        outcome.state = MenuOutcome::State::kChosen;
        outcome.command = words.value(4).toInt();
    } else if (state == QLatin1String("closed")) {
        outcome.state = MenuOutcome::State::kClosed;
        outcome.takenBy = words.value(4);
    }
    return outcome;
}

// Clicks the first entry with this id at its place on the screen, passing over entries flagged
// "s". The entries must come from the menu now open, since the click goes to their stored
// position.
bool ChooseEntry(Control& control, const std::vector<MenuEntry>& entries, int id) {
    for (const MenuEntry& entry : entries) {
        if (entry.id == id && !entry.flags.contains(u's'))
            return control.Ask(QStringLiteral("mouse click %1 %2").arg(entry.at.x()).arg(entry.at.y())) ==
                   QLatin1String("ok");
    }
    return false;
}

}  // namespace e2e
