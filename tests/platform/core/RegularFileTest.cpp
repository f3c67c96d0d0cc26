/*
 * Checks that reading a file whole and reading it in pieces accept only a regular file within a
 * size limit. Both tests set out a good file, a missing one and a FIFO, and compare the FileRead
 * result and the bytes. The FIFO would hold up a reader that opened it in the ordinary way, so the
 * tests also check that nothing waited, one by the clock and the other by asking the FIFO.
 */
#include "platform/RegularFile.h"
#include "platform/RegularFileReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "Fifo.h"
#include "TempDir.h"

using platform::FileRead;

namespace {
constexpr int kFifoReleaseMs = 30000;
}  // namespace

TEST(RegularFile, OnlyARegularFileWithinTheLimitIsReadAndNothingWaits) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "picture.png", "PNG bytes");
    std::filesystem::create_directories(dir / "folder");
    // A reader that waited for a writer would wait kFifoReleaseMs; no read comes near it, however busy the machine.
    testsupport::ScopedFifo fifo(dir / "fifo.png", kFifoReleaseMs);
    ASSERT_TRUE(fifo.Made());
    // The limit is inclusive: "PNG bytes" has 9 bytes, so a limit of 9 reads it and 8 is too
    // large.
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
        // Starts with other text, so a refused read must empty the string and not leave old
        // contents in it.
        std::string bytes = "old";
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(platform::ReadRegularFile((dir / c.name).string(), c.limit, &bytes), c.result) << c.name;
        EXPECT_EQ(bytes, c.bytes) << c.name;
        // Allows 10 seconds, a third of what a waiting reader would take.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kFifoReleaseMs / 3)) << c.name;
    }
}

// The reader hands out the file in pieces of any size across its buffer's ends, fewer bytes only at the end; it
// refuses what ReadRegularFile refuses.
TEST(RegularFile, TheReaderGivesTheWholeFileInPiecesAndRefusesTheSame) {
    testsupport::TempDir dir;
    std::string bytes(200000, '\0');
    // The pattern repeats only every 251 bytes, so a piece that is lost, doubled or out of place
    // changes the result.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
    testsupport::WriteFile(dir / "records", bytes);
    platform::CRegularFileReader reader((dir / "records").string(), bytes.size());
    ASSERT_EQ(reader.Result(), FileRead::kRead);
    EXPECT_EQ(reader.Size(), bytes.size());
    std::string read;
    // Does not divide the file evenly: 200000 bytes make 41 full pieces and a last one of 2544.
    char piece[4816];
    for (size_t got; (got = reader.Read(piece, sizeof piece)) > 0;) {
        read.append(piece, got);
        if (got < sizeof piece) {
            EXPECT_EQ(read.size(), bytes.size()) << "a short piece before the end";
        }
    }
    EXPECT_EQ(read, bytes);
    // Reading on past the end gives 0 again and does not turn the result into an error.
    EXPECT_EQ(reader.Read(piece, 1), 0u);
    EXPECT_EQ(reader.Result(), FileRead::kRead);

    testsupport::ScopedFifo fifo(dir / "fifo", 2000);
    ASSERT_TRUE(fifo.Made());
    const struct {
        const char* name;
        uint64_t limit;
        FileRead result;
    } cases[] = {
        {"records", bytes.size() - 1, FileRead::kTooLarge},
        {"fifo", 100, FileRead::kNotRegular},
        {"missing", 100, FileRead::kMissing},
    };
    for (const auto& c : cases) {
        // Refusal shows in Result() after construction, and Read() on a refused reader gives 0
        // bytes, so a loop over it ends at once.
        platform::CRegularFileReader refused((dir / c.name).string(), c.limit);
        EXPECT_EQ(refused.Result(), c.result) << c.name;
        EXPECT_EQ(refused.Read(piece, sizeof piece), 0u) << c.name;
    }
    EXPECT_FALSE(fifo.ReaderWaited());
}
