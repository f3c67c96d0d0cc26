#include "platform/RegularFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "Fifo.h"
#include "TempDir.h"

using platform::FileRead;

TEST(RegularFile, OnlyARegularFileWithinTheLimitIsReadAndNothingWaits) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "picture.png", "PNG bytes");
    std::filesystem::create_directories(dir / "folder");
    testsupport::ScopedFifo fifo(dir / "fifo.png", 2000);
    ASSERT_TRUE(fifo.Made());
    const struct {
        const char* name;
        uint64_t limit;
        FileRead result;
        std::string bytes;
    } cases[] = {
        {"picture.png", 100, FileRead::kRead, "PNG bytes"}, {"picture.png", 9, FileRead::kRead, "PNG bytes"},
        {"picture.png", 8, FileRead::kTooLarge, ""},        {"missing.png", 100, FileRead::kMissing, ""},
        {"folder", 100, FileRead::kNotRegular, ""},         {"fifo.png", 100, FileRead::kNotRegular, ""},
    };
    for (const auto& c : cases) {
        std::string bytes = "old";
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(platform::ReadRegularFile((dir / c.name).string(), c.limit, &bytes), c.result) << c.name;
        EXPECT_EQ(bytes, c.bytes) << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000)) << c.name;
    }
}
