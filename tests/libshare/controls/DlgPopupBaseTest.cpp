/*
 * Checks popup dialogs from plain geometry arithmetic up to real mouse and key input. The layout,
 * dialog unit and title text checks need no window; the others build a CDlgPopupBase, or the small
 * OkCancelPopup below, and read back geometry, masks, pixels, position or result code. Where
 * pixels, masks or button pictures are compared, a ScopedSkin is put in place before the popup is
 * built. A drag is a press, hand-made move events and a release, sent in that order.
 */
#include "controls/DlgPopupBase.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "SkinTest.h"
#include "controls/CxButton.h"
#include "controls/CxTextButton.h"
#include "controls/Drawing.h"
#include "controls/ImgBase.h"
#include "controls/WndPopoTitle.h"

TEST(DlgPopupBase, LayoutOfA400By300Popup) {
    // A one pixel frame leaves 400 - 2 = 398 columns for both bars, and the bottom bar starts at
    // 300 - 1 - 10 = 289. The body shares one row with each bar: the title covers rows 1 to 30 and
    // the body starts at 30, while it ends before 290 and the bottom bar starts at 289.
    const auto layout = controls::ComputePopupLayout(QRect(0, 0, 400, 300));
    EXPECT_EQ(layout.title, QRect(1, 1, 398, 30));
    EXPECT_EQ(layout.bottom, QRect(1, 289, 398, 10));
    EXPECT_EQ(ToRECT(layout.body).left, 1);
    EXPECT_EQ(ToRECT(layout.body).top, 30);
    EXPECT_EQ(ToRECT(layout.body).right, 399);
    EXPECT_EQ(ToRECT(layout.body).bottom, 290);
}

TEST(DlgPopupBase, BarsFramePaintAndCorners) {
    ScopedSkin skin(QStringLiteral("Default"), 1);  // rounded corners
    CDlgPopupBase popup(0, nullptr);
    popup.resize(400, 300);
    popup.show();
    EXPECT_EQ(popup.TitleBar()->geometry(), QRect(1, 1, 398, 30));
    EXPECT_EQ(popup.BottomBar()->geometry(), QRect(1, 289, 398, 10));
    EXPECT_FALSE(popup.mask().isEmpty());
    EXPECT_FALSE(popup.mask().contains(QPoint(0, 0)));

    // Close button in the title bar, 25 pixels from its right edge and 4 down.
    CCxButton* close = popup.TitleBar()->CloseButton();
    // Stops the test here on null, because the next check goes through the pointer.
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->pos(), QPoint(398 - 25, 4));
    // The bottom bar answers the same call with null, so code that handles either bar has to check
    // the pointer.
    EXPECT_EQ(popup.BottomBar()->CloseButton(), nullptr);

    // The frame colour shows in the outer columns and rows, the body is white.
    popup.clearMask();
    const QImage picture = popup.grab().toImage();
    const QColor frame = ToQColor(controls::GetPopupColors().base);
    EXPECT_EQ(picture.pixelColor(0, 150), frame);
    EXPECT_EQ(picture.pixelColor(399, 150), frame);
    EXPECT_EQ(picture.pixelColor(200, 0), frame);
    EXPECT_EQ(picture.pixelColor(200, 299), frame);
    EXPECT_EQ(picture.pixelColor(200, 150), QColor(Qt::white));
}

TEST(DlgPopupBase, FlatDesignKeepsSquareCorners) {
    ScopedSkin skin(QStringLiteral("Blue"), 2);  // the blue skin asks for flat design
    // Confirms first that this skin sets the flag; otherwise the empty masks below would prove
    // nothing about flat design.
    ASSERT_NE(controls::GetPopupColors().flatDesign, 0);
    CDlgPopupBase popup(0, nullptr);
    popup.resize(400, 300);
    popup.show();
    // In Qt an empty mask region means that none is set, so the whole rectangle shows, corners
    // included.
    EXPECT_TRUE(popup.mask().isEmpty());
    EXPECT_TRUE(popup.TitleBar()->mask().isEmpty());
}

TEST(DlgPopupBase, CloseButtonGoesThroughTheCancelPath) {
    ScopedSkin skin;
    CDlgPopupBase popup(0, nullptr);
    popup.resize(300, 200);
    popup.show();
    QTest::mouseClick(popup.TitleBar()->CloseButton(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(popup.isVisible());
    // A hidden dialog alone could also come from a plain close; the result code shows that the
    // cancel path ran.
    EXPECT_EQ(popup.result(), IDCANCEL);
}

TEST(DlgPopupBase, DraggingByTheTitleBarMovesTheDialogUnlessShiftIsHeld) {
    ScopedSkin skin;
    CDlgPopupBase popup(0, nullptr);
    popup.resize(300, 200);
    popup.move(100, 100);
    popup.show();
    CWndPopoTitle* bar = popup.TitleBar();
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    // Built by hand so that the event carries a held left button together with Shift. The pointer
    // has gone from (50, 10) to (70, 25), yet the dialog has to stay where it is.
    QMouseEvent move(QEvent::MouseMove, QPointF(70, 25), bar->mapToGlobal(QPointF(70, 25)), Qt::NoButton,
                     Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(bar, &move);
    EXPECT_EQ(popup.pos(), QPoint(100, 100));
    QMouseEvent drag(QEvent::MouseMove, QPointF(70, 25), bar->mapToGlobal(QPointF(70, 25)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &drag);
    // The move with Shift did not end the drag: this one still counts from the press, so 100 + 20
    // = 120 and 100 + 15 = 115.
    EXPECT_EQ(popup.pos(), QPoint(120, 115));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(70, 25));
    EXPECT_FALSE(bar->IsDragging());
}

TEST(DlgPopupBase, DialogUnitsBecomePixels) {
    // Horizontal units count 6/4 pixel and vertical ones 13/8: 220 becomes 330, and 122 becomes
    // 198.25, kept as 198. In the same way 98 gives 159.25, kept as 159.
    EXPECT_EQ(controls::DluToPixels(QSize(220, 122)), QSize(330, 198));
    EXPECT_EQ(controls::DluToPixels(QPoint(26, 98)), QPoint(39, 159));
}

TEST(DlgPopupBase, BodyDragMovesTheDialogButAControlKeepsItsPress) {
    ScopedSkin skin;
    CDlgPopupBase popup(0, nullptr);
    popup.resize(300, 200);
    popup.move(50, 60);
    auto* edit = new QLineEdit(&popup);
    edit->setGeometry(20, 100, 100, 22);
    popup.show();

    // The press lands in the child control, so the move over it, 35 right and 10 down, must not
    // reach the dialog as a drag.
    QTest::mousePress(edit, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QMouseEvent overEdit(QEvent::MouseMove, QPointF(40, 15), edit->mapToGlobal(QPointF(40, 15)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &overEdit);
    QTest::mouseRelease(edit, Qt::LeftButton, Qt::NoModifier, QPoint(40, 15));
    EXPECT_EQ(popup.pos(), QPoint(50, 60));

    // The point (200, 60) lies below the title bar and clear of the edit, so it is bare body. The
    // drag of (10, 15) takes the dialog from (50, 60) to (60, 75).
    QTest::mousePress(&popup, Qt::LeftButton, Qt::NoModifier, QPoint(200, 60));
    QMouseEvent drag(QEvent::MouseMove, QPointF(210, 75), popup.mapToGlobal(QPointF(210, 75)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&popup, &drag);
    QTest::mouseRelease(&popup, Qt::LeftButton, Qt::NoModifier, QPoint(210, 75));
    EXPECT_EQ(popup.pos(), QPoint(60, 75));
}

TEST(DlgPopupBase, TitleTextStopsAHundredPixelsBeforeTheBarEnd) {
    // The text starts 10 pixels in and ends at 398 - 100 = 298, which leaves a width of 288; 4
    // pixels off the top and the bottom turn 30 rows into 22.
    EXPECT_EQ(CWndPopoTitle::TitleTextRect(QRect(0, 0, 398, 30)), QRect(10, 4, 288, 22));
}

namespace {

class OkCancelPopup : public CDlgPopupBase {
public:
    // The null initialisers of ok and cancel run before this body, so they do not wipe the
    // pointers stored here.
    OkCancelPopup() : CDlgPopupBase(0, nullptr) { CreateOkCancelButtons(&ok, &cancel); }
    void PressOkOnEnter() { SetEnterButton(ok); }
    CCxTextButton* ok = nullptr;
    CCxTextButton* cancel = nullptr;
};

}  // namespace

// Dialogs that place their OK and Cancel without skinning them again still show framed buttons, not bare
// captions.
TEST(DlgPopupBase, OkAndCancelWearTheSkinsDefaultButton) {
    ScopedSkin skin;
    OkCancelPopup popup;
    for (CCxTextButton* button : {popup.ok, popup.cancel}) {
        const CImgBase* normal = button->StateImage(controls::kCxNormal);
        // Without a valid picture the size comparison below could pass on two empty sizes.
        ASSERT_TRUE(normal->IsValid());
        EXPECT_EQ(button->size(), QSize(static_cast<int>(normal->GetWidth()), static_cast<int>(normal->GetHeight())));
        EXPECT_TRUE(button->StateImage(controls::kCxHover)->IsValid());
    }
}

// Enter, the main key or the keypad's, ends a popup through the button it names while that button is on and shown,
// and does nothing otherwise; Enter with another modifier, or in a popup that names no button, ends nothing.
TEST(DlgPopupBase, EnterPressesTheNamedButtonOnlyWhileItIsOn) {
    struct Case {
        const char* name;
        bool named;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool enabled;
        bool shown;
        int result;
    };
    const Case cases[] = {
        {"Return", true, Qt::Key_Return, Qt::NoModifier, true, true, IDOK},
        {"keypad Enter", true, Qt::Key_Enter, Qt::KeypadModifier, true, true, IDOK},
        {"OK off", true, Qt::Key_Return, Qt::NoModifier, false, true, 0},
        {"OK hidden", true, Qt::Key_Return, Qt::NoModifier, true, false, 0},
        {"Ctrl+Return", true, Qt::Key_Return, Qt::ControlModifier, true, true, 0},
        {"no button named", false, Qt::Key_Return, Qt::NoModifier, true, true, 0},
    };
    for (const Case& c : cases) {
        // A fresh popup for each case, so that no result code or button state carries over from
        // the one before.
        OkCancelPopup popup;
        if (c.named) popup.PressOkOnEnter();
        popup.ok->setEnabled(c.enabled);
        // A child hidden explicitly stays hidden when its parent is shown, so setting this before
        // show() holds for the key press.
        popup.ok->setVisible(c.shown);
        popup.show();
        QTest::keyClick(&popup, c.key, c.modifiers);
        EXPECT_EQ(popup.result(), c.result) << c.name;
        // A result of 0 stands for a popup that was not ended, so it must still be on screen; with
        // any other result it must be gone.
        EXPECT_EQ(popup.isVisible(), c.result == 0) << c.name;
    }
}
