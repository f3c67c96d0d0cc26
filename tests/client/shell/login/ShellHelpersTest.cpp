/*
 * Checks the shell's free helper functions with small inputs and exact results: number and text
 * parsing, map area corners, device records, table column widths and the picture taken from a key
 * frame. The cases stand alone, and those that touch shared state, such as the locale, the
 * temporary folder or the media library, set it up first and put it back. Many cases preset the
 * output to a marker value, which shows whether a refused input left it alone.
 */
#include "common/ShellHelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "CommaDecimals.h"
#include "TempDir.h"
#include "VideoFixture.h"
#include "linkara/linkara.h"

TEST(ShellHelpers, TextHelpers) {
    // The second argument is the number of characters read. A character that is no digit counts as
    // 0 but keeps its place: "4x" gives 4 * 10 + 0 = 40, and "1-2" gives 102.
    EXPECT_EQ(ParseDigits("0042", 4), 42);
    EXPECT_EQ(ParseDigits("4x", 2), 40);
    EXPECT_EQ(ParseDigits("1-2", 3), 102);
    EXPECT_EQ(ParseDigits("12", 0), 0);
    int value = -5;
    // The key is passed with its closing quote and colon, so the search goes on right at the
    // quoted number. A missing key, a null text or a missing end quote returns 0 and leaves the
    // value at -5.
    EXPECT_EQ(FindQuotedNumber("{\"ErrorCode\":\"12\"}", "ErrorCode\":", &value), 1);
    EXPECT_EQ(value, 12);
    value = -5;
    EXPECT_EQ(FindQuotedNumber("{\"Result\":\"12\"}", "ErrorCode\":", &value), 0);
    EXPECT_EQ(FindQuotedNumber(nullptr, "k", &value), 0);
    EXPECT_EQ(FindQuotedNumber("{\"ErrorCode\":\"12", "ErrorCode\":", &value), 0);
    EXPECT_EQ(value, -5);
    char buffer[8];
    EXPECT_STREQ(WideToMultiByte(buffer, L"abc", sizeof buffer, 0), "abc");
    // Twelve characters and the terminator do not fit in 8 bytes, and the result is null, not a
    // shortened text.
    EXPECT_EQ(WideToMultiByte(buffer, L"far too long", sizeof buffer, 0), nullptr);
    EXPECT_EQ(WideToMultiByte(nullptr, L"abc", 8, 0), nullptr);
}

TEST(ShellHelpers, AreaCornersAndPoints) {
    QString lon = "113.25,114.5", lat = "22.5,23.75";
    // Two opposite corners become four, in order round the rectangle: (113.25, 22.5), (114.5,
    // 22.5), (114.5, 23.75), (113.25, 23.75).
    ExpandRectCorners(lon, lat);
    EXPECT_EQ(lon, "113.25,114.5,114.5,113.25");
    EXPECT_EQ(lat, "22.5,22.5,23.75,23.75");
    QString noComma = "1", other = "2,3";
    ExpandRectCorners(noComma, other);
    EXPECT_EQ(other, "2,3");

    // The vector starts with a point in it to show that too short an input still clears it.
    std::vector<std::pair<double, double>> points{{9, 9}};
    BuildAreaPoints({"1"}, {"2"}, points);
    EXPECT_TRUE(points.empty());
    // Exactly two latitudes mean a rectangle, built from the first two values of each list, so the
    // 5 is dropped. Three of each are taken as a polygon, paired by index.
    BuildAreaPoints({"1", "3", "5"}, {"2", "4"}, points);
    EXPECT_EQ(points, (std::vector<std::pair<double, double>>{{1, 2}, {3, 2}, {3, 4}, {1, 4}}));
    BuildAreaPoints({"1", "3", "5"}, {"2", "4", "6"}, points);
    EXPECT_EQ(points, (std::vector<std::pair<double, double>>{{1, 2}, {3, 4}, {5, 6}}));
}

TEST(ShellHelpers, DecimalsReadTheSameInAUserLocaleWithADecimalComma) {
    // A parser that follows the locale would stop at the point here and read 113.25 as 113.
    testsupport::ScopedCommaDecimals comma;
    ASSERT_TRUE(comma.Active()) << "localedef (package locales) makes the test's locale";
    std::vector<std::pair<double, double>> points;
    BuildAreaPoints({"113.25", "114.5"}, {"22.75", "23.125"}, points);
    EXPECT_EQ(points, (std::vector<std::pair<double, double>>{
                          {113.25, 22.75}, {114.5, 22.75}, {114.5, 23.125}, {113.25, 23.125}}));
    // A leading blank and one sign are accepted, and reading stops at the first character that
    // does not fit. Without a number, as in "x1" or "+-1", the result is 0.
    const struct {
        const char* text;
        double value;
    } cases[] = {{" +113.25abc", 113.25}, {"-22.5", -22.5}, {"1e3", 1000}, {"", 0}, {"x1", 0}, {"+-1", 0}};
    for (const auto& c : cases) EXPECT_EQ(ParseDecimal(c.text), c.value) << c.text;
}

TEST(ShellHelpers, ANumberTooLargeForAnIntIsRefused) {
    // 2147483647 is the largest int, and one more gives -1. The limit is on the value, not on the
    // number of digits, so twelve zeros and a 12 still read as 12.
    const struct {
        const char* text;
        int value;
    } cases[] = {{"2147483647", 2147483647}, {"2147483648", -1}, {"99999999999", -1}, {"0000000000012", 12}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseDigits(c.text, static_cast<int>(std::strlen(c.text))), c.value) << c.text;
    int value = -5;
    EXPECT_EQ(FindQuotedNumber("{\"ErrorCode\":\"99999999999\"}", "ErrorCode\":", &value), 0);
    EXPECT_EQ(value, -5);
}

TEST(ShellHelpers, DeviceOfAVehicleRecord) {
    // A count n is written out as the list from 1 to n: 4 gives "1,2,3,4", 2 gives "1,2" and 0
    // gives an empty text.
    model::DevListVehicle vehicle;
    vehicle.bytes[104] = 4;
    vehicle.bytes[232] = 2;
    vehicle.bytes[233] = 0;
    model::DevListDevice device;
    FillDeviceInfo(device, vehicle);
    EXPECT_EQ(device.Text(84, 40), "1,2,3,4");
    EXPECT_EQ(device.Text(124, 40), "1,2");
    EXPECT_EQ(device.Text(164, 40), "1,2");
    EXPECT_EQ(device.Text(204, 40), "");
    EXPECT_EQ(device.U8(256), 1);
}

TEST(ShellHelpers, LastColumnWidensButNeverNarrows) {
    QTableWidget list(1, 3);
    list.resize(400, 200);
    // With stretching on, the header would size the last column itself and hide what the helper
    // does.
    list.horizontalHeader()->setStretchLastSection(false);
    list.horizontalHeader()->resizeSection(0, 100);
    list.horizontalHeader()->resizeSection(1, 100);
    list.horizontalHeader()->resizeSection(2, 20);
    list.show();
    FitLastColumn(&list, 2);
    // The two columns before it take 200 pixels, and the last one gets the rest of the viewport.
    EXPECT_EQ(list.horizontalHeader()->sectionSize(2), list.viewport()->width() - 200);
    list.horizontalHeader()->resizeSection(2, 1000);
    FitLastColumn(&list, 2);
    EXPECT_EQ(list.horizontalHeader()->sectionSize(2), 1000);
    EXPECT_EQ(GetFirstSelectedItem(&list), -1);
    list.selectRow(0);
    EXPECT_EQ(GetFirstSelectedItem(&list), 0);
}

TEST(ShellHelpers, AFilledLastColumnFollowsTheListButKeepsItsWidth) {
    QTableWidget list(3, 4);
    list.resize(400, 200);
    list.horizontalHeader()->setStretchLastSection(false);
    for (int c : {0, 1}) list.horizontalHeader()->resizeSection(c, 100);
    list.horizontalHeader()->resizeSection(2, 50);
    list.horizontalHeader()->resizeSection(3, 0);  // a key column
    list.show();
    FillLastColumn(&list, 2);
    QHeaderView* header = list.horizontalHeader();
    // Column 3 has width 0, so it is left out of the sum.
    const auto fills = [&] {
        return header->sectionSize(2) == list.viewport()->width() - header->sectionSize(0) - header->sectionSize(1);
    };
    EXPECT_TRUE(fills());
    // Wider and narrower lists, and rows enough for a vertical scroll bar: no horizontal one comes.
    for (const QSize size : {QSize(700, 200), QSize(500, 200)}) {
        list.resize(size);
        QCoreApplication::processEvents();
        EXPECT_TRUE(fills()) << size.width();
    }
    list.setRowCount(100);
    list.doItemsLayout();  // the scroll bars follow the rows now, not at the view's next delayed layout
    QCoreApplication::processEvents();
    ASSERT_TRUE(list.verticalScrollBar()->isVisible());
    EXPECT_TRUE(fills());
    EXPECT_FALSE(list.horizontalScrollBar()->isVisible());
    // A column before it dragged wider takes from it, down to the width it had.
    header->resizeSection(0, 200);
    EXPECT_TRUE(fills());
    header->resizeSection(0, 1000);
    // A first column of 1000 leaves no room, so the filled column falls back to the 50 it had when
    // FillLastColumn was called.
    EXPECT_EQ(header->sectionSize(2), 50);
    EXPECT_EQ(header->sectionSize(3), 0);
}

namespace {
QStringList TarnvikTempFiles() {
    return QDir::temp().entryList({QStringLiteral("tarnvikbmp1*"), QStringLiteral("tarnvikJPGE*")}, QDir::Files);
}

// The system's temporary folder is this test's own for a while: what other programs leave in the shared one
// says nothing about what the capture leaves.
class ScopedTempFolder {
public:
    explicit ScopedTempFolder(const std::filesystem::path& folder) : m_old(qgetenv("TMPDIR")) {
        qputenv("TMPDIR", QByteArray::fromStdString(folder.string()));
    }
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing, so isNull restores either state exactly.
    ~ScopedTempFolder() { m_old.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", m_old); }

private:
    QByteArray m_old;
};
}  // namespace

TEST(ShellHelpers, KeyFrameBecomesAJpegAndNoBitmapIsLeft) {
    LINKARA_Initialize(0);  // starts the media library and its decoder
    const auto units = testsupport::LoadAccessUnits(testsupport::VideoFixturePath("quadrants_cif.h264"));
    ASSERT_FALSE(units.empty());
    testsupport::TempDir dir;
    testsupport::TempDir temp;
    const ScopedTempFolder scoped(temp.Path());
    // Makes sure Qt has taken up the new folder, since the check for leftovers at the end looks
    // there.
    ASSERT_EQ(QDir::tempPath(), QString::fromStdString(temp.Path().string()));
    // The file is closed and opened again, so the bytes are on disk and the handle starts at the
    // beginning. The caller closes the handle.
    const auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = (dir / name).string();
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return std::fopen(path.c_str(), "rb");
    };
    FILE* key = write("key.h264", units.front().bytes);
    QString jpeg = "untouched";
    ASSERT_EQ(CaptureIFrameToPicture(key, jpeg), 1);
    std::fclose(key);
    EXPECT_EQ(QImage(jpeg).size(), QSize(testsupport::kQuadrantWidth, testsupport::kQuadrantHeight));
    QFile::remove(jpeg);

    // Begins with a start code but has nothing decodable behind it, while the next file has no
    // start code at all. Both fail and leave the path untouched.
    std::vector<uint8_t> garbage = {0, 0, 0, 1, 0x65, 1, 2, 3, 4, 5, 6, 7};
    FILE* bad = write("bad.h264", garbage);
    jpeg = "untouched";
    EXPECT_EQ(CaptureIFrameToPicture(bad, jpeg), 0);
    std::fclose(bad);
    FILE* noStart = write("nostart.h264", {9, 9, 9, 9, 9});
    EXPECT_EQ(CaptureIFrameToPicture(noStart, jpeg), 0);
    std::fclose(noStart);
    EXPECT_EQ(CaptureIFrameToPicture(nullptr, jpeg), 0);
    EXPECT_EQ(jpeg, "untouched");
    EXPECT_EQ(TarnvikTempFiles(), QStringList()) << "bitmaps and failed pictures are deleted";
    LINKARA_UnInitialize();
}
