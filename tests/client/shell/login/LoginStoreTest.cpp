/*
 * Checks how remembered logins are split between the profile and the secret store and how they are
 * read back. Each test empties the login section before it makes a store, and the store then works
 * on what the profile holds. Passwords must come back through a store while no file under HOME
 * contains their bytes, so HOME has to be a throwaway folder.
 */
#include "login/LoginStore.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include "platform/AppProfile.h"
#include "platform/Paths.h"
#include "platform/SecretStore.h"

using shell::CLoginStore;

namespace {

// Every file of the home holds none of the bytes.
void ExpectNoFileHolds(const QByteArray& secret) {
    // The Hidden filter also lets the walk enter dot folders such as .config and .local, where the
    // profile and the secrets lie.
    QDirIterator it(qEnvironmentVariable("HOME"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains(secret)) << file.fileName().toStdString();
    }
}

void ClearLogins() {
    platform::AppProfile::DeleteSection(CLoginStore::kLoginSection);
}

}  // namespace

// A comma separates fields and a percent sign starts an escape, so both are escaped: "a,b" becomes
// "a%2Cb". The middle field stays empty in what EncodeEntry writes.
TEST(LoginStore, EntriesEscapeTheirFieldsAndBadOnesAreSkippedAlone) {
    EXPECT_EQ(CLoginStore::EncodeEntry("a,b", "x%y"), "a%2Cb,,x%25y");
    const auto fields = CLoginStore::DecodeEntry("a%2Cb,,x%25y");
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->user, "a,b");
    EXPECT_EQ(fields->server, "x%y");
    // Refused in turn: two fields, four fields, no user, no server, nothing at all.
    for (const char* bad : {"a,b", "a,,b,c", ",,server", "user,,", ""})
        EXPECT_FALSE(CLoginStore::DecodeEntry(bad)) << bad;

    ClearLogins();
    // A raw entry with a comma too many sits between two good ones: only it is passed over.
    platform::AppProfile::WriteString(CLoginStore::kLoginSection, "#1", "first,,s1");
    platform::AppProfile::WriteString(CLoginStore::kLoginSection, "#2", "bad,one,,s2");
    platform::AppProfile::WriteString(CLoginStore::kLoginSection, "#3", "third,,s3");
    CLoginStore store;
    EXPECT_TRUE(store.Find("first"));
    EXPECT_FALSE(store.Find("bad"));
    ASSERT_TRUE(store.Find("third"));
    EXPECT_EQ(store.Find("third")->server, "s3");
    EXPECT_FALSE(store.Find("Third")) << "users match exactly";
}

TEST(LoginStore, PasswordsLiveOnlyInTheSecretStore) {
    ClearLogins();
    const QString password = QStringLiteral("pw-7Qz!x,9");
    {
        // This store ends with the block, so the next one has to find the logins in storage.
        CLoginStore store;
        ASSERT_TRUE(store.Remember("ann", "10.0.0.1", password, true));
        ASSERT_TRUE(store.Remember("bob,jr", "10.0.0.2", "other", true));
    }
    CLoginStore store;
    ASSERT_TRUE(store.Find("ann"));
    EXPECT_EQ(store.Find("ann")->password, password);
    EXPECT_EQ(store.Find("bob,jr")->password, QStringLiteral("other"));
    ExpectNoFileHolds(password.toUtf8());

    // Remember off: the entry and the password go.
    ASSERT_TRUE(store.Remember("ann", "10.0.0.1", password, false));
    EXPECT_FALSE(store.Find("ann"));
    // The secret is named by user and server together.
    EXPECT_FALSE(platform::SecretStore::Get(CLoginStore::SecretName("ann", "10.0.0.1")));
    EXPECT_TRUE(store.Find("bob,jr"));
}

TEST(LoginStore, AnEarlierProgramsClearPasswordMovesIntoTheSecretStore) {
    ClearLogins();
    platform::AppProfile::WriteString(CLoginStore::kLoginSection, "#1", "carl,old-secret-51,192.168.0.9");
    platform::AppProfile::WriteString(CLoginStore::kLoginSection, "#2", "dora,,10.1.1.1");
    CLoginStore store;
    ASSERT_TRUE(store.Find("carl"));
    EXPECT_EQ(store.Find("carl")->password, QStringLiteral("old-secret-51"));
    // The middle field, where the clear password stood, is now empty in the listed entry.
    EXPECT_EQ(store.List().Entries(), QStringList({"carl,,192.168.0.9", "dora,,10.1.1.1"}));
    ExpectNoFileHolds("old-secret-51");
}
