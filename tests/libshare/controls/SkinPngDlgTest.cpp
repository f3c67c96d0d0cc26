/*
 * Checks that the skinned dialog paints its picture and calls its drawing hooks, that keys do not
 * close it, and that the tip control takes its texts from a dialog's buttons. Painting is forced
 * with grab(), so hook counts and pixels can be read without waiting for the screen.
 */
#include "controls/SkinPngDlg.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "SkinTest.h"
#include "controls/CxTextButton.h"
#include "controls/ImgGdiPlus.h"
#include "controls/TipSmart.h"
#include "foundation/VersionsMgr.h"

namespace {

class CountingDlg : public CSkinPngDlg {
public:
    CountingDlg() : CSkinPngDlg(999, nullptr) {}
    int foreground = 0;
    int variant = 0;
    void DrawSkinForeground(QPainter*) override { ++foreground; }
    void DrawSkinVariant(QPainter*) override { ++variant; }
};

}  // namespace

TEST(SkinPngDlg, PictureIsStretchedAndHooksRun) {
    ScopedSkin skin;
    CountingDlg dialog;
    dialog.resize(200, 100);
    CImgGdiPlus picture;
    picture.Load(controls::SkinFile(QStringLiteral("btn_bk_unenable.jpg")));
    dialog.grab();
    EXPECT_EQ(dialog.foreground, 1);  // hooks run also without a picture
    EXPECT_EQ(dialog.variant, 0);
    dialog.SetSkinImage(&picture);
    QImage shot;
    {
        // The grab has to happen inside this scope, because the hooks run during painting. The
        // first grab had neither picture nor client bit and left the variant count at 0; this one
        // has both.
        ScopedClientBits bits({1u << 18, 0});
        shot = dialog.grab().toImage();
    }
    EXPECT_EQ(dialog.variant, 1);
    // The 76 x 24 picture covers the whole 200 x 100 window.
    EXPECT_LT(qAbs(shot.pixelColor(190, 90).red() - 232), 6);
    // Both points lie outside the 76 x 24 of the unstretched picture. The margin allows for JPEG
    // and scaling differences.
    EXPECT_LT(qAbs(shot.pixelColor(100, 50).red() - 232), 6);
}

TEST(SkinPngDlg, EscAndEnterNeverCloseIt) {
    CountingDlg dialog;
    auto* edit = new QLineEdit(&dialog);
    dialog.show();
    edit->setFocus();
    // A line edit passes on keys it has no use for, so the dialog gets them through its child as
    // well as directly.
    QTest::keyClick(edit, Qt::Key_Escape);
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(&dialog, Qt::Key_Enter);
    EXPECT_TRUE(dialog.isVisible());
}

TEST(TipSmart, ButtonsGetTheirCaptionsAtCreate) {
    QWidget dialog;
    auto* a = new CCxTextButton(&dialog);
    auto* b = new CCxTextButton(&dialog);
    auto* c = new CCxTextButton(&dialog);
    auto* edit = new QLineEdit(&dialog);
    a->setText(QStringLiteral("Start"));
    b->SetButtonText(QStringLiteral("Stop"));
    CTipSmart tip;
    tip.Create(&dialog);
    EXPECT_EQ(tip.TipText(a), QStringLiteral("Start"));
    EXPECT_EQ(tip.TipText(b), QStringLiteral("Stop"));
    EXPECT_TRUE(tip.HasTool(c));  // empty caption, empty tip
    EXPECT_TRUE(tip.TipText(c).isEmpty());
    EXPECT_FALSE(tip.HasTool(edit));
    a->setText(QStringLiteral("Changed"));
    // Captions are copied at Create, so a later change of the button leaves the tip as it was.
    EXPECT_EQ(tip.TipText(a), QStringLiteral("Start"));
    tip.AddTool(edit, QStringLiteral("address"));
    EXPECT_EQ(tip.TipText(edit), QStringLiteral("address"));
    delete a;
    // Entries must go with their widget, or a new widget at the same address could inherit the old
    // tip.
    EXPECT_FALSE(tip.HasTool(a));
}
