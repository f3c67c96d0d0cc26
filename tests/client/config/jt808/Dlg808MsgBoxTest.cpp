// The plug-in's message box: its size, its own captions and how each way out ends it.

#include "Dlg808MsgBox.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

#include "MessageBox808.h"
#include "config/Mdvr.h"
#include "config/PluginState.h"
#include "controls/CxTextButton.h"

namespace {

// Opens the plug-in's message box modally, leaves it by a chosen button or key, and compares the
// result and the visible captions. DoModal blocks, so the input has to come from a timer that
// fires inside the box's own event loop. Leave sets up that timer through WhenShown before it
// enters DoModal. The last test goes through Jt808MessageBox, which creates the box itself, and
// must search the top-level widgets for it.
enum class Way { OkButton, NoButton, CancelButton, Enter, Space, Esc };

struct Outcome {
    int result = 0;
    QStringList captions;  // of the shown buttons, left to right
};

// Acts once the modal box is up.
void WhenShown(QWidget* box, const std::function<void()>& act) {
    // The box owns the timer, so both go together and no tick can reach a destroyed box.
    auto* poll = new QTimer(box);
    QObject::connect(poll, &QTimer::timeout, box, [box, poll, act] {
        if (!box->isVisible()) return;
        // Stopping before acting keeps the action to one run, even if it lets further events
        // through.
        poll->stop();
        act();
    });
    poll->start(10);
}

// Runs the box modally and leaves it one way.
Outcome Leave(MsgTipType type, Way way) {
    CDlg808MsgBox box(type, nullptr);
    box.SetText(QStringLiteral("message"), QString());
    Outcome out;
    // This must be set up before DoModal, which returns only after the box has ended. Capturing
    // locals by reference works because Leave is still on the stack while the action runs.
    WhenShown(&box, [&] {
        for (CCxTextButton* b : {box.OkButton(), box.NoButton(), box.CancelButton()})
            if (b->isVisible()) out.captions << b->GetCaption();
        switch (way) {
            case Way::OkButton:
                QTest::mouseClick(box.OkButton(), Qt::LeftButton);
                break;
            case Way::NoButton:
                QTest::mouseClick(box.NoButton(), Qt::LeftButton);
                break;
            case Way::CancelButton:
                QTest::mouseClick(box.CancelButton(), Qt::LeftButton);
                break;
            case Way::Enter:
                // All three keys go to the OK button, so Esc is tested as it arrives from a
                // focused child and not from the box itself.
                QTest::keyClick(box.OkButton(), Qt::Key_Return);
                break;
            case Way::Space:
                QTest::keyClick(box.OkButton(), Qt::Key_Space);
                break;
            case Way::Esc:
                QTest::keyClick(box.OkButton(), Qt::Key_Escape);
                break;
        }
    });
    out.result = box.DoModal();
    return out;
}

}  // namespace

TEST(Dlg808MsgBox, EndsByTypeAndWayWithThePluginsCaptions) {
    config::ResetState();
    // The expected captions are the English ones, so a failed load ends the test here instead of
    // failing each case on its texts.
    ASSERT_EQ(MDVR_SetLangPath(ORVANE_SOURCE_DIR "/data/Setvane/106/english"), 1);
    struct Case {
        MsgTipType type;
        Way way;
        int expected;
    };
    // The first button returns IDOK or IDYES depending on the type. A box with only OK has no
    // cancel result: Esc ends it with IDOK too.
    const Case cases[] = {
        {MsgTipOk, Way::OkButton, IDOK},
        {MsgTipOk, Way::Enter, IDOK},
        {MsgTipOk, Way::Space, IDOK},
        {MsgTipOk, Way::Esc, IDOK},
        {MsgTipYesNoCancel, Way::OkButton, IDYES},
        {MsgTipYesNoCancel, Way::NoButton, IDNO},
        {MsgTipYesNoCancel, Way::CancelButton, IDCANCEL},
    };
    for (const Case& c : cases) {
        const Outcome out = Leave(c.type, c.way);
        EXPECT_EQ(out.result, c.expected) << "type " << c.type << " way " << static_cast<int>(c.way);
        const QStringList captions =
            c.type == MsgTipOk ? QStringList{QStringLiteral("OK")}
                               : QStringList{QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")};
        EXPECT_EQ(out.captions, captions) << "type " << c.type;
    }
    CDlg808MsgBox box(MsgTipOk, nullptr);
    EXPECT_EQ(box.size(), controls::DluToPixels(QSize(264, 146)));
    config::ResetState();
}

TEST(Dlg808MsgBox, PluginMessagesRunInTheBox) {
    bool seen = false;
    // The box does not exist yet, so the timer belongs to the application and looks for the box on
    // each tick.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [&seen, poll] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<CDlg808MsgBox*>(w);
            if (box == nullptr || !box->isVisible()) continue;
            seen = true;
            poll->stop();
            QTest::keyClick(box->OkButton(), Qt::Key_Return);
        }
    });
    poll->start(10);
    // Blocks until the timer has found the box and sent Return; without that tick the call would
    // wait for a user.
    EXPECT_EQ(Jt808MessageBox(QStringLiteral("check"), 0), IDOK);
    EXPECT_TRUE(seen);
    // The timer's lambda refers to the local variable seen, so the timer must be gone before the
    // test returns.
    delete poll;
}
