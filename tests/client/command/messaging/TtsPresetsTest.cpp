// The five text-to-speech preset used as the preset list edits them.

#include <gtest/gtest.h>

#include <memory>

#include "ShellTestSupport.h"
#include "command/messaging/TtsPresets.h"
#include "foundation/ConfigLumivoINI.h"

namespace {

// Checks the preset list against the settings it edits. Fill writes the settings first, emptying
// each slot and then giving the used ones a sentence; Load then reads them into rows. A row is a
// place in the list and a slot is a place in the settings, so the two numbers differ as soon as a
// slot is empty. The scoped settings are created after the environment is prepared and dropped
// after each test.
class TtsPresetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::PrepareEnvironment();
        m_config = std::make_unique<shelltest::ScopedConfig>();
    }
    void TearDown() override { m_config.reset(); }
    static void Fill(const std::vector<int>& used) {
        for (int n = 0; n < CTtsPresets::kSlots; ++n) g_ConfigLumivoINI.SetTtsText(n, QString());
        for (const int n : used) g_ConfigLumivoINI.SetTtsText(n, QStringLiteral("sentence %1").arg(n));
    }
    static std::vector<int> Slots(const CTtsPresets& presets) {
        std::vector<int> used;
        for (const auto& row : presets.Rows()) used.push_back(row.slot);
        return used;
    }

    std::unique_ptr<shelltest::ScopedConfig> m_config;  // settings in a throwaway folder
};

TEST_F(TtsPresetsTest, AddTakesTheLowestFreeSlot) {
    Fill({0, 2, 4});
    CTtsPresets presets;
    presets.Load();
    EXPECT_EQ(Slots(presets), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(presets.Selected(), 0);
    ASSERT_TRUE(presets.Add(QStringLiteral("Please slow down")));
    EXPECT_EQ(g_ConfigLumivoINI.GetTtsText(1), QStringLiteral("Please slow down"));
    // The new sentence goes into slot 1 but its row is appended, so the selection is row 3, the
    // last of four.
    EXPECT_EQ(presets.Selected(), 3);
    ASSERT_TRUE(presets.Add(QString(300, QLatin1Char('z'))));
    // The second free slot is 3, and the 300 characters are cut to 255.
    EXPECT_EQ(g_ConfigLumivoINI.GetTtsText(3).size(), 255);
    EXPECT_TRUE(presets.IsFull());
    EXPECT_FALSE(presets.Add(QStringLiteral("sixth")));

    presets.Select(0);
    ASSERT_TRUE(presets.ModifySelected(QStringLiteral("changed")));
    EXPECT_EQ(g_ConfigLumivoINI.GetTtsText(0), QStringLiteral("changed"));
}

TEST_F(TtsPresetsTest, DeleteSelectsTheRowThatTakesItsPlace) {
    struct Case {
        std::vector<int> used;
        int deleted;
        int selected;
        std::vector<int> left;
    };
    const Case cases[] = {
        {{0, 1, 3}, 2, 1, {0, 1}},  // the last of three: the new last
        {{0, 1, 3}, 0, 0, {1, 3}},  // the first: the row now in its place
        {{2}, 0, -1, {}},           // the only row: nothing selected
    };
    for (const Case& c : cases) {
        Fill(c.used);
        CTtsPresets presets;
        presets.Load();
        presets.Select(c.deleted);
        ASSERT_TRUE(presets.DeleteSelected());
        EXPECT_EQ(presets.Selected(), c.selected);
        EXPECT_EQ(Slots(presets), c.left);
        // The deleted row is mapped to its slot through the used list, since Load lists slots in
        // ascending order. Row 2 of {0, 1, 3} is slot 3, and the other slots keep their numbers.
        EXPECT_TRUE(g_ConfigLumivoINI.GetTtsText(c.used[static_cast<size_t>(c.deleted)]).isEmpty());
    }
    // The last case emptied the only used slot, so this Load finds no presets.
    CTtsPresets empty;
    empty.Load();
    EXPECT_EQ(empty.Selected(), -1);
    EXPECT_FALSE(empty.DeleteSelected());
    EXPECT_FALSE(empty.ModifySelected(QStringLiteral("x")));
}

}  // namespace
