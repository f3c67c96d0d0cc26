// The controls in each of their states, for reviewing the look.
//
//   gallery [--out DIR] [--skin FOLDER] [--lang en|zh|all]
//
// Without --out the states are shown in one scrollable window. With --out every state of every control,
// in every skin folder beside the program (or only --skin) and every language, is written to
// DIR/<skin>_<lang>_<control>_<state>.png, and the program exits 1 if Qt reported any warning.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QEnterEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>

#include <cstdio>
#include <functional>
#include <vector>

#include "Gallery.h"
#include "controls/ControlsEnv.h"
#include "controls/CxLongTextButton.h"
#include "controls/CxTextButton.h"
#include "controls/DlgDoDevStatus.h"
#include "controls/DlgDownload.h"
#include "controls/DlgMsgTip.h"
#include "controls/Drawing.h"
#include "controls/GlobalFont.h"
#include "controls/GuiCheckBox.h"
#include "controls/MRUComboBox.h"
#include "controls/MemDCEx.h"
#include "platform/Paths.h"
#include "platform/ui/Window.h"

namespace {

// Global because Qt's message handler is a plain function with no context of its own. The total
// decides the exit code when pictures are written.
int g_warnings = 0;
// 0 is English and 1 is Chinese. It must be changed together with SetBuiltinLanguage, or the
// sample texts and the controls' own texts would differ in language.
int g_language = 0;

void CountWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    // What the offscreen platform says of features it lacks (window masks, size hints) and of the
    // environment is not about the controls.
    if (text.startsWith(QLatin1String("This plugin does not support")) ||
        text.contains(QLatin1String("XDG_RUNTIME_DIR"))) {
        return;
    }
    // Warnings and everything more severe are counted; debug and info messages are dropped without
    // being printed.
    if (type != QtDebugMsg && type != QtInfoMsg) {
        ++g_warnings;
        std::fprintf(stderr, "gallery: %s\n", qPrintable(text));
    }
}

// The widget is shown and its events are handled before the grab, so that layout is done; it is
// hidden again so that it does not stay on the screen.
QPixmap Grab(QWidget* w) {
    w->show();
    QApplication::processEvents();
    QPixmap picture = w->grab();
    w->hide();
    return picture;
}

// A button of the given state on a white strip, as it sits in a dialog.
QPixmap ButtonShot(CCxButton* button, const std::function<void(CCxButton*)>& setState) {
    // The button becomes a child of this local host and is deleted with it. Callers therefore pass
    // a new button each time and must not use it afterwards.
    QWidget host;
    host.setAutoFillBackground(true);
    host.setPalette(QPalette(Qt::white));
    button->setParent(&host);
    button->SetImages();
    button->move(8, 8);
    // Sized after SetImages, because it takes over the button's width and height: 8 pixels of
    // margin on each side, 16 in total.
    host.resize(button->width() + 16, button->height() + 16);
    // Applied before the host is shown, so the first paint already has the state.
    setState(button);
    host.show();
    QApplication::processEvents();
    QPixmap picture = host.grab();
    host.hide();
    return picture;
}

void Hover(CCxButton* b) {
    // A made-up enter event puts the button in its hover state without moving the real pointer.
    // sendEvent delivers it before returning, so the event can live on the stack.
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
    QApplication::sendEvent(b, &enter);
}

// Renders the controls in the skin and language set at the moment of the call. The pictures are
// fixed afterwards, so it has to be called again after either changes.
std::vector<Shot> Shots() {
    std::vector<Shot> shots;
    const QString caption = controls::LangText(10001);
    const std::vector<std::pair<QString, std::function<void(CCxButton*)>>> states = {
        {"normal", [](CCxButton*) {}},
        {"hover", Hover},
        {"pressed", [](CCxButton* b) { b->setDown(true); }},
        {"disabled", [](CCxButton* b) { b->setEnabled(false); }},
        {"pressedlook", [](CCxButton* b) { b->m_bPressedLook = TRUE; }},
        {"pressedlook_hover",
         [](CCxButton* b) {
             // The pressed look is set before the enter event, so the hover is handled by a button
             // that already has it.
             b->m_bPressedLook = TRUE;
             Hover(b);
         }},
    };
    for (const auto& [name, set] : states) {
        auto* text = new CCxTextButton;
        text->setText(caption);
        shots.push_back({"textbutton", name, ButtonShot(text, set)});
        auto* wide = new CCxLongTextButton;
        wide->setText(controls::LangText(24005));
        shots.push_back({"longtextbutton", name, ButtonShot(wide, set)});
    }
    {
        auto* bold = new CCxTextButton;
        bold->setText(caption);
        bold->m_bBold = TRUE;
        shots.push_back({"textbutton", "bold", ButtonShot(bold, [](CCxButton*) {})});
    }

    {
        CDlgPopupBase popup(0, nullptr);
        popup.setWindowTitle(controls::LangText(24005));
        popup.resize(400, 300);
        shots.push_back({"popup", "400x300", Grab(&popup)});
    }
    const QString message = Sample("The device did not answer in time. Please check that it is online and try again.",
                                   "设备没有及时应答。请确认设备在线后重试。");
    for (MsgTipType type : {MsgTipOk, MsgTipOkCancel, MsgTipYesNoCancel, MsgTipYesOnly}) {
        // The dialog is only shown and grabbed, not run modally, so nobody has to close it.
        CDlgMsgTip tip(type, nullptr);
        tip.SetMessage(message, QString());
        shots.push_back({"msgtip", QStringLiteral("type%1").arg(static_cast<int>(type)), Grab(&tip)});
    }
    {
        CDlgMsgTip tip(MsgTipOk, nullptr);
        // Three lines of message together with a caption; the dialogs in the loop above have an
        // empty one.
        tip.SetMessage(message + "\n" + message + "\n" + message, controls::LangText(24006));
        shots.push_back({"msgtip", "long_captioned", Grab(&tip)});
    }
    {
        CDlgDownload download(nullptr);
        download.Create();
        shots.push_back({"download", "running", Grab(&download)});
        CDlgDoDevStatus status(nullptr);
        status.Create();
        shots.push_back({"dodevstatus", "running", Grab(&status)});
    }
    struct CheckState {
        const char* name;
        int checked;
        bool enabled;
        bool leftText;
    };
    for (const CheckState& s :
         {CheckState{"unchecked", 0, true, false}, CheckState{"checked", 1, true, false},
          CheckState{"disabled_checked", 1, false, false}, CheckState{"lefttext_checked", 1, true, true}}) {
        QWidget host;
        host.setAutoFillBackground(true);
        host.setPalette(QPalette(QColor(236, 241, 247)));
        // Owned by the host, which deletes it at the end of each round.
        auto* box = new CGuiCheckBox(&host);
        box->setText(controls::LangText(10028));
        box->SetCheck(s.checked);
        box->setEnabled(s.enabled);
        box->SetLeftText(s.leftText);
        // Placed with 6 pixels around it: 6 + 120 + 6 = 132 and 6 + 20 + 6 = 32, the size given to
        // the host below.
        box->setGeometry(6, 6, 120, 20);
        host.resize(132, 32);
        shots.push_back({"checkbox", s.name, Grab(&host)});
    }
    {
        CMRUComboBox combo;
        for (const char* entry : {"10.0.0.8", "192.168.1.20", "demo.example.net"}) {
            combo.addItem(QString::fromLatin1(entry));
        }
        combo.resize(180, 24);
        shots.push_back({"mrucombo", "filled", Grab(&combo)});
    }
    {
        QPixmap canvas(220, 60);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        GradientFillRect(&painter, RECT{0, 0, 100, 30}, RGB(180, 180, 180), RGB(255, 255, 255));
        FillRoundRect(&painter, RECT{110, 4, 210, 30}, RGB(15, 76, 139));
        DrawLine(&painter, POINT{0, 40}, POINT{220, 40}, RGB(127, 127, 127));
        FillSolidRect(&painter, RECT{0, 45, 50, 58}, RGB(232, 17, 35));
        // Painting has to end before the canvas is copied into the list, so that the copy is made
        // from a finished pixmap.
        painter.end();
        shots.push_back({"drawing", "samples", canvas});
    }
    for (Shot& shot : SecondKitShots()) shots.push_back(std::move(shot));
    return shots;
}

}  // namespace

// g_language is local to this source file; other files read it through this function.
int GalleryLanguage() {
    return g_language;
}

// Any language index other than 1 gives the English text. Both are decoded as UTF-8, so the source
// file must be saved in that encoding.
QString Sample(const char* english, const char* chinese) {
    return QString::fromUtf8(g_language == 1 ? chinese : english);
}

int main(int argc, char** argv) {
    // Installed before QApplication exists, so that warnings during its start are counted too.
    qInstallMessageHandler(CountWarnings);
    QApplication app(argc, argv);
    platform::ui::InstallWindowLayer();
    controls::InstallControls();
    QString out;
    QString onlySkin;
    QString lang = QStringLiteral("all");
    const QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        // An option given last without its value fails this test and ends in the usage text, as an
        // unknown option does.
        if (args[i] == QLatin1String("--out") && i + 1 < args.size()) {
            out = args[++i];
        } else if (args[i] == QLatin1String("--skin") && i + 1 < args.size()) {
            onlySkin = args[++i];
        } else if (args[i] == QLatin1String("--lang") && i + 1 < args.size()) {
            lang = args[++i];
        } else {
            std::fprintf(stderr, "usage: gallery [--out DIR] [--skin FOLDER] [--lang en|zh|all]\n");
            return 2;
        }
    }
    const QString theme = QString::fromStdString(platform::ModuleFolder()) + "Theme";
    // Skin folders are those with a color_config.ini (Theme/ also holds shared folders such as Logo).
    QStringList skins;
    // Sorted by name, which makes the first skin, the one shown in the window, predictable.
    for (const QString& folder : QDir(theme).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (QFile::exists(theme + "/" + folder + "/color_config.ini")) skins << folder;
    }
    // A skin named on the command line replaces the scan's result and is taken as given.
    if (!onlySkin.isEmpty()) skins = QStringList{onlySkin};
    if (skins.isEmpty()) {
        std::fprintf(stderr, "gallery: no skin under %s\n", qPrintable(theme));
        return 1;
    }
    std::vector<std::pair<QString, int>> languages;
    // Each value removes only the other language, so the list cannot be empty and taking its first
    // entry below is valid. The text is used in file names, the number for the controls.
    if (lang != QLatin1String("zh")) languages.emplace_back("en", 0);
    if (lang != QLatin1String("en")) languages.emplace_back("zh", 1);

    if (out.isEmpty()) {
        // Interactive: the first skin and language in one window.
        controls::SetSkinFolder(theme + "/" + skins.front());
        // The skin and both language settings have to be in place before Shots renders anything.
        g_language = languages.front().second;
        controls::SetBuiltinLanguage(g_language);
        QScrollArea area;
        auto* page = new QWidget;
        auto* grid = new QGridLayout(page);
        int row = 0;
        for (const Shot& shot : Shots()) {
            grid->addWidget(new QLabel(shot.control + " / " + shot.state), row, 0);
            auto* picture = new QLabel;
            picture->setPixmap(shot.picture);
            grid->addWidget(picture, row++, 1);
        }
        // The scroll area takes ownership of the page, and the page owns the labels in its grid.
        // The layout is filled before the page is handed over, so the page has its full size.
        area.setWidget(page);
        area.resize(720, 800);
        area.show();
        // In this mode the exit code is that of the event loop; warnings are printed but do not
        // affect it.
        return QApplication::exec();
    }

    if (!QDir().mkpath(out)) return 1;
    int written = 0;
    for (const QString& skin : skins) {
        controls::SetSkinFolder(theme + "/" + skin);
        // Set per skin, as the style belongs to the folder: 2 for Blue and 1 for the others.
        controls::SetSkinStyle(skin == QLatin1String("Blue") ? 2 : 1);
        for (const auto& [code, language] : languages) {
            g_language = language;
            controls::SetBuiltinLanguage(language);
            // Rendered anew for each pair of skin and language. Two skins and two languages give
            // four rounds.
            for (const Shot& shot : Shots()) {
                // For example DIR/Blue_en_checkbox_checked.png. Passing all the parts in one call
                // keeps a percent sign in a folder name from being taken for a placeholder.
                const QString file =
                    QStringLiteral("%1/%2_%3_%4_%5.png").arg(out, skin, code, shot.control, shot.state);
                // The first picture that is empty or cannot be saved ends the run; those written
                // before it stay in the folder.
                if (shot.picture.isNull() || !shot.picture.save(file)) {
                    std::fprintf(stderr, "gallery: cannot write %s\n", qPrintable(file));
                    return 1;
                }
                ++written;
            }
        }
    }
    std::printf("gallery: %d pictures in %s, %d warnings\n", written, qPrintable(out), g_warnings);
    return g_warnings == 0 ? 0 : 1;
}
