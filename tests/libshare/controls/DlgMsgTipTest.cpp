/*
 * Tests a message box with four button sets. A table checks which result comes from each way out,
 * and further tests cover captions, layout, the modal loop and a skin variant that needs two
 * client bits. Most cases show the box without a modal loop, so events can be sent to it in
 * straight-line code. Language and hook are global settings, so the hook test puts both back
 * before it ends.
 */
#include "controls/DlgMsgTip.h"

#include <QTest>

#include <gtest/gtest.h>

#include "SkinTest.h"
#include "controls/CxTextButton.h"
#include "controls/WndPopoTitle.h"
#include "foundation/VersionsMgr.h"

namespace {

// The ways a user can leave the box; a case in the table pairs one of them with a type and a
// focused button.
enum class Way { OkButton, NoButton, CancelButton, Enter, Space, Esc, CloseButton };

// Runs a tip shown (not modally) and takes one way out; returns the result, or 0 when it stayed open.
int Leave(MsgTipType type, Way way, int focusId = IDOK) {
    CDlgMsgTip tip(type, nullptr);
    tip.SetMessage(QStringLiteral("message"), QString());
    tip.show();
    // Any id other than Cancel or No falls back to the OK button.
    QWidget* focus = focusId == IDCANCEL            ? tip.CancelButton()
                     : focusId == CDlgMsgTip::kIdNo ? tip.NoButton()
                                                    : tip.OkButton();
    focus->setFocus();
    switch (way) {
        case Way::OkButton:
            QTest::mouseClick(tip.OkButton(), Qt::LeftButton);
            break;
        case Way::NoButton:
            QTest::mouseClick(tip.NoButton(), Qt::LeftButton);
            break;
        case Way::CancelButton:
            QTest::mouseClick(tip.CancelButton(), Qt::LeftButton);
            break;
        case Way::Enter:
            // Keys go to the focused button, not to the box, so the table also shows that the box
            // decides about them before the button does.
            QTest::keyClick(focus, Qt::Key_Return);
            break;
        case Way::Space:
            QTest::keyClick(focus, Qt::Key_Space);
            break;
        case Way::Esc:
            QTest::keyClick(focus, Qt::Key_Escape);
            break;
        case Way::CloseButton:
            QTest::mouseClick(tip.TitleBar()->CloseButton(), Qt::LeftButton);
            break;
    }
    // The result is read only once the box has closed. The expected ids are all non-zero, so 0 can
    // stand for still open.
    return tip.isVisible() ? 0 : tip.result();
}

}  // namespace

TEST(DlgMsgTip, ResultsByTypeAndWayOut) {
    ScopedSkin skin;
    struct Case {
        MsgTipType type;
        Way way;
        int focus;
        int expected;
    };
    // Three rules show in the rows. Enter and Space confirm even with the focus on Cancel or No.
    // Esc and the title bar's close button cancel if the type has a Cancel button, and otherwise
    // give the confirming result. The OK button returns IDYES in the yes types.
    const Case cases[] = {
        {MsgTipOk, Way::OkButton, IDOK, IDOK},
        {MsgTipOk, Way::Esc, IDOK, IDOK},
        {MsgTipOk, Way::CloseButton, IDOK, IDOK},
        {MsgTipOkCancel, Way::Enter, IDCANCEL, IDOK},  // Enter with the focus on Cancel
        {MsgTipOkCancel, Way::Space, IDCANCEL, IDOK},
        {MsgTipOkCancel, Way::Esc, IDOK, IDCANCEL},
        {MsgTipOkCancel, Way::CancelButton, IDOK, IDCANCEL},
        {MsgTipOkCancel, Way::CloseButton, IDOK, IDCANCEL},
        {MsgTipYesNoCancel, Way::OkButton, IDOK, IDYES},
        {MsgTipYesNoCancel, Way::NoButton, IDOK, IDNO},
        {MsgTipYesNoCancel, Way::CancelButton, IDOK, IDCANCEL},
        {MsgTipYesNoCancel, Way::Enter, CDlgMsgTip::kIdNo, IDYES},
        {MsgTipYesNoCancel, Way::Esc, IDOK, IDCANCEL},
        {MsgTipYesOnly, Way::OkButton, IDOK, IDYES},
        {MsgTipYesOnly, Way::Enter, IDOK, IDYES},
        {MsgTipYesOnly, Way::Esc, IDOK, IDYES},
        {MsgTipYesOnly, Way::CloseButton, IDOK, IDYES},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Leave(c.type, c.way, c.focus), c.expected)
            << "type " << c.type << " way " << static_cast<int>(c.way) << " focus " << c.focus;
    }
}

TEST(DlgMsgTip, ButtonsCaptionsAndLayoutByType) {
    ScopedSkin skin;
    // Captions depend on the global language, so it is set before the first box is built.
    controls::SetBuiltinLanguage(0);
    {
        CDlgMsgTip tip(MsgTipYesNoCancel, nullptr);
        tip.show();
        EXPECT_TRUE(tip.OkButton()->isVisible());
        EXPECT_TRUE(tip.NoButton()->isVisible());
        EXPECT_TRUE(tip.CancelButton()->isVisible());
        // In this type the OK button carries the text for yes; with OK and Cancel below, the same
        // button reads "OK".
        EXPECT_EQ(tip.OkButton()->GetCaption(), controls::LangText(10028));
        EXPECT_EQ(tip.NoButton()->GetCaption(), controls::LangText(10029));
        EXPECT_EQ(tip.CancelButton()->GetCaption(), controls::LangText(10003));
        // Left to right: OK (Yes), No, Cancel, 15 pixels apart, 12 above the bottom.
        EXPECT_LT(tip.OkButton()->x(), tip.NoButton()->x());
        EXPECT_EQ(tip.NoButton()->x(), tip.OkButton()->x() + tip.OkButton()->width() + 15);
        EXPECT_EQ(tip.CancelButton()->x(), tip.NoButton()->x() + tip.NoButton()->width() + 15);
        // bottom() is the last row inside the button, so one is added to get its lower edge.
        EXPECT_EQ(tip.OkButton()->geometry().bottom() + 1, tip.height() - 12);
    }
    {
        CDlgMsgTip tip(MsgTipOkCancel, nullptr);
        tip.show();
        EXPECT_FALSE(tip.NoButton()->isVisible());
        // With two buttons the gap is 30, twice the gap between three.
        EXPECT_EQ(tip.CancelButton()->x(), tip.OkButton()->x() + tip.OkButton()->width() + 30);
        EXPECT_EQ(tip.OkButton()->GetCaption(), QStringLiteral("OK"));
    }
    {
        CDlgMsgTip tip(MsgTipOk, nullptr);
        tip.SetMessage(QStringLiteral("text"), QStringLiteral("caption"));
        tip.show();
        EXPECT_FALSE(tip.CancelButton()->isVisible());
        // A single button is centred, with both widths halved before subtracting.
        EXPECT_EQ(tip.OkButton()->x(), tip.width() / 2 - tip.OkButton()->width() / 2);
        EXPECT_EQ(tip.OkButton()->y(), tip.height() - tip.OkButton()->height() - 12);
        EXPECT_EQ(tip.windowTitle(), QStringLiteral("caption"));
    }
}

TEST(DlgMsgTip, ShowMsgTipGoesThroughTheHook) {
    int seenType = -1;
    QString seenText;
    // The hook answers in place of a real box, so the call returns at once with IDYES. It captures
    // local variables by reference and therefore has to be removed before the test returns.
    controls::SetMsgTipHook([&](int type, const QString& text) {
        seenType = type;
        seenText = text;
        return IDYES;
    });
    controls::SetBuiltinLanguage(1);
    // The text is looked up by number in the current language, here 1, and the hook gets the
    // finished string along with the type.
    EXPECT_EQ(controls::ShowMsgTipById(3, 24006), IDYES);
    EXPECT_EQ(seenType, 3);
    EXPECT_EQ(seenText, QString::fromUtf8("操作失败。"));
    controls::SetBuiltinLanguage(0);
    controls::SetMsgTipHook(nullptr);
}

TEST(DlgMsgTip, ModalRunReturnsTheResult) {
    ScopedSkin skin;
    CDlgMsgTip tip(MsgTipOkCancel, nullptr);
    // DoModal() blocks, so the key press is queued beforehand and runs once the modal loop handles
    // events. Called directly, it would reach a box that is not yet running.
    QMetaObject::invokeMethod(
        &tip, [&tip] { QTest::keyClick(&tip, Qt::Key_Escape); }, Qt::QueuedConnection);
    EXPECT_EQ(tip.DoModal(), IDCANCEL);
}

TEST(DlgMsgTip, CustomerSkinVariantWritesCaptionsInWhite) {
    ScopedSkin skin;
    {
        // The bits have to be in place before the box is built. They are declared first in the
        // block, so they also outlast it.
        ScopedClientBits bits({1u << 18, 1u});
        CDlgMsgTip tip(MsgTipOkCancel, nullptr);
        tip.show();
        EXPECT_EQ(tip.OkButton()->m_crNormal, RGB(255, 255, 255));
        EXPECT_EQ(tip.CancelButton()->m_crHover, RGB(255, 255, 255));
    }
    {
        ScopedClientBits bits({1u << 18, 0u});  // both bits are needed
        CDlgMsgTip tip(MsgTipOkCancel, nullptr);
        tip.show();
        // With the second word at 0 the variant stays off and the normal caption colour is 0,
        // black.
        EXPECT_EQ(tip.OkButton()->m_crNormal, 0u);
    }
}
