/*
 * Checks three slider controls and the arithmetic that turns pixels into positions and back. The
 * rule tests fix the numbers, and the widget tests then reach some of the same values with keys
 * and mouse. A MessageLog serves as parent and records the messages it was told to listen for. The
 * bitmap slider posts its messages, so its test pumps events before reading the log.
 */
#include <QTest>

#include <gtest/gtest.h>

#include "MessageLog.h"
#include "SkinTest.h"
#include "controls/BitmapSlider.h"
#include "controls/ProSliderCtrl.h"
#include "controls/SliderRules.h"
#include "controls/WndSlider.h"
#include "platform/ui/DlgItem.h"

using controls::BitmapSliderMap;

TEST(SliderRules, BitmapSliderPixelsAndPositions) {
    // 108 pixels less 4 at either end leave 100 for 100 positions, so position 30 is at pixel 4 +
    // 30 = 34 and pixel 54 is position 50.
    const BitmapSliderMap map{0, 100, 108, 4, 4};
    EXPECT_EQ(map.PixelOf(30), 34);
    EXPECT_EQ(map.PositionOf(54), 50);
    // ClampPixel first brings the pixel into 4..104, so 2 becomes 4 and gives position 0, while
    // 200 becomes 104 and gives 100.
    EXPECT_EQ(map.PositionOf(map.ClampPixel(2)), 0);
    EXPECT_EQ(map.PositionOf(map.ClampPixel(200)), 100);
    // A range of no width and a slider with no room never divide.
    const BitmapSliderMap flat{7, 7, 108, 4, 4};
    EXPECT_EQ(flat.PixelOf(7), 4);
    EXPECT_EQ(flat.PositionOf(60), 7);
    // The margins use up all 8 pixels, so there is nothing to divide by and the lowest position is
    // the answer.
    const BitmapSliderMap narrow{0, 100, 8, 4, 4};
    EXPECT_EQ(narrow.PositionOf(6), 0);
    EXPECT_EQ(controls::ClampSliderPos(120, 0, 100), 100);
    EXPECT_EQ(controls::ClampSliderPos(-3, 0, 100), 0);
}

TEST(SliderRules, ProgressBarAndSkinnedSlider) {
    // The bar starts at 9 and takes its share of the width: 9 + 200 * 50 / 100 = 109. With a
    // maximum of 0 only the start remains.
    EXPECT_EQ(controls::ProgressBarEnd(200, 50, 100), 109);
    EXPECT_EQ(controls::ProgressBarEnd(200, 50, 0), 9);

    const auto g = controls::ComputeWndSlider(0, 200, 10, 10, 255, 127);
    EXPECT_DOUBLE_EQ(g.scale, 180.0 / 255);
    // 127 * 180 / 255 is 89.6, plus the margin of 10 gives 99.6; the thumb starts 3 pixels before
    // that, at 96.
    EXPECT_EQ(g.thumbLeft, 96);
    // The position is rounded, not cut: 4 pixels past the margin are 5.67 steps and give 6, 1
    // pixel is 1.42 steps and gives 1.
    EXPECT_EQ(controls::WndSliderPositionOf(14, 10, g.scale, 255), 6);
    EXPECT_EQ(controls::WndSliderPositionOf(11, 10, g.scale, 255), 1);
    EXPECT_EQ(controls::WndSliderPositionOf(500, 10, g.scale, 255), 255);
    EXPECT_EQ(controls::WndSliderPositionOf(-50, 10, g.scale, 255), 0);
    EXPECT_EQ(controls::ComputeWndSlider(0, 200, 10, 10, 255, 255).thumbLeft, 183);  // ends at the margin
    // A maximum of 0 gives no scale, and the thumb stays at the left.
    const auto none = controls::ComputeWndSlider(0, 200, 10, 10, 0, 5);
    EXPECT_EQ(none.scale, 0.0);
    EXPECT_EQ(none.thumbLeft, 7);
}

TEST(BitmapSlider, KeysDragsAndReleasesPostTheirMessages) {
    ScopedSkin skin;
    MessageLog parent;
    auto* slider = new CBitmapSlider(&parent);
    // The parent recognises the slider by this number, which comes back as 1444 in each logged
    // message.
    platform::ui::SetDlgCtrlID(slider, 1444);
    ASSERT_TRUE(slider->SetBitmapChannel(345, 346, TRUE));
    // The slider takes its width from the channel picture; with the margins of 4 set below, one
    // pixel is one position.
    EXPECT_EQ(slider->width(), 108);
    slider->SetRange(0, 100);
    slider->SetPageSize(10);
    slider->SetMargin(4, 0, 4, 0);
    slider->SetPos(30);
    parent.Listen(WM_BITMAPSLIDER_MOVING);
    parent.Listen(WM_BITMAPSLIDER_MOVED);
    parent.show();
    slider->setFocus();

    QTest::keyClick(slider, Qt::Key_End);
    ASSERT_TRUE(PumpUntil([&] { return !parent.log.empty(); }));
    EXPECT_EQ(parent.log.back(), (LoggedMessage{WM_BITMAPSLIDER_MOVED, 1444, 100}));
    slider->SetPos(5);
    QTest::keyClick(slider, Qt::Key_PageUp);
    // A page of 10 down from 5 would be -5, so the position stops at 0.
    EXPECT_EQ(slider->GetPos(), 0);
    // Waits for the page key's message before the log is cleared, or it would turn up among those
    // of the mouse click.
    ASSERT_TRUE(PumpUntil([&] { return parent.log.size() == 2; }));

    parent.log.clear();
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(54, 5));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(54, 5));
    ASSERT_TRUE(PumpUntil([&] { return parent.log.size() == 2; }));
    EXPECT_EQ(parent.log,
              (std::vector<LoggedMessage>{{WM_BITMAPSLIDER_MOVING, 1444, 50}, {WM_BITMAPSLIDER_MOVED, 1444, 50}}));
    // A release the control never saw pressed still tells the unchanged position.
    parent.log.clear();
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(90, 5));
    ASSERT_TRUE(PumpUntil([&] { return !parent.log.empty(); }));
    // Pixel 90 would be position 86, but without a press the release does not move the slider.
    EXPECT_EQ(parent.log.back(), (LoggedMessage{WM_BITMAPSLIDER_MOVED, 1444, 50}));

    // A missing active picture leaves nothing loaded.
    EXPECT_FALSE(slider->SetBitmapChannel(345, 9999, TRUE));
    // The pictures loaded earlier are dropped too; a failed change does not fall back to them.
    EXPECT_FALSE(slider->IsChannelLoaded());
    EXPECT_TRUE(slider->SetBitmapChannel(0, 0));
}

TEST(WndSlider, AShortClickOnlyMovesInsideTheChannelStrip) {
    MessageLog parent;
    auto* slider = new CWndSlider(&parent);
    slider->setGeometry(0, 0, 200, 16);
    slider->m_nMax = 255;
    slider->m_nMarginLeft = 10;
    slider->m_nMarginRight = 10;
    slider->m_uMsgDrag = WM_USER + 50;
    slider->m_uMsgRelease = WM_USER + 51;
    slider->SetPos(127);
    parent.Listen(WM_USER + 50);
    parent.Listen(WM_USER + 51);
    parent.show();
    ASSERT_EQ(slider->ThumbRect().left(), 96);
    auto* target = platform::ui::MessageTargetOf(slider);

    // On the thumb but above the strip, released at once: nothing moves, nothing is told.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(99, 3));
    // The press alone moves nothing; it only starts the timer that tells a hold from a short
    // click.
    EXPECT_TRUE(target->HasTimer(CWndSlider::kHoldTimer));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(99, 3));
    EXPECT_EQ(slider->GetPos(), 127);
    EXPECT_TRUE(parent.log.empty());
    // On the thumb inside the strip: it jumps to the position of x.
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(98, 7));
    // (98 - 10) * 255 / 180 = 124.67, rounded to 125.
    EXPECT_EQ(slider->GetPos(), controls::WndSliderPositionOf(98, 10, 180.0 / 255, 255));
    // Only the release message is sent, and it carries no position, so the receiver has to ask the
    // slider for it.
    EXPECT_EQ(parent.log, (std::vector<LoggedMessage>{{WM_USER + 51, 0, 0}}));

    // Held 300 ms: dragging; SetPos is ignored meanwhile; beyond the right margin gives the maximum.
    parent.log.clear();
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(slider->ThumbRect().center()));
    // Delivers the hold timer by hand, so the test does not have to wait for it.
    target->Dispatch(WM_TIMER, CWndSlider::kHoldTimer, 0);
    EXPECT_TRUE(slider->IsDragging());
    slider->SetPos(3);
    QTest::mouseMove(slider, QPoint(199, 7));
    // Built by hand so that the left button counts as held during the move. Pixel 199 would be
    // position 268, which is limited to 255.
    QMouseEvent move(QEvent::MouseMove, QPointF(199, 7), slider->mapToGlobal(QPointF(199, 7)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slider, &move);
    EXPECT_EQ(slider->GetPos(), 255);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(199, 7));
    EXPECT_FALSE(slider->IsDragging());
    // Only the first and last messages are checked, since the number of drag messages depends on
    // how many moves arrive.
    EXPECT_EQ(parent.log.front().message, static_cast<UINT>(WM_USER + 50));
    EXPECT_EQ(parent.log.back().message, static_cast<UINT>(WM_USER + 51));
}

TEST(ProSliderCtrl, ColoursAndProgress) {
    CProSliderCtrl slider;
    slider.resize(220, 24);
    slider.SetProgressRange(0, 100);
    // The setter returns the previous position, here the initial 0; the colour setters below
    // return the old colour in the same way.
    EXPECT_EQ(slider.SetProgressPos(50), 0);
    EXPECT_EQ(slider.GetProgressPos(), 50);
    const QRect channel = slider.ChannelRect();
    EXPECT_EQ(slider.ProgressRect().left(), 9);
    // QRect::right() is the last pixel inside, so 1 is added to get the end of the bar.
    EXPECT_EQ(slider.ProgressRect().right() + 1, 9 + channel.width() * 50 / 100);
    EXPECT_EQ(slider.SetThumbColor(0x0000FF), 0x313030u);
    EXPECT_EQ(slider.ThumbColor(), 0x0000FFu);
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&slider, &move);
    EXPECT_EQ(slider.ThumbColor(), 0x313030u);  // the pointer's move gives the fixed thumb colours back
    EXPECT_EQ(slider.SetBkColor(0xFFFFFF), 0xE5E6E6u);
}
