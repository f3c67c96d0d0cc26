/*
 * Answers one-line text commands on a local socket by inspecting and driving the program's own
 * widgets. StartFromEnvironment checks the socket's folder, has Listen open the server, and only
 * then hooks external opens and message tips into the two record lists. OnConnection wires each
 * client to OnReadable, which hands complete lines to Run and writes back its answers. Run finds
 * its targets through FindWindow and tries the built-in verbs, then the map that Verb objects fill
 * at start-up. Everything shares the UI thread, so a verb that opens a modal window holds back its
 * own answer until that window closes.
 */
#include "automation/TestControl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "app/TarnvikApp.h"
#include "automation/LatenessProbe.h"
#include "automation/MenuLog.h"
#include "automation/TestControlWalk.h"
#include "common/External.h"
#include "controls/ControlsEnv.h"
#include "controls/DlgMsgTip.h"
#include "controls/GuiCheckBox.h"
#include "controls/ImgBase.h"
#include "foundation/Language.h"
#include "foundation/LayoutMgr.h"
#include "frame/KestovaDlg.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/Window.h"

namespace shell {

namespace {

// The map is a function-local static so that it exists by the time the first Verb at another
// file's namespace scope adds to it; the order in which those files are initialised is not fixed.
// Being a std::map, it also gives Verbs its sorted order.
std::map<QString, CTestControl::VerbAnswer>& VerbsByName() {
    static std::map<QString, CTestControl::VerbAnswer> verbs;
    return verbs;
}

// The casts run in turn and the first that fits gives the text. A widget of none of these classes
// falls back to its window title, which for a plain child control is usually empty.
QString ControlText(QWidget* control) {
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(control)) return edit->toPlainText();
    if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentText();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) return plain->toPlainText();
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
    return control->windowTitle();
}

}  // namespace

CTestControl::Verb::Verb(const char* verb, VerbAnswer answer) {
    // A verb taken twice would answer as whichever file the program happened to link first.
    if (!VerbsByName().emplace(QString::fromLatin1(verb), answer).second) {
        std::fprintf(stderr, "tarnvik: test control verb %s taken twice\n", verb);
        std::abort();
    }
}

QStringList CTestControl::Verbs() {
    QStringList verbs;
    for (const auto& [verb, answer] : VerbsByName()) verbs << verb;
    return verbs;
}

QString CTestControl::Escaped(QString text) {
    // Backslashes go first: done second, this would double the backslash that the line-break
    // replacement puts in. A real line break ends up as backslash and n, while a typed backslash
    // and n ends up with two backslashes, so a reader can tell them apart.
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'\n', QStringLiteral("\\n"));
    return text;
}

bool IsPrivateFolder(const QString& folder) {
    struct stat info {};
    // lstat does not follow a symbolic link, so a link to a private folder is refused as not being
    // a directory. A path that cannot be examined counts as not private.
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0) return false;
    // The mask 0077 keeps the group and other bits: mode 0700 leaves 0 and passes, mode 0750
    // leaves 0050 and is refused.
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 0077) == 0;
}

CTestControl* CTestControl::StartFromEnvironment(QObject* parent) {
    const QString path = qEnvironmentVariable("TARNVIK_TEST_CONTROL");
    if (path.isEmpty()) return nullptr;
    // A relative socket path is resolved against the current directory, so the folder checked is
    // an absolute one.
    const QString folder = QFileInfo(path).absolutePath();
    if (!IsPrivateFolder(folder)) {
        std::fprintf(stderr, "tarnvik: test control refused: %s is not a private (0700) folder of this user\n",
                     qPrintable(folder));
        return nullptr;
    }
    auto* control = new CTestControl(parent);
    if (!control->Listen(path)) {
        delete control;
        return nullptr;
    }
    // Both hooks are set only once the socket listens; a start that failed above leaves external
    // opens and message tips as they were.
    SetExternalRecorder([control](const QString& what) { control->m_recorded << what; });
    // Message tips still show (a test answers them), named so a test finds them, and are recorded.
    controls::SetMsgTipHook([control](int type, const QString& text) {
        // Recorded before the tip is shown: DoModal runs its own event loop, and a "tips" command
        // answered inside it already lists this text. The result of DoModal goes back to whoever
        // raised the tip.
        control->m_tips << text;
        CDlgMsgTip tip(static_cast<MsgTipType>(type), nullptr);
        tip.setObjectName(QStringLiteral("IDD_DLG_MSGTIP"));
        tip.SetMessage(text, QString());
        return tip.DoModal();
    });
    return control;
}

CTestControl::CTestControl(QObject* parent)
    : QObject(parent), m_lateness(new CLatenessProbe(this)), m_menus(new CMenuLog(this)) {}

// Opens the server at the path. On failure the caller deletes the control, and the server, being
// its child, goes with it.
bool CTestControl::Listen(const QString& path) {
    // Listening replaces what lies at the path: only a socket (one an earlier run left behind) may go.
    struct stat info {};
    // lstat again judges the path itself, so a symbolic link is refused even when it points to a
    // socket. Nothing at the path is the ordinary case and passes.
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISSOCK(info.st_mode)) {
        std::fprintf(stderr, "tarnvik: test control refused: %s exists and is not a socket\n", qPrintable(path));
        return false;
    }
    m_server = new QLocalServer(this);
    // The option takes effect when listening starts, so it has to be set before listen.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a run that ended abruptly would make listen fail with the address in
    // use.
    QLocalServer::removeServer(path);
    if (!m_server->listen(path)) {
        std::fprintf(stderr, "tarnvik: test control cannot listen on %s\n", qPrintable(path));
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] { OnConnection(); });
    return true;
}

void CTestControl::OnConnection() {
    // One signal may stand for several waiting clients, so the queue is emptied each time.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadable(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void CTestControl::OnReadable(QLocalSocket* socket) {
    // Takes complete lines only; a part of a line stays in the socket's buffer until its line
    // break arrives with a later readyRead. One signal may also bring several commands, which are
    // answered in order.
    while (socket->canReadLine()) {
        const QString line = QString::fromUtf8(socket->readLine()).trimmed();
        if (line.isEmpty()) continue;
        const QString answer = Run(line);
        // The command may have run an event loop of its own in which the client hung up; then
        // there is nobody to answer and its remaining lines are dropped.
        if (socket->state() != QLocalSocket::ConnectedState) return;
        socket->write(answer.toUtf8() + '\n');
        // Sent at once, because the next line of the loop may be a command that keeps this
        // function busy for long.
        socket->flush();
    }
}

QWidget* CTestControl::FindWindow(const QString& name) {
    // A window without a name (a plug-in's message box) is found by its class, as "windows" lists it.
    const auto named = [&name](const QWidget* w) {
        return w->objectName().isEmpty() ? name == QLatin1String(w->metaObject()->className())
                                         : w->objectName() == name;
    };
    // The last match in the list stands unless the active modal window has the name too. Panes are
    // searched only when no top-level window matched, so a window wins over a pane of the same
    // name.
    QWidget* found = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && named(window)) found = window;
    }
    // Modal windows open last and sit on top.
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && named(modal)) found = modal;
    if (found != nullptr) return found;
    // Panes shown inside a window (the other-settings pane, the top bar).
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        for (QWidget* child : window->findChildren<QWidget*>(name))
            if (child->isVisible()) return child;
    }
    return nullptr;
}

// Tries the verbs one after another, and the first that matches returns its answer. Missing words
// read as empty strings through value(), so most verbs report a missing argument as a window or
// control not found. Runs of spaces separate words just as one does.
QString CTestControl::Run(const QString& line) {
    const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    const QString verb = words.value(0);
    const auto window = [&](int index) { return FindWindow(words.value(index)); };
    // Pages a window keeps hidden may reuse a control's id: the visible control is the one meant.
    const auto control = [&](QWidget* w, int index) -> QWidget* {
        if (w == nullptr) return nullptr;
        bool isId = false;
        const int id = words.value(index).toInt(&isId);
        // A word that reads as a whole number is a control id; anything else is an object name. By
        // name the first visible child is taken, else the first one, else null.
        if (!isId) {
            const QList<QWidget*> named = w->findChildren<QWidget*>(words.value(index));
            const auto shown = std::find_if(named.begin(), named.end(), [](QWidget* c) { return c->isVisible(); });
            return shown != named.end() ? *shown : named.value(0);
        }
        QWidget* first = platform::ui::GetDlgItem(w, id);
        if (first == nullptr || first->isVisible()) return first;
        for (QWidget* child : w->findChildren<QWidget*>())
            if (platform::ui::GetDlgCtrlID(child) == id && child->isVisible()) return child;
        // No visible control has the id, so the hidden one is returned; "widget" can then report
        // visible=0 instead of an error.
        return first;
    };

    if (verb == QLatin1String("windows")) {
        QStringList names;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                names << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                    : w->objectName());
        return QStringLiteral("ok ") + names.join(u' ');
    }
    if (verb == QLatin1String("widget") || verb == QLatin1String("click") || verb == QLatin1String("type")) {
        QWidget* w = window(1);
        if (w == nullptr) return QStringLiteral("error no window ") + words.value(1);
        QWidget* c = control(w, 2);
        if (c == nullptr) return QStringLiteral("error no control ") + words.value(2);
        if (verb == QLatin1String("click")) {
            auto* button = qobject_cast<QAbstractButton*>(c);
            if (button == nullptr || !button->isEnabled()) return QStringLiteral("error not an enabled button");
            // The click's handlers run inside this call, so the answer waits for them, and for any
            // modal window they open.
            button->click();
            return QStringLiteral("ok");
        }
        if (verb == QLatin1String("type")) {
            // The text is put together again from the words with single spaces, so "a", two
            // spaces, "b" arrives as "a b". With no words after the control the text is set to
            // empty.
            const QString text = words.mid(3).join(u' ');
            if (auto* edit = qobject_cast<QLineEdit*>(c)) {
                edit->setText(text);
            } else if (auto* plain = qobject_cast<QPlainTextEdit*>(c)) {
                plain->setPlainText(text);
            } else if (auto* combo = qobject_cast<QComboBox*>(c)) {
                combo->setEditText(text);
            } else if (auto* plain = qobject_cast<QPlainTextEdit*>(c)) {
                plain->setPlainText(text);
            } else {
                return QStringLiteral("error not an edit");
            }
            return QStringLiteral("ok");
        }
        int checked = 0;
        // Any non-zero check state is reported as 1; controls of other classes report 0.
        if (auto* box = qobject_cast<CGuiCheckBox*>(c)) checked = box->m_bChecked != 0;
        // The text is filled in last: each arg call replaces the lowest place marker left, so a
        // "%1" within the control's own text would be taken for one if others followed.
        return QStringLiteral("ok visible=%1 enabled=%2 checked=%3 text=%4")
            .arg(c->isVisible() ? 1 : 0)
            .arg(c->isEnabled() ? 1 : 0)
            .arg(checked)
            .arg(Escaped(ControlText(c)));
    }
    if (verb == QLatin1String("command")) {
        QWidget* w = window(1);
        if (w == nullptr || words.size() != 5) return QStringLiteral("error usage: command <window> <msg> <w> <l>");
        // Base 0 lets the numbers be written as in C: "16" and "0x10" both give 16, while "010" is
        // octal and gives 8. The message is posted, so "ok" means it was queued, not that the
        // window has handled it.
        const BOOL posted = PostMessage(platform::ui::HwndOf(w), words[2].toUInt(nullptr, 0),
                                        static_cast<WPARAM>(words[3].toLongLong(nullptr, 0)),
                                        static_cast<LPARAM>(words[4].toLongLong(nullptr, 0)));
        return posted ? QStringLiteral("ok") : QStringLiteral("error not posted");
    }
    if (verb == QLatin1String("grab")) {
        QWidget* w = window(1);
        if (w == nullptr) return QStringLiteral("error no window ") + words.value(1);
        // The file name is a single word, so it cannot hold a space. The format is PNG whatever
        // the name's extension.
        return w->grab().save(words.value(2), "PNG") ? QStringLiteral("ok") : QStringLiteral("error not saved");
    }
    // An empty answer means the verb is not one of the input commands, and the search goes on
    // below.
    if (const QString answer = RunInputCommand(words, m_recorded, m_tips); !answer.isEmpty()) return answer;
    if (verb == QLatin1String("clicklater")) {
        // clicklater <window> <control>: the click runs after the answer, so a modal window it opens cannot hold
        // the answer up.
        auto* button = qobject_cast<QAbstractButton*>(control(window(1), 2));
        if (button == nullptr || !button->isEnabled()) return QStringLiteral("error not an enabled button");
        // The button is the timer's context object: if it is destroyed before the next turn of the
        // event loop, the click is dropped.
        QTimer::singleShot(0, button, &QAbstractButton::click);
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("choose")) {
        // choose <window> <control> <index>: the drop list's item, as the operator picks it.
        QWidget* w = window(1);
        auto* box = qobject_cast<QComboBox*>(control(w, 2));
        const int index = words.value(3).toInt();
        // With three items the indexes 0 to 2 are accepted. A missing or unreadable index converts
        // to 0, the first item.
        if (box == nullptr || index < 0 || index >= box->count()) return QStringLiteral("error no such item");
        box->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so handlers connected to it need this signal given by hand. It is given even when the
        // item was already the current one.
        emit box->activated(index);
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("skin")) return QStringLiteral("ok ") + QDir(controls::SkinFolder()).dirName();
    if (verb == QLatin1String("page")) return QStringLiteral("ok %1").arg(g_LayoutMgr.GetPage());
    if (verb == QLatin1String("urls")) return QStringLiteral("ok ") + m_recorded.join(u'|');
    if (verb == QLatin1String("hwnd")) {
        QWidget* w = window(1);
        if (w == nullptr) return QStringLiteral("error no window ") + words.value(1);
        // hwnd <window> owner: the handle of the window that owns it.
        if (words.value(2) == QLatin1String("owner")) w = w->parentWidget();
        if (w == nullptr) return QStringLiteral("error no owner");
        return QStringLiteral("ok ") + QString::number(reinterpret_cast<quintptr>(platform::ui::HwndOf(w)));
    }
    // A tip's text may have several lines, and an unescaped line break would end the answer early.
    if (verb == QLatin1String("tips")) return QStringLiteral("ok ") + Escaped(m_tips.join(u'|'));
    if (verb == QLatin1String("menus")) return m_menus->Answer();
    if (verb == QLatin1String("started")) {
        const CTarnvikApp* app = CTarnvikApp::Instance();
        // Judged at the moment of asking: a main window that is logged in but hidden gives 0.
        const bool started =
            app != nullptr && app->MainWnd() != nullptr && app->MainWnd()->IsLoggedIn() && app->MainWnd()->isVisible();
        return QStringLiteral("ok ") + (started ? u'1' : u'0');
    }
    if (verb == QLatin1String("lateness")) {
        // Reset and mark act before the figures are read, so the answer already reflects them. Any
        // other second word, or none, only reads.
        if (words.value(1) == QLatin1String("reset")) m_lateness->Reset();
        if (words.value(1) == QLatin1String("mark")) m_lateness->Mark();
        const CLatenessProbe::Figures f = m_lateness->Read();
        return QStringLiteral("ok samples=%1 p50=%2 p99=%3 max=%4 markmax=%5")
            .arg(f.samples)
            .arg(f.p50Ms, 0, 'f', 1)
            .arg(f.p99Ms, 0, 'f', 1)
            .arg(f.maxMs, 0, 'f', 1)
            .arg(f.sinceMarkMaxMs, 0, 'f', 1);
    }
    if (verb == QLatin1String("missing")) {
        QStringList ids;
        for (uint32_t id : CLanguage::GetInstance()->MissingIds()) ids << QString::number(id);
        // Both lists go in with one arg call, which replaces the two markers together, so a
        // percent sign and digit in a file name is left as it is. An empty list leaves nothing
        // after its equals sign.
        return QStringLiteral("ok texts=%1 images=%2").arg(ids.join(u','), controls::MissingImageFiles().join(u','));
    }
    if (verb == QLatin1String("quit")) {
        const CTarnvikApp* app = CTarnvikApp::Instance();
        // The login window is the target whenever the main window does not exist or is not
        // visible.
        QWidget* target = app != nullptr && app->MainWnd() != nullptr && app->MainWnd()->isVisible()
                              ? static_cast<QWidget*>(app->MainWnd())
                              : FindWindow(QStringLiteral("IDD_DLG_LOGIN"));
        if (target == nullptr) return QStringLiteral("error nothing to close");
        // Posted rather than closed directly, so the answer can be written before the window
        // begins to close.
        PostMessage(platform::ui::HwndOf(target), WM_CLOSE, 0, 0);
        return QStringLiteral("ok");
    }
    // Looked up after the built-in verbs, so a file's verb needs a name that none of those uses;
    // one that does would never be reached.
    if (const auto found = VerbsByName().find(verb); found != VerbsByName().end()) return found->second(words);
    return QStringLiteral("error unknown command ") + verb;
}

}  // namespace shell
