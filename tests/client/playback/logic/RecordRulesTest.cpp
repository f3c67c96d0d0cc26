/*
 * Checks the rules that turn records found by a search into rows, channels, window layouts and
 * local paths. The tests are independent of each other and mostly table-driven: a record is built
 * by a helper, passed to one function, and the result compared with a literal. Only the last test
 * touches the disk, inside a temporary directory.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "TempDir.h"
#include "playback/core/SearchFileFields.h"
#include "playback/logic/DownloadPaths.h"
#include "playback/logic/RecordFileRules.h"
#include "playback/logic/RecordLayouts.h"

namespace {

// The record starts zeroed and at most size - 1 characters are copied, so an overlong path is cut
// but stays terminated.
SearchFileRecord Named(const char* path, int channel) {
    SearchFileRecord file{};
    std::strncpy(file.szFile, path, sizeof file.szFile - 1);
    FileChannel(file) = channel;
    return file;
}

TEST(RecordRulesTest, ChannelsOfAFile) {
    struct Case {
        const char* path;
        // Read according to the rule: a plain channel number, a bit mask, or 98, which sends the
        // lookup to the file name.
        int channel;
        ChannelRule rule;
        std::vector<int> channels;
    };
    // In the names, the hex digit before the last four characters is a mask: 3 is 0011 and gives
    // channels 0 and 1, A is 1010 and gives 1 and 3. A lower-case digit, another extension or
    // another first letter gives no channels. A number other than 98 is taken directly, even under
    // the same rule.
    const Case cases[] = {
        {"/a/H12345678-1234567890034567.mdvx", 98, ChannelRule::kNamedInFile, {0, 1}},
        {"C:\\a\\H12345678-12345678900A4567.MDV", 98, ChannelRule::kNamedInFile, {1, 3}},
        {"/a/H12345678-12345678900a4567.mdvx", 98, ChannelRule::kNamedInFile, {}},
        {"/a/H12345678-1234567890034567.avi", 98, ChannelRule::kNamedInFile, {}},
        {"/a/X12345678-1234567890034567.mdvx", 98, ChannelRule::kNamedInFile, {}},
        {"/a/H12345678-1234567890034567.mdvx", 3, ChannelRule::kNamedInFile, {3}},
        {"/a/b.mdvx", 0x8005, ChannelRule::kBitMask, {0, 2, 15}},
        {"/a/b.mdvx", 0, ChannelRule::kBitMask, {}},
        {"/a/b.mdvx", 5, ChannelRule::kOneChannel, {5}},
    };
    for (const Case& c : cases) EXPECT_EQ(FileChannels(Named(c.path, c.channel), c.rule), c.channels) << c.path;
}

TEST(RecordRulesTest, RowsStayInBeginOrderAndTimesAreClamped) {
    std::vector<int> rows;
    std::vector<char> names;
    const std::pair<int, char> arrivals[] = {{300, 'a'}, {100, 'b'}, {300, 'c'}};
    for (const auto& [begin, name] : arrivals) {
        // The position is taken before either vector grows, so one index serves both and keeps
        // them parallel. An equal begin goes after the rows already there: 'c' lands behind 'a'.
        const size_t at = InsertPosition(rows, begin);
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), begin);
        names.insert(names.begin() + static_cast<std::ptrdiff_t>(at), name);
    }
    EXPECT_EQ(rows, (std::vector<int>{100, 300, 300}));
    EXPECT_EQ(names, (std::vector<char>{'b', 'a', 'c'}));
    EXPECT_EQ(FormatRecordSecond(90000), "23:59:59");
    EXPECT_EQ(FormatRecordSecond(36000), "10:00:00");
}

TEST(RecordRulesTest, Layouts) {
    RecSearchLayout layout;
    ASSERT_TRUE(LayoutRecSearch(RECT{0, 0, 1200, 500}, 245, false, false, &layout));
    EXPECT_EQ((std::tuple{layout.playback.left, layout.playback.bottom, layout.results.top}),
              (std::tuple{245, 350, 350}));
    EXPECT_FALSE(LayoutRecSearch(RECT{0, 0, 1200, 0}, 245, false, false, &layout));
    // With the last flag set, a chooser 50 high sits above the conditions and the playback area
    // starts 40 further right, at 285 instead of 245.
    ASSERT_TRUE(LayoutRecSearch(RECT{0, 0, 1200, 500}, 245, false, true, &layout));
    EXPECT_EQ((std::tuple{layout.chooser.bottom, layout.conditions.top, layout.playback.left}),
              (std::tuple{50, 50, 285}));

    const PlaybackPaneLayout pane = LayoutPlaybackPane(RECT{0, 0, 800, 400});
    EXPECT_EQ((std::tuple{pane.grid.left, pane.grid.right, pane.grid.bottom - pane.grid.top}),
              (std::tuple{133, 667, 334}));
    EXPECT_EQ(pane.bar.bottom - pane.bar.top, 63);
}

// Components from the device are made safe one by one; "." and ".." are refused; the path stays inside.
TEST(RecordRulesTest, DownloadPaths) {
    struct Case {
        const char* idno;
        const char* path;
        const char* expected;  // null: refused
    };
    // Only the part after the last slash or backslash names the file; if it is empty, the path is
    // refused. In "../etc" each of the first three characters becomes an underscore, so the device
    // number remains a single folder name.
    const Case cases[] = {
        {"DEV01", "/rec/ch1.mdvx", "/dl/DEV01/2016-05-07/ch1.mdvx"},
        {"DEV01", "C:\\rec\\a*b?c\"d<e>f|g.jpg", "/dl/DEV01/2016-05-07/a_b_c_d_e_f_g.jpg"},
        {"../etc", "/rec/x.jpg", "/dl/___etc/2016-05-07/x.jpg"},
        {"DEV01", "/rec/..", nullptr},
        {"..", "/rec/x.jpg", nullptr},
        {"DEV01", "/rec/", nullptr},
        {"DEV\x01", "/rec/x\ty.jpg", "/dl/DEV_/2016-05-07/x_y.jpg"},
    };
    for (const Case& c : cases) {
        SearchFileRecord file = Named(c.path, 0);
        std::strncpy(file.szDevIdno, c.idno, sizeof file.szDevIdno - 1);
        file.nYear = 2016;
        file.nMonth = 5;
        file.nDay = 7;
        const auto local = DownloadLocalPath("/dl", file);
        // Stopping here on a mismatch also guarantees that the expected text is not null when it
        // is compared below.
        ASSERT_EQ(local.has_value(), c.expected != nullptr) << c.path;
        if (local) {
            EXPECT_EQ(local->toStdString(), c.expected);
        }
    }
}

TEST(RecordRulesTest, LocalCopyOfTheRecordSize) {
    testsupport::TempDir dir;
    const QString path = QString::fromStdString((dir / "f.bin").string());
    EXPECT_EQ(ClassifyLocalCopy(path, 10), LocalCopy::kAbsent);
    testsupport::WriteFile(dir / "f.bin", std::string(10, 'x'));
    EXPECT_EQ(ClassifyLocalCopy(path, 10), LocalCopy::kComplete);
    // The file holds 10 bytes: fewer than the 20 expected is partial, more than the 5 expected is
    // oversized.
    EXPECT_EQ(ClassifyLocalCopy(path, 20), LocalCopy::kPartial);
    EXPECT_EQ(ClassifyLocalCopy(path, 5), LocalCopy::kOversized);
}

}  // namespace
