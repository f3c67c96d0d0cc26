/*
 * Tests a family of image buttons. Three decisions are checked as plain functions first: which
 * state to draw, which image files to use, and where and in what colour the caption goes. The
 * widget tests then show how pointer, press and enabled state feed the first decision, how image 0
 * sets the size, and how two button kinds report to their parent through messages that carry the
 * control id. Nearly all tests hold a scoped skin for their whole length, because the default
 * images come from the skin folder.
 */
#include "controls/CxButton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

#include "SkinTest.h"
#include "controls/CxLongTextButton.h"
#include "controls/CxMenuButton.h"
#include "controls/CxPTZButton.h"
#include "controls/CxTextButton.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

using controls::kCxDisabled;
using controls::kCxHover;
using controls::kCxNormal;
using controls::kCxPressed;

TEST(CxButton, DrawStateRules) {
    // The rows fit one order of checks: selected gives pressed, then hover gives hover, then the
    // pressed look gives pressed, then disabled. With pressed look and hover both set and the
    // button not held down, the second check answers, so the result is hover.
    struct Case {
        bool pressedLook, selected, hover, disabled;
        int state;
    };
    const Case cases[] = {
        {false, false, false, false, kCxNormal}, {false, false, true, false, kCxHover},
        {false, true, true, false, kCxPressed},  {false, false, false, true, kCxDisabled},
        {false, false, true, true, kCxHover},  // the hover check comes before the disabled one
        {true, false, true, false, kCxHover},  // pressed look, pointer over, not pressed
        {true, true, true, false, kCxPressed},   {true, false, false, false, kCxPressed},
        {true, false, false, true, kCxPressed},  // pressed look wins over disabled
    };
    for (const Case& c : cases) {
        EXPECT_EQ(controls::CxButtonDrawState(c.pressedLook, c.selected, c.hover, c.disabled), c.state)
            << c.pressedLook << c.selected << c.hover << c.disabled;
    }
}

TEST(CxButton, ImagePathRules) {
    ScopedSkin skin;
    const QString s = controls::SkinFolder();
    using Paths = std::array<QString, 4>;
    // Only a normal path: all four are the skin defaults.
    EXPECT_EQ(controls::CxButtonImagePaths("a.png", "", "", "", false),
              (Paths{s + "btn_bk.jpg", s + "btn_bk_over.jpg", s + "btn_bk_over.jpg", s + "btn_bk_unenable.jpg"}));
    // The last argument picks the long default images; it plays no part once a normal and a
    // pressed path are given, as below.
    EXPECT_EQ(controls::CxButtonImagePaths("", "", "", "", true),
              (Paths{s + "btn_long_bk.jpg", s + "btn_long_bk_over.jpg", s + "btn_long_bk_over.jpg",
                     s + "btn_long_bk_unenable.jpg"}));
    // Normal and pressed: hover shows pressed, disabled shows normal.
    EXPECT_EQ(controls::CxButtonImagePaths("n", "p", "", "", false), (Paths{"n", "p", "p", "n"}));
    // The arguments come as normal, pressed, hover, disabled, but the result puts hover before
    // pressed, so h and p change places.
    EXPECT_EQ(controls::CxButtonImagePaths("n", "p", "h", "d", true), (Paths{"n", "h", "p", "d"}));
}

TEST(CxButton, CaptionOrigin) {
    const QSize client(76, 24);
    const QSize text(30, 13);
    // -1 centres on that axis. Each half is cut to a whole number before subtracting, which
    // matters here: 12 - 6 - 1 = 5, while halving the difference, 11 / 2 - 1, would give 4.
    EXPECT_EQ(controls::CxCaptionOrigin(client, text, -1, -1), QPoint(38 - 15, 12 - 6 - 1));
    EXPECT_EQ(controls::CxCaptionOrigin(client, text, 4, 10), QPoint(4, 9));  // y 10 is drawn at 9
    EXPECT_EQ(controls::CxCaptionOrigin(QSize(75, 23), QSize(31, 13), -1, -1), QPoint(37 - 15, 11 - 6 - 1));
    EXPECT_EQ(controls::CxCaptionColor(kCxNormal, 1, 2, 3), 1u);
    EXPECT_EQ(controls::CxCaptionColor(kCxHover, 1, 2, 3), 2u);
    // Pressed has no colour of its own and shares the one for hover.
    EXPECT_EQ(controls::CxCaptionColor(kCxPressed, 1, 2, 3), 2u);
    EXPECT_EQ(controls::CxCaptionColor(kCxDisabled, 1, 2, 3), 3u);
}

TEST(CxButton, SetImagesSizesTheButtonToImageZero) {
    ScopedSkin skin;
    QWidget parent;
    CCxButton button(&parent);
    button.move(10, 20);
    button.SetImages();
    EXPECT_EQ(button.size(), QSize(76, 24));
    // Taking the size from the image must not move the button from where the dialog put it.
    EXPECT_EQ(button.pos(), QPoint(10, 20));
    CCxLongTextButton wide(&parent);
    wide.SetImages();
    EXPECT_EQ(wide.size(), QSize(120, 24));
    // A missing image 0 gives 0 x 0, as the skin never does.
    button.SetImages(QStringLiteral("/missing/n.png"), QStringLiteral("/missing/p.png"));
    EXPECT_EQ(button.size(), QSize(0, 0));
}

TEST(CxButton, WidenToCaptionMakesRoomForTheCaptionAndNeverNarrows) {
    ScopedSkin skin;
    QWidget parent;
    CCxTextButton button(&parent);
    button.SetImages();
    const int imageWidth = button.width();
    struct Case {
        const char* caption;
        bool wider;
    };
    const Case cases[] = {{"", false}, {"OK", false}, {"Fuel sensor configuration of every vehicle", true}};
    for (const Case& c : cases) {
        // Back to the image width before each caption, since WidenToCaption() does not shrink a
        // button that an earlier, longer caption had widened.
        button.resize(imageWidth, button.height());
        button.SetButtonText(QString::fromUtf8(c.caption));
        button.WidenToCaption();
        const int caption = QFontMetrics(button.CaptionFont()).horizontalAdvance(button.GetCaption());
        EXPECT_EQ(button.width() > imageWidth, c.wider) << c.caption;
        // Holds for the short captions too: the image width already leaves their text the 8 spare
        // pixels.
        EXPECT_GE(button.width(), caption + 8) << c.caption;
        EXPECT_EQ(button.height(), 24) << c.caption;
    }
}

TEST(CxButton, HoverAndPressedLookFollowThePointer) {
    ScopedSkin skin;
    QWidget parent;
    parent.resize(200, 100);
    auto* button = new CCxTextButton(&parent);
    button->SetImages();
    parent.show();
    EXPECT_EQ(button->DrawState(), kCxNormal);
    // Sent by hand, so the hover state does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
    QApplication::sendEvent(button, &enter);
    EXPECT_TRUE(button->IsHovering());
    EXPECT_EQ(button->DrawState(), kCxHover);
    button->m_bPressedLook = TRUE;
    // The pressed look alone does not show under the pointer; setDown() below does.
    EXPECT_EQ(button->DrawState(), kCxHover);
    button->setDown(true);
    EXPECT_EQ(button->DrawState(), kCxPressed);
    button->setDown(false);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(button->DrawState(), kCxPressed);  // pressed look without the pointer
    // Must be cleared before disabling, because the pressed look wins over the disabled state.
    button->m_bPressedLook = FALSE;
    button->setEnabled(false);
    EXPECT_EQ(button->DrawState(), kCxDisabled);
}

TEST(CxButton, TextButtonTakesItsWindowTextAsCaption) {
    ScopedSkin skin;
    QWidget parent;
    auto* plain = new CCxButton(&parent);
    auto* text = new CCxTextButton(&parent);
    plain->setText(QStringLiteral("plain"));
    text->setText(QStringLiteral("text"));
    plain->SetImages();
    text->SetImages();
    // Painting is the step under test: on its first paint the text button takes its window text as
    // caption, while the plain button leaves its caption empty.
    plain->grab();
    text->grab();
    EXPECT_TRUE(plain->GetCaption().isEmpty());
    EXPECT_EQ(text->GetCaption(), QStringLiteral("text"));
    text->setText(QStringLiteral("later"));
    text->grab();
    // The caption is taken once, so a later setText() no longer reaches it. SetButtonText() is the
    // way to change it afterwards, and it updates the window text too.
    EXPECT_EQ(text->GetCaption(), QStringLiteral("text"));
    text->SetButtonText(QStringLiteral("set"));
    EXPECT_EQ(text->text(), QStringLiteral("set"));
}

TEST(CxButton, PtzButtonTellsItsParentBeforeThePressAndAtTheRelease) {
    ScopedSkin skin;
    QWidget parent;
    parent.resize(200, 100);
    auto* button = new CCxPTZButton(&parent);
    button->SetImages();
    button->move(10, 10);
    // The parent tells its buttons apart by this id, which arrives in wParam.
    platform::ui::SetDlgCtrlID(button, 1234);
    struct Seen {
        WPARAM id;
        LPARAM what;
        bool downWhenSeen;
    };
    std::vector<Seen> seen;
    platform::ui::MessageTargetOf(&parent)->SetHandler(WM_PTZBUTTON, [&](WPARAM w, LPARAM l) -> LRESULT {
        // isDown() is read while the message is being handled. Afterwards it could not show
        // whether the parent was told before or after the button changed.
        seen.push_back({w, l, button->isDown()});
        return 0;
    });
    parent.show();
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Released outside: the press grabbed the mouse, so the release still reaches the button.
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(150, 80));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].id, 1234u);
    // lParam carries the mouse message itself: 0x201 is WM_LBUTTONDOWN and 0x202 is WM_LBUTTONUP.
    EXPECT_EQ(seen[0].what, 0x201);
    EXPECT_FALSE(seen[0].downWhenSeen);  // before the button's own handling
    EXPECT_EQ(seen[1].what, 0x202);
    // At the release the button still counts as down, so the parent hears of this one before the
    // state changes too.
    EXPECT_TRUE(seen[1].downWhenSeen);
    EXPECT_EQ(WM_PTZBUTTON, 0x501u);
}

TEST(CxButton, MenuButtonTellsItsParentOnHover) {
    ScopedSkin skin;
    QWidget parent;
    auto* button = new CCxMenuButton(&parent);
    platform::ui::SetDlgCtrlID(button, 77);
    button->SetImages();
    std::vector<WPARAM> ids;
    platform::ui::MessageTargetOf(&parent)->SetHandler(WM_MENUBUTTON_HOVER, [&](WPARAM w, LPARAM) -> LRESULT {
        ids.push_back(w);
        return 0;
    });
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
    QApplication::sendEvent(button, &enter);
    QApplication::sendEvent(button, &enter);  // already hovering: no second message
    // The first enter event sets the hover state, and only that change is told. Entering again
    // while hovering adds nothing.
    EXPECT_EQ(ids, std::vector<WPARAM>{77});
    EXPECT_EQ(WM_MENUBUTTON_HOVER, 0x511u);
}

TEST(CxButton, PaintsTheImageOfItsState) {
    ScopedSkin skin;
    QWidget parent;
    auto* button = new CCxButton(&parent);
    button->SetImages();
    // grab() paints into a pixmap without the window being shown, and paints afresh for the second
    // picture.
    const QImage normal = button->grab().toImage();
    button->setEnabled(false);
    const QImage disabled = button->grab().toImage();
    // Images of different states differ in the middle of the face.
    EXPECT_NE(normal.pixelColor(38, 12), disabled.pixelColor(38, 12));
}
