/*
 * Checks that the writer puts each piece at its own offset whatever the order of arrival, and
 * refuses pieces outside its size limit. The tests open a file in a temporary folder, write,
 * close, and only then read the file back.
 */
#include <gtest/gtest.h>

#include <string>

#include "TempDir.h"
#include "command/parameters/ConfigDownloadWriter.h"

namespace {

TEST(ConfigDownloadWriterTest, PiecesOutOfOrderLandAtTheirOffsets) {
    testsupport::TempDir dir;
    const std::string path = (dir / "cfg.bin").string();
    CConfigDownloadWriter writer;
    ASSERT_TRUE(writer.Open(path));
    ASSERT_TRUE(writer.Write(std::string(10, 'a').data(), 10, 0));
    ASSERT_TRUE(writer.Write(std::string(20, 'c').data(), 20, 100));
    ASSERT_TRUE(writer.Write(std::string(10, 'b').data(), 10, 50));
    // A piece for an earlier place after an out-of-order one leaves the later data alone.
    ASSERT_TRUE(writer.Write(std::string(5, 'd').data(), 5, 70));
    writer.Close();
    // The file ends at 100 + 20 = 120. The gaps that no piece covered, such as 10 to 49, read as
    // zero bytes.
    std::string expected(120, '\0');
    expected.replace(0, 10, std::string(10, 'a'));
    expected.replace(50, 10, std::string(10, 'b'));
    expected.replace(70, 5, std::string(5, 'd'));
    expected.replace(100, 20, std::string(20, 'c'));
    EXPECT_EQ(testsupport::ReadFile(path), expected);
}

TEST(ConfigDownloadWriterTest, PlacesPastTheLimitFailWithoutGrowingTheFile) {
    testsupport::TempDir dir;
    const std::string path = (dir / "cfg.bin").string();
    CConfigDownloadWriter writer;
    ASSERT_TRUE(writer.Open(path));
    ASSERT_TRUE(writer.Write("abc", 3, 0));
    constexpr int kLimit = static_cast<int>(CConfigDownloadWriter::kMaxFileBytes);
    EXPECT_FALSE(writer.Write("x", 1, kLimit));
    // The first byte would still fit but the second would not, so the piece is refused.
    EXPECT_FALSE(writer.Write("xy", 2, kLimit - 1));
    EXPECT_FALSE(writer.Write("x", 1, -1));
    EXPECT_FALSE(writer.Write("x", -1, 0));
    EXPECT_TRUE(writer.Write("z", 1, kLimit - 1));  // the last byte inside the limit
    writer.Close();
    // One byte at the last allowed offset stretches the file to exactly the limit.
    EXPECT_EQ(testsupport::ReadFile(path).size(), static_cast<size_t>(kLimit));
    EXPECT_FALSE(writer.Write("a", 1, 0)) << "closed";
}

}  // namespace
