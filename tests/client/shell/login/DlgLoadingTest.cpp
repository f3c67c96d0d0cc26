/*
 * Takes the loading overlay over a 400 by 300 pane through show, repeated show, hide and a close
 * posted from another thread, checking that the animation runs while the overlay is visible and
 * stops once it is hidden.
 */
#include "common/DlgLoading.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <thread>

#include "LoginTestSupport.h"
#include "controls/PictureEx.h"

TEST(DlgLoading, ShowsTheAnimationOnceCentredAndClosesFromAnyThread) {
    QWidget pane;
    pane.resize(400, 300);
    pane.show();
    auto* loading = new CDlgLoading(&pane);
    ASSERT_TRUE(loading->Picture()->IsAnimated()) << "loading.gif of the skin";
    loading->hide();  // as the panes make it
    EXPECT_FALSE(loading->Picture()->IsPlaying()) << "no animation while hidden";
    loading->ShowLoading(nullptr);
    EXPECT_TRUE(loading->isVisible());
    EXPECT_TRUE(loading->Picture()->IsPlaying());
    EXPECT_LE((loading->geometry().center() - pane.rect().center()).manhattanLength(), 2);
    // Waits until playback has left frame 0, so that a restart by the next call would show up as a
    // lower frame number.
    ASSERT_TRUE(logintest::WaitFor([&] { return loading->Picture()->CurrentFrame() > 0; }, 3000));
    const size_t frame = loading->Picture()->CurrentFrame();
    loading->ShowLoading(nullptr);  // already playing: not started again
    EXPECT_GE(loading->Picture()->CurrentFrame(), frame);

    loading->HideLoading();
    EXPECT_FALSE(loading->isVisible());
    EXPECT_FALSE(loading->Picture()->IsPlaying());
    loading->ShowLoading(&pane);
    std::thread([loading] { loading->PostClose(); }).join();
    EXPECT_TRUE(logintest::WaitFor([&] { return !loading->isVisible(); }, 3000));
    EXPECT_FALSE(loading->Picture()->IsPlaying());
}
