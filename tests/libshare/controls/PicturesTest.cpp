/*
 * Checks how the picture controls place, zoom and mark a picture, first in the rules that do the
 * arithmetic and then in the widgets that use them. The rule tests pass plain numbers and compare
 * rectangles, cells and offsets. The widget tests write a one-colour picture to a temporary
 * folder, load it, send mouse or wheel events and read single pixels from a grab. The folder
 * object is declared first in each widget test, so the file is still there while the control is in
 * use.
 */
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "controls/Drawing.h"
#include "controls/PicZoomCtrl.h"
#include "controls/PictureRules.h"
#include "controls/StPictureEx.h"

using controls::CAreaGrid;

namespace {

// The size goes into the file name, so pictures of different sizes can share a folder. PNG is
// lossless, so the pixel tests can compare the fill colour exactly.
QString WritePicture(const QTemporaryDir& dir, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(20, 120, 40));
    const QString path = dir.filePath(QStringLiteral("p%1x%2.png").arg(w).arg(h));
    image.save(path);
    return path;
}

}  // namespace

TEST(PictureRules, FitZoomAndPan) {
    // The scale is the smaller of the two ratios: 200 / 400 = 0.5 gives 200 x 150, and the 50 rows
    // left over are split into 25 above and 25 below.
    EXPECT_EQ(controls::FitPicture(400, 300, 200, 200), QRect(0, 25, 200, 150));
    EXPECT_EQ(controls::FitPicture(100, 50, 200, 200), QRect(50, 75, 100, 50));  // never enlarged
    EXPECT_EQ(controls::FitPicture(300, 400, 200, 200), QRect(25, 0, 150, 200));
    EXPECT_EQ(controls::FitPicture(0, 0, 200, 200), QRect());
    // Each notch multiplies by 1.2, so two give 1.44 and one back divides by 1.2.
    EXPECT_NEAR(controls::ZoomByNotches(1.0, 2), 1.44, 1e-12);
    EXPECT_NEAR(controls::ZoomByNotches(1.44, -1), 1.2, 1e-12);
    // A picture narrower than the window stays centred whatever the offset.
    EXPECT_EQ(controls::PanAxis(200, 100, 37).position, 50);
    // A wider one moves with the offset but stops with its edge on the window's edge.
    EXPECT_EQ(controls::PanAxis(200, 300, 10).position, -40);
    // Centred, the picture starts at (200 - 300) / 2 = -50. An offset of 80 would put it at 30, so
    // the position stops at 0 and the offset comes back as 50.
    const auto left = controls::PanAxis(200, 300, 80);
    EXPECT_EQ(left.position, 0);
    EXPECT_EQ(left.offset, 50);
    const auto right = controls::PanAxis(200, 300, -90);
    EXPECT_EQ(right.position, -100);
    EXPECT_EQ(right.offset, -50);
    // The caller has to keep the limited offset. From -50 a step of 5 shows at once; from the raw
    // -90 it would first have to make up the 40 that had no effect.
    EXPECT_EQ(controls::PanAxis(200, 300, right.offset + 5).position, -95);  // back at once
}

TEST(PictureRules, AreaGridBlocksAndMasks) {
    const CAreaGrid grid(QRect(0, 0, 220, 180));
    EXPECT_EQ(grid.CellWidth(), 20);
    const auto block = grid.BlockOf(QPoint(25, 25), QPoint(70, 50));
    EXPECT_EQ(std::vector<int>({block.firstCol, block.lastCol, block.firstRow, block.lastRow}),
              std::vector<int>({1, 3, 1, 2}));
    // QRect made from two points includes both, so columns 1 to 3 of 20 pixels end at 79, not 80.
    EXPECT_EQ(block.fill, QRect(QPoint(20, 20), QPoint(79, 59)));
    // From the border ring inwards: limited to columns 1..9, rows 1..7.
    const auto border = grid.BlockOf(QPoint(5, 5), QPoint(215, 175));
    EXPECT_EQ(std::vector<int>({border.firstCol, border.lastCol, border.firstRow, border.lastRow}),
              std::vector<int>({1, 9, 1, 7}));
    EXPECT_FALSE(grid.InSelectable(QPoint(5, 5)));
    // Division puts this point in column 10 and row 8, beyond the last selectable cell, yet it is
    // accepted: the far edge itself counts as inside.
    EXPECT_TRUE(grid.InSelectable(QPoint(200, 160)));
    std::array<DWORD, 11> masks{};
    masks[2] = masks[3] = 0xE0;                                                // bits 5..7
    EXPECT_EQ(grid.MaskBlock(masks), QRect(QPoint(60, 40), QPoint(119, 79)));  // columns 3..5, rows 2..3
    masks[2] = 0x80000000u;
    // masks[3] still holds 0xE0, but bit 31 in row 2 is enough for no block to be returned.
    EXPECT_FALSE(grid.MaskBlock(masks));
    EXPECT_FALSE(grid.MaskBlock({}));
}

TEST(PicZoomCtrl, LoadsOnlyRealPicturesAndZoomsWithTheWheel) {
    QTemporaryDir dir;
    CPicZoomCtrl view;
    view.resize(200, 200);
    EXPECT_FALSE(view.LoadPicture(dir.filePath(QStringLiteral("missing.jpg"))));
    EXPECT_EQ(view.Zoom(), 1.0);
    ASSERT_TRUE(view.LoadPicture(WritePicture(dir, 400, 300)));
    EXPECT_DOUBLE_EQ(view.Zoom(), 0.5);
    EXPECT_EQ(view.PictureRect(), QRect(0, 25, 200, 150));
    view.show();
    const QImage shot = view.grab().toImage();
    EXPECT_EQ(shot.pixelColor(100, 5), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(100, 100), QColor(20, 120, 40));
    // An angle delta of 120 is one notch, so 240 makes 0.5 * 1.44 = 0.72. The picture becomes 288
    // x 216 and stays centred at (200 - 288) / 2 = -44, although the pointer is at (10, 10).
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &wheel);
    EXPECT_NEAR(view.Zoom(), 0.72, 1e-12);
    EXPECT_EQ(view.PictureRect(), QRect(-44, -8, 288, 216));

    // A hundred notches either way: the zoom stops at 64 (and 1/64) and the picture still covers the view.
    for (const int notch : {120, -120}) {
        QWheelEvent turn(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, notch), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        // The second round starts from 64, where about 46 notches down already reach 1/64, so a
        // hundred are enough to run into the limit.
        for (int n = 0; n < 100; ++n) QApplication::sendEvent(&view, &turn);
        EXPECT_DOUBLE_EQ(view.Zoom(), notch > 0 ? 64.0 : 1.0 / 64) << notch;
        const QRect at = view.PictureRect();
        // Fractions are cut off: 400 / 64 = 6.25 gives 6 and 300 / 64 = 4.69 gives 4.
        EXPECT_EQ(at.size(), QSize(notch > 0 ? 25600 : 6, notch > 0 ? 19200 : 4)) << notch;
        const QImage covered = view.grab().toImage();
        EXPECT_EQ(covered.pixelColor(notch > 0 ? QPoint(100, 100) : at.center()), QColor(20, 120, 40)) << notch;
    }
}

TEST(StPictureEx, ADragChoosesABlockAndNoPictureShowsLightBlue) {
    QTemporaryDir dir;
    QWidget owner;
    CStPictureEx picture(&owner);
    picture.resize(220, 180);
    owner.show();
    const QImage empty = picture.grab().toImage();
    EXPECT_EQ(empty.pixelColor(100, 100), QColor(191, 219, 255));
    EXPECT_FALSE(picture.LoadImage(QString()) && picture.HasImage());

    // 352 x 288 has the same proportions as the 220 x 180 control, so the picture leaves no empty
    // strip that could disturb the pixel checks.
    ASSERT_TRUE(picture.LoadImage(WritePicture(dir, 352, 288)));
    picture.m_pOwner = &owner;
    picture.ShowArea();
    QTest::mousePress(&picture, Qt::LeftButton, {}, QPoint(25, 25));
    QTest::mouseMove(&picture, QPoint(60, 40));
    QTest::mouseRelease(&picture, Qt::LeftButton, {}, QPoint(70, 50));
    EXPECT_TRUE(picture.m_bChosen);
    EXPECT_EQ(std::vector<int>({picture.m_nFirstCol, picture.m_nLastCol, picture.m_nFirstRow, picture.m_nLastRow}),
              std::vector<int>({1, 3, 1, 2}));
    const QImage shot = picture.grab().toImage();
    EXPECT_EQ(shot.pixelColor(50, 45), QColor(0, 0, 255));  // the chosen block, blue
    EXPECT_EQ(shot.pixelColor(150, 150), QColor(20, 120, 40));

    // A drag entirely inside the border ring is ignored.
    QTest::mousePress(&picture, Qt::LeftButton, {}, QPoint(3, 3));
    // Both ends lie in row 0, so no selectable cell is touched and the earlier block stays.
    QTest::mouseRelease(&picture, Qt::LeftButton, {}, QPoint(215, 5));
    EXPECT_EQ(picture.m_nLastCol, 3);
}
