#include "devtree/DevTreeImageList.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <string>
#include <vector>

#include "TempDir.h"
#include "controls/ImageList.h"
#include "foundation/PathManager.h"
#include "platform/Diagnostics.h"
#include "foundation/FileUtil.h"

namespace {

std::vector<std::string> g_reported;

void Collect(const std::string& text) {
    g_reported.push_back(text);
}

// A tree icon of that size: white (the transparent colour) around a red square.
void WriteIcon(const QString& path, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).fillRect(
        QRect(QPoint(0, 0), size).adjusted(size.width() / 4, size.height() / 4, -size.width() / 4, -size.height() / 4),
        Qt::red);
    ASSERT_TRUE(image.save(path, "BMP"));
}

}  // namespace

// The tree's icons are a few dozen pixels at most: one within that is made the list's size once, its white
// transparent; one larger keeps its place blank and is logged.
TEST(DevTreeImageList, IconsAreHeldToAFewDozenPixelsAndScaledOnceToTheTreesSize) {
    testsupport::TempDir dir;
    const QString app = QString::fromStdString(dir.Folder());
    const QString common = app + QStringLiteral("Theme/Common/");
    ASSERT_TRUE(QDir().mkpath(common));
    WriteIcon(common + QStringLiteral("root.bmp"), QSize(64, 64));
    WriteIcon(common + QStringLiteral("group.bmp"), QSize(65, 64));
    g_PathManager.Init(app);
    g_reported.clear();
    platform::SetDiagnosticSink(&Collect);
    const auto images = devtree::CreateTreeImages();
    platform::SetDiagnosticSink(nullptr);
    g_PathManager.Init(GetAppDir());

    ASSERT_GT(images->GetImageCount(), 1);
    EXPECT_EQ(images->GetImageSize(), QSize(18, 16));
    const QImage root = images->Image(0).toImage();
    EXPECT_EQ(root.size(), QSize(18, 16));
    EXPECT_EQ(root.pixelColor(9, 8), QColor(Qt::red));
    EXPECT_EQ(root.pixelColor(0, 0).alpha(), 0);
    // Refused: blank, as a missing icon.
    const QImage group = images->Image(1).toImage();
    EXPECT_EQ(group.size(), QSize(18, 16));
    EXPECT_EQ(group.pixelColor(9, 8).alpha(), 0);
    ASSERT_FALSE(g_reported.empty());
    EXPECT_NE(g_reported[0].find("group.bmp refused: 65 x 64 pixels"), std::string::npos) << g_reported[0];
}
