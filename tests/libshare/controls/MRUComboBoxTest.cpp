/*
 * Checks a combo box that remembers recently used texts, following the entries from its list into
 * the profile file and back. The fixture gives each test its own configuration folder, so one
 * test's saved values cannot reach another. A box has to be given a section and a value format
 * before it can load or take entries. The tests compare three views of the same entries: the list,
 * the numbered values in the profile and the items dropped down.
 */
#include "controls/MRUComboBox.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "TempDir.h"
#include "platform/AppProfile.h"
#include "platform/Profile.h"

namespace {

// The application profile in a fresh folder for each test.
class MruTest : public testing::Test {
protected:
    void SetUp() override {
        // Set first, so that the profile path checked below falls in the temporary folder; the 1
        // replaces a value the environment may already have.
        setenv("XDG_CONFIG_HOME", m_dir.Folder().c_str(), 1);
        platform::AppProfile::SetRegistryKey("orvane", "controls_test");
        ASSERT_FALSE(platform::AppProfile::FilePath().empty());
    }
    void TearDown() override { platform::AppProfile::SetRegistryKey("", ""); }

    static std::string Value(const std::string& section, const std::string& name) {
        return platform::ProfileGetString(platform::AppProfile::FilePath(), section, name);
    }

    static void Prepare(CMRUComboBox& box, const QString& section) {
        box.SetMRURegKey(section);
        box.SetMRUValueFormat(QStringLiteral("#%d"));
    }

    testsupport::TempDir m_dir;
};

}  // namespace

TEST_F(MruTest, EleventhAddDropsTheOldestAndReAddMovesToTheTop) {
    {
        CMRUComboBox box;
        Prepare(box, QStringLiteral("Lumivo-Pontar-IP"));
        box.SetAutoSaveAfterAdd(TRUE);
        for (int i = 1; i <= 11; ++i) ASSERT_TRUE(box.AddToMRU(QStringLiteral("10.0.0.%1").arg(i)));
        ASSERT_EQ(box.List()->Size(), 10);
        EXPECT_EQ(box.List()->Entries().front(), QStringLiteral("10.0.0.11"));
        EXPECT_EQ(box.List()->Entries().back(), QStringLiteral("10.0.0.2"));

        // The address is already in the list, so it only changes place: nothing is dropped and .2
        // stays last.
        EXPECT_TRUE(box.AddToMRU(QStringLiteral("10.0.0.5")));
        EXPECT_EQ(box.List()->Size(), 10);
        EXPECT_EQ(box.List()->Entries().front(), QStringLiteral("10.0.0.5"));
        EXPECT_EQ(box.List()->Entries().count(QStringLiteral("10.0.0.5")), 1);
    }
    // The profile holds "#1".."#10", most recent first.
    EXPECT_EQ(Value("Lumivo-Pontar-IP", "#1"), "10.0.0.5");
    EXPECT_EQ(Value("Lumivo-Pontar-IP", "#2"), "10.0.0.11");
    EXPECT_EQ(Value("Lumivo-Pontar-IP", "#10"), "10.0.0.2");
    EXPECT_EQ(Value("Lumivo-Pontar-IP", "#11"), "");

    CMRUComboBox again;
    Prepare(again, QStringLiteral("Lumivo-Pontar-IP"));
    ASSERT_TRUE(again.LoadMRU());
    EXPECT_EQ(again.List()->Size(), 10);
    EXPECT_EQ(again.List()->Entries().front(), QStringLiteral("10.0.0.5"));
}

TEST_F(MruTest, SizeLimitsAndInvalidParameters) {
    CMRUComboBox box;
    EXPECT_EQ(box.SetMaxMRUSize(0), -1);
    EXPECT_EQ(box.SetMaxMRUSize(5), 0);  // no list yet
    // Without a section nothing loads or saves, also on destruction.
    EXPECT_FALSE(box.LoadMRU());
    EXPECT_FALSE(box.SaveMRU());
    EXPECT_FALSE(box.AddToMRU(QStringLiteral("x")));

    box.SetMRURegKey(QStringLiteral("user"));
    box.SetMRUValueFormat(QStringLiteral("no number"));  // refused: no "%d"
    // A section alone is not enough, because without an accepted format there are no value names
    // to read.
    EXPECT_FALSE(box.LoadMRU());
    box.SetMRUValueFormat(QStringLiteral("#%d"));
    // Each add goes to the front, giving e, d, c, b, a; the limit of 3 then cuts b and a off the
    // end.
    for (const char* user : {"a", "b", "c", "d", "e"}) ASSERT_TRUE(box.AddToMRU(QString::fromLatin1(user)));
    EXPECT_EQ(box.SetMaxMRUSize(3), 5);
    EXPECT_EQ(box.List()->Entries(), (QStringList{"e", "d", "c"}));  // the most recent stay
    // A refused size leaves the limit in force as it was.
    EXPECT_EQ(box.SetMaxMRUSize(0), -1);
    EXPECT_EQ(box.List()->MaxSize(), 3);

    // A text of exactly kMaxEntryChars characters is already too long.
    EXPECT_FALSE(box.AddToMRU(QString(CMruList::kMaxEntryChars, 'x')));
    EXPECT_FALSE(box.AddToMRU(QString()));
    // Index 7 lies past the three entries and removes nothing; index 0 then takes out "e".
    box.RemoveFromMRU(7);
    box.RemoveFromMRU(0);
    EXPECT_EQ(box.List()->Entries(), (QStringList{"d", "c"}));
}

TEST_F(MruTest, DropListShowsTheLastPartAndSkipsPrefixesOfShownItems) {
    EXPECT_EQ(controls::MruDropItems({"192.168.1.100", "192.168.1.1", "C:\\orvane\\Demo.Example", "demo", "", "x\\"}),
              (QStringList{"192.168.1.100", "Demo.Example"}));

    CMRUComboBox box;
    Prepare(box, QStringLiteral("user-psw-ip"));
    box.SetAutoRefreshAfterAdd(TRUE);
    box.setEditText(QStringLiteral("typing"));
    // Newest first, the list becomes guest, admin, adm, so "adm" comes after "admin" and is hidden
    // as its beginning.
    box.AddToMRU(QStringLiteral("adm"));
    box.AddToMRU(QStringLiteral("admin"));
    box.AddToMRU(QStringLiteral("guest"));
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(0), QStringLiteral("guest"));
    EXPECT_EQ(box.itemText(1), QStringLiteral("admin"));
    EXPECT_EQ(box.currentText(), QStringLiteral("typing"));
    EXPECT_EQ(box.List()->Size(), 3);  // "adm" stays in the list
}

TEST_F(MruTest, ValuesOfTheEarlierProgramKeepTheirFolderAndShowTheLastPart) {
    const std::string file = platform::AppProfile::FilePath();
    platform::ProfileWriteString(file, "Lumivo-Pontar-User", "#1", "C:\\Program Files\\orvane\\operator");
    platform::ProfileWriteString(file, "Lumivo-Pontar-User", "#2", "C:\\Program Files\\orvane\\admin");
    CMRUComboBox box;
    Prepare(box, QStringLiteral("Lumivo-Pontar-User"));
    ASSERT_TRUE(box.LoadMRU());
    box.RefreshCtrl();
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(0), QStringLiteral("operator"));
    // Adding the same name again moves the old value up instead of repeating it.
    box.AddToMRU(QStringLiteral("admin"));
    // The match is made on the last part of the stored path, and the entry then holds the bare
    // name that was added.
    EXPECT_EQ(box.List()->Size(), 2);
    EXPECT_EQ(box.List()->Entries().front(), QStringLiteral("admin"));
}

TEST(MruList, ValueNamesAreBuiltWithoutPrintf) {
    EXPECT_EQ(CMruList::ValueName(QStringLiteral("#%d"), 3), QStringLiteral("#3"));
    // Only the first "%d" is replaced, as plain text, so other specifiers stay ordinary characters
    // and never ask for arguments.
    EXPECT_EQ(CMruList::ValueName(QStringLiteral("%s%n%d%d"), 12), QStringLiteral("%s%n12%d"));
}
