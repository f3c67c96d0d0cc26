/*
 * Checks the table view of alarm actions, where a row holds list indexes, texts and four channel
 * boxes in place of the item's raw values. A row is built from an item against the list of sounds
 * and stored back into the same item, so both steps must use the same list. Values the row cannot
 * show fall back to a default when displayed, while channels outside its boxes survive a save. The
 * last test covers the set of shielded alarm types that a save produces.
 */
#include <gtest/gtest.h>

#include "alarm/link/LinkageRows.h"

using namespace alarmlink;

namespace {

// The record time is fixed at 60, which the row test expects back; fields not set here keep the
// item's defaults.
model::AlarmActionItem Item(int playCount, std::string sound, uint32_t mask, int close, uint16_t closeSeconds) {
    model::AlarmActionItem item;
    item.nPlayCount = playCount;
    item.soundFile = std::move(sound);
    item.nChannelMask = mask;
    item.nCloseVideo = close;
    item.nCloseSeconds = closeSeconds;
    item.nRecordSeconds = 60;
    return item;
}

}  // namespace

TEST(LinkageRowsTest, RowShowsCountSoundChannelsAndCloseTime) {
    // The blank entry is put first, so index 0 means no sound and the files follow from index 1.
    const QStringList sounds = SoundEntries({QStringLiteral("horn.wav"), QStringLiteral("bell.wav")});
    ASSERT_EQ(sounds.first(), QStringLiteral(" "));
    const QStringList counts = PlayCountEntries();
    struct Case {
        model::AlarmActionItem item;
        QString count;
        QString sound;
        QString close;
        std::array<bool, 4> channels;
    };
    // A count of 12 is not in the list and shows as 3, as does 0. A sound not in the list shows as
    // the blank entry. Mask 0b10000 is the fifth channel, which has no box, so all four stay
    // clear. With closing off the time shows as 0, whatever seconds the item holds.
    const Case cases[] = {
        {Item(7, "bell.wav", 0b0101, 1, 45), "7", "bell.wav", "45", {true, false, true, false}},
        {Item(12, "gone.wav", 0b10000, 1, 45), "3", " ", "45", {false, false, false, false}},
        {Item(0, "", 0b1000, 0, 45), "3", " ", "0", {false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.nPlayCount);
        const LinkageRow row = RowFromItem(c.item, sounds);
        EXPECT_EQ(counts[row.nPlayCountEntry], c.count);
        EXPECT_EQ(sounds[row.nSoundEntry], c.sound);
        EXPECT_EQ(row.closeTimeText, c.close);
        EXPECT_EQ(row.recordTimeText, QStringLiteral("60"));
        for (int j = 0; j < kRowChannels; ++j) EXPECT_EQ(row.bChannels[j], c.channels[j]) << j;
    }
}

TEST(LinkageRowsTest, SavingARowKeepsChannelsBeyondFourAndStoresTheBlankSoundAsNoName) {
    const QStringList sounds = SoundEntries({QStringLiteral("horn.wav")});
    // Channel 5 chosen in the dialog, a sound file that is no longer in the folder.
    model::AlarmActionItem item = Item(2, "gone.wav", 1u << 4, 1, 30);
    LinkageRow row = RowFromItem(item, sounds);
    // Box 1 stands for bit 1, which must join bit 4 in the mask and not replace it.
    row.bChannels[1] = true;
    // Entry n holds the count n + 1, so entry 9 is stored as 10.
    row.nPlayCountEntry = 9;
    row.closeTimeText = QStringLiteral("0");
    row.bSound = true;
    StoreRow(row, sounds, item);
    EXPECT_EQ(item.nChannelMask, (1u << 4) | (1u << 1));
    EXPECT_EQ(item.soundFile, "");
    EXPECT_EQ(item.nPlayCount, 10);
    EXPECT_EQ(item.nSound, 1);
    EXPECT_EQ(item.nCloseVideo, 0);

    // Stores into the same item again: a time other than 0 turns closing back on and is kept as
    // its seconds.
    row.nSoundEntry = 1;
    row.closeTimeText = QStringLiteral("90");
    StoreRow(row, sounds, item);
    EXPECT_EQ(item.soundFile, "horn.wav");
    EXPECT_EQ(item.nCloseVideo, 1);
    EXPECT_EQ(item.nCloseSeconds, 90);
}

TEST(LinkageRowsTest, ShieldSetOfASaveKeepsTypesTheTableDoesNotShow) {
    // The user shields 3 (shown, now enabled) and 99 (not in this vehicle's table); the table clears 15 and 28.
    const std::vector<std::pair<int, bool>> rows = {{28, false}, {3, true}, {15, false}, {4, true}};
    // Types disabled in the table come first, in row order (28, 15), then the earlier ones the
    // table lacks (99). Type 3 drops out because its row is now enabled.
    EXPECT_EQ(PageShieldSet({3, 99}, rows), (std::vector<int>{28, 15, 99}));
    EXPECT_EQ(PageShieldSet({}, {{2, true}}), std::vector<int>{});
}
