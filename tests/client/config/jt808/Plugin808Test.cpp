// The plug-in as the host drives it: its exports, the main window over platsim's terminal, the log lines and
// the check messages.

#include <dlfcn.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "ConfigDevice808.h"
#include "Dlg808Log.h"
#include "Dlg808Main.h"
#include "Dlg808Nav.h"
#include "Dlg808Page.h"
#include "PageSpec808.h"
#include "config/Mdvr.h"
#include "config/ParamText.h"
#include "config/PluginState.h"
#include "controls/CxTextButton.h"
#include "foundation/Language.h"
#include "platform/ui/Window.h"

// Declared here for the direct calls in ExportsAsTheHostSeesThem, which also looks the same name
// up in the built library.
MDVR_EXPORT int _MDVR_SetDevChannelNum_4(int count);

namespace {

// Looks the text up at the time of the call, so it follows the language folder set last; SetUp
// must have loaded one before.
QString T(uint32_t id) {
    return CLanguage::Text(id);
}

// The plug-in's requests go through the static Host callback into the terminal object, and its
// messages into tips. Tests act on the windows and then compare the terminal, the recorded request
// types, the tips and the log.
class Plugin808Test : public testing::Test {
protected:
    void SetUp() override {
        config::ResetState();
        // Lets Host check that the plug-in hands back the same user pointer it was given below.
        s_current = this;
        // A failure here skips the test body, while TearDown still runs. The texts must be loaded
        // before a window is opened or T is used.
        ASSERT_EQ(MDVR_SetLangPath(ORVANE_SOURCE_DIR "/data/Setvane/106/english"), 1);
        MDVR_SetConfigFunction(&Host, nullptr, this);
        config::SetMsgTipTextHandler([this](const QString& text, int type) {
            tips.push_back(text);
            EXPECT_EQ(type, 0);
            return 1;
        });
        frame.resize(1000, 600);
    }
    // The tip handler holds this fixture's pointer, so it has to be removed before the fixture is
    // destroyed.
    void TearDown() override {
        config::SetMsgTipTextHandler(nullptr);
        config::ResetState();
        s_current = nullptr;
    }

    // The main window in the frame, its log's posted lines delivered.
    CDlg808Main* Open() {
        // The frame owns the window, so a test need not delete it; it goes when the fixture's
        // members are destroyed, after TearDown.
        auto* main = new CDlg808Main(&frame);
        main->setGeometry(frame.rect());
        QApplication::processEvents();
        return main;
    }

    platsim::CConfigDevice808 terminal;
    std::vector<QString> tips;
    // One entry for each call of the callback, failed ones included, so its size tells whether
    // something was sent.
    std::vector<int> types;
    bool failing = false;
    // Declared last and therefore destroyed first, with the windows in it, while the terminal and
    // the recorded lists still exist.
    QWidget frame;

private:
    // A plain function pointer cannot carry an object, so the fixture comes in through the user
    // argument. The type is recorded before the failing switch is looked at, and a failure returns
    // 0 with the reply untouched.
    static int Host(int type, ParamBuf* request, ParamBuf* reply, void* user) {
        auto* self = static_cast<Plugin808Test*>(user);
        EXPECT_EQ(self, s_current);
        self->types.push_back(type);
        if (self->failing) return 0;
        const auto answer = self->terminal.Answer(
            static_cast<uint32_t>(type),
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(request->szParam), request->nLength));
        std::memcpy(reply->szParam, answer.data(), answer.size());
        // The length has to be given, since the answer is binary and may hold zero bytes that
        // would end a string.
        reply->nLength = static_cast<int>(answer.size());
        return 1;
    }
    static inline Plugin808Test* s_current = nullptr;
};

TEST_F(Plugin808Test, OpensOnTheDevicePageWithTheTerminalsPlateAndLogsTheGet) {
    CDlg808Main* main = Open();
    EXPECT_EQ(main->CurrentNavId(), jt808::kNavDevice);
    CDlg808Page* device = main->Page(jt808::kNavDevice);
    EXPECT_TRUE(device->isVisibleTo(main));
    EXPECT_EQ(device->Edit(1031)->text(), "44");
    EXPECT_EQ(device->Edit(1035)->text(), QString::fromUtf8("\xe7\xb2\xa4"
                                                            "B80808"));
    EXPECT_EQ(device->List()->currentIndex(), 1);
    // Opening costs a single request of type 0: the other pages are not fetched until they are
    // shown.
    EXPECT_EQ(types, std::vector<int>{0});
    const QString get = T(12152) + T(14001) + T(12050);
    // The trailing bracket belongs to the next entry. A log entry is a bracketed stamp on its own
    // line followed by its text, and a get leaves two entries, one at the start and one with the
    // result.
    EXPECT_TRUE(main->Log()->Text().contains(get + "......\r\n[")) << main->Log()->Text().toStdString();
    EXPECT_TRUE(main->Log()->Text().endsWith(get + T(15001) + "\r\n")) << main->Log()->Text().toStdString();
    EXPECT_EQ(main->Log()->Text().count(QStringLiteral("]\r\n")), 2);

    // Province 44 set: the terminal holds it, the log shows both lines.
    device->Edit(1031)->setText("45");
    main->OnSetParam();
    QApplication::processEvents();
    // The province travels as a two-byte word, so 45 arrives as 0, 45.
    EXPECT_EQ(terminal.Value(0x81), (std::vector<uint8_t>{0, 45}));
    // The stamp of the last entry is cut out of the log itself: the part after the last opening
    // bracket, up to the closing one. The comparison thus holds whatever the stamp says. The
    // result line must start with T(14001), without the T(12152) that a get puts in front.
    EXPECT_TRUE(main->Log()->Text().endsWith(T(14001) + T(12050) + "......\r\n[" +
                                             main->Log()->Text().section('[', -1).section(']', 0, 0) + "]\r\n" +
                                             T(14001) + T(12050) + T(15001) + "\r\n"))
        << main->Log()->Text().toStdString();
}

TEST_F(Plugin808Test, PagesAreFetchedOnceAndFailuresAreLogged) {
    CDlg808Main* main = Open();
    main->ShowPage(jt808::kNavServer);
    EXPECT_EQ(main->Page(jt808::kNavServer)->Edit(1163)->text(), "cmnet");
    failing = true;
    main->ShowPage(jt808::kNavAlarm);  // a failed first get ...
    main->ShowPage(jt808::kNavDevice);
    main->ShowPage(jt808::kNavAlarm);  // ... is not retried on return
    // The three gets are those of the device, server and alarm pages. The failed one is counted
    // because Host records before it fails, so a retry would show as a fourth entry.
    EXPECT_EQ(types, (std::vector<int>{0, 0, 0}));
    QApplication::processEvents();
    EXPECT_TRUE(main->Log()->Text().endsWith(T(12152) + T(14000) + T(12050) + T(15002) + "\r\n"));

    main->ShowPage(jt808::kNavServer);
    main->OnSetParam();
    QApplication::processEvents();
    const QString log = main->Log()->Text();
    // With failing still on, the set logs its starting line all the same and then ends with the
    // failure text T(15002).
    EXPECT_TRUE(log.contains(T(14004) + T(12050) + "......\r\n")) << log.toStdString();
    EXPECT_TRUE(log.endsWith(T(14004) + T(12050) + T(15002) + "\r\n")) << log.toStdString();

    main->ShowPage(4711);  // not a page: all hidden
    for (const jt808::PageSpec* page : jt808::AllPages()) EXPECT_FALSE(main->Page(page->navId)->isVisibleTo(main));
}

// Two kinds of refusal are covered: a value outside its range, told with the field's name, and a
// text too long to encode, told with a message of its own.
TEST_F(Plugin808Test, AFailedCheckIsToldAndNothingIsSent) {
    CDlg808Main* main = Open();
    main->ShowPage(jt808::kNavVehicle);
    CDlg808Page* vehicle = main->Page(jt808::kNavVehicle);
    vehicle->Edit(1181)->setText("301");
    // Holds the device and vehicle gets, so later differences come from what follows.
    const size_t before = types.size();
    main->OnSetParam();
    EXPECT_EQ(types.size(), before);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0], T(16500) + ":" + T(15000));

    main->ShowPage(jt808::kNavServer);
    // One character more than the 255 that the length byte of a string item can express.
    main->Page(jt808::kNavServer)->Edit(1163)->setText(QString(256, 'a'));
    main->OnSetParam();
    EXPECT_EQ(types.size(), before + 1);  // the server page's first get only
    ASSERT_EQ(tips.size(), 2u);
    EXPECT_EQ(tips[1], T(90220));
}

// The inner loop looks at all the buttons after each click, so a button left pressed from the page
// before is caught as well as a missing mark on the new one.
TEST_F(Plugin808Test, TheNavigationMarksThePageShowing) {
    CDlg808Main* main = Open();
    for (const jt808::PageSpec* shown : jt808::AllPages()) {
        main->Nav()->Button(shown->navId)->click();
        for (const jt808::PageSpec* page : jt808::AllPages())
            EXPECT_EQ(main->Nav()->Button(page->navId)->DrawState(),
                      page == shown ? controls::kCxPressed : controls::kCxNormal)
                << shown->navId << " shown, button " << page->navId;
    }
}

// Every page in either language beside the log: its controls inside it and apart, no text cut, each box wide
// enough for what it holds and for the digits it takes.
TEST_F(Plugin808Test, EachPagesControlsFitBesideTheLogInEitherLanguage) {
    for (const char* language : {"english", "chinese"}) {
        SCOPED_TRACE(language);
        ASSERT_EQ(MDVR_SetLangPath((std::string(ORVANE_SOURCE_DIR "/data/Setvane/106/") + language).c_str()), 1);
        CDlg808Main* main = Open();
        // Without this the children would count as invisible, the filter below would drop them and
        // the checks would pass on an empty list.
        frame.show();
        for (const jt808::PageSpec* spec : jt808::AllPages()) {
            SCOPED_TRACE(spec->navId);
            main->ShowPage(spec->navId);
            QApplication::processEvents();
            CDlg808Page* page = main->Page(spec->navId);
            // QRect::right() is left + width - 1, the last column inside the page, not the one
            // after it.
            EXPECT_LE(page->geometry().right(), main->Log()->geometry().left());
            std::vector<QWidget*> controls;
            // Direct children share the page's coordinates, so their rectangles can be compared.
            // The inner parts of a composite control are left out, as they lie within their
            // parent.
            for (QWidget* child : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if (child->isVisible()) controls.push_back(child);
            for (size_t i = 0; i < controls.size(); ++i) {
                QWidget* control = controls[i];
                const std::string name = control->metaObject()->className();
                EXPECT_TRUE(page->rect().contains(control->geometry())) << name;
                // Starting at i + 1 compares each pair once and keeps a control from being tested
                // against itself.
                for (size_t j = i + 1; j < controls.size(); ++j) {
                    EXPECT_FALSE(control->geometry().intersects(controls[j]->geometry()))
                        << name << " and " << controls[j]->metaObject()->className();
                }
                if (qobject_cast<QLabel*>(control) || qobject_cast<QRadioButton*>(control)) {
                    EXPECT_GE(control->width(), control->sizeHint().width()) << name;
                }
                if (auto* edit = qobject_cast<QLineEdit*>(control)) {
                    const QFontMetrics metrics(edit->font());
                    // 32767 is Qt's default length, meaning that no limit was set; such a box is
                    // measured by its present text alone. With a limit of 3, the width of "000"
                    // counts too.
                    const int digits = edit->maxLength() < 32767 ? edit->maxLength() : 0;
                    const int text = std::max(metrics.horizontalAdvance(edit->text()),
                                              metrics.horizontalAdvance(QString(digits, u'0')));
                    EXPECT_GE(edit->width(), text + 10) << edit->text().toStdString();
                }
            }
        }
        // The frame would otherwise keep this window beside the one opened for the next language.
        delete main;
    }
}

// The navigation of the first window changes the page of the second, because clicks go to the
// window that Last() returns and not to the button's own.
TEST_F(Plugin808Test, EitherNavigationColumnActsOnTheLastMainWindow) {
    CDlg808Main* first = Open();
    CDlg808Main* second = Open();
    first->Nav()->Button(jt808::kNavVehicle)->click();
    EXPECT_EQ(second->CurrentNavId(), jt808::kNavVehicle);
    EXPECT_EQ(first->CurrentNavId(), jt808::kNavDevice);
    // Each main window goes with its host window.
    QPointer<CDlg808Main> gone = second;
    delete second;
    EXPECT_TRUE(gone.isNull());
    // Deleting the last window does not fall back to the one before it, even though first is still
    // open.
    EXPECT_EQ(CDlg808Main::Last(), nullptr);
}

TEST_F(Plugin808Test, ExportsAsTheHostSeesThem) {
    EXPECT_EQ(MDVR_GetDisplayWidth(), 1000);
    EXPECT_EQ(MDVR_GetDisplayHeight(), 600);
    EXPECT_EQ(MDVR_IsLoadConfigFile(), 0);
    EXPECT_EQ(MDVR_ActivePage(), 1);
    EXPECT_EQ(MDVR_SaveLocalCfgFile(nullptr, 0), 1);
    struct Case {
        int count;
        int result;
        int after;
    };
    // The order of the cases matters, as the count carries over: 1 and 15 are the accepted ends,
    // and the refused 0 and 16 must leave the 15 in place.
    for (const Case& c : {Case{1, 1, 1}, Case{15, 1, 15}, Case{0, 0, 15}, Case{16, 0, 15}}) {
        EXPECT_EQ(_MDVR_SetDevChannelNum_4(c.count), c.result) << c.count;
        EXPECT_EQ(config::State().channelCount, c.after) << c.count;
    }
    // The library itself: the channel setter only under its substitute name.
    void* library = dlopen(SETVANE_808_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    EXPECT_EQ(dlsym(library, "MDVR_SetDevChannelNum"), nullptr);
    EXPECT_NE(dlsym(library, "_MDVR_SetDevChannelNum_4"), nullptr);
    EXPECT_NE(dlsym(library, "MDVR_DisplayConfig"), nullptr);

    // The host frame gets a main window filling it; typing keys stay the host's.
    ASSERT_EQ(MDVR_DisplayConfig(platform::ui::HwndOf(&frame), nullptr), 0);
    auto* root = frame.findChild<CDlg808Main*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->geometry(), frame.rect());
    frame.show();
    // A widget receives the focus only in the active window, and the key checks below depend on
    // the edit having it.
    QApplication::setActiveWindow(&frame);
    QLineEdit* edit = root->Page(jt808::kNavDevice)->Edit(1031);
    edit->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    MSG enter{nullptr, WM_KEYDOWN, 13, 0, 0, {}};
    // Zero leaves the message to the host; a nonzero result means the plug-in has used it up, as
    // with Tab, which moves the focus on.
    EXPECT_EQ(MDVR_DllPreTranslateMessage(&enter), 0);
    MSG tab{nullptr, WM_KEYDOWN, 9, 0, 0, {}};
    EXPECT_NE(MDVR_DllPreTranslateMessage(&tab), 0);
    EXPECT_NE(QApplication::focusWidget(), edit);
    MSG unichar{nullptr, 0x109, 9, 0, 0, {}};
    EXPECT_NE(MDVR_DllPreTranslateMessage(&unichar), 0);
}

}  // namespace
