// The upgrade message sent to devices: its exact text, the version in file names, escaping, and the account
// from the settings and the secret store.

#include <gtest/gtest.h>

#include <QFile>

#include "ShellTestSupport.h"
#include "TempDir.h"
#include "command/transfer/DevUpgradeMessage.h"
#include "platform/SecretStore.h"

namespace {

using namespace devupgrade;

TEST(DevUpgradeMessageTest, MessageNamesTheFileItsVersionUrlAndAccount) {
    const FileServer server{"10.1.1.1", 8080, "ruvek", "ruvek"};
    EXPECT_EQ(BuildMessage(server, "X_V2.1.0_0405.bin"),
              "<Message><FileName>X_V2.1.0_0405.bin</FileName><SoftVersion>V2.1.0</SoftVersion>"
              "<Url>http://10.1.1.1:8080/devfile/X_V2.1.0_0405.bin</Url><Ip>10.1.1.1</Ip><Port>8080</Port>"
              "<UserName>ruvek</UserName><Pwd>ruvek</Pwd></Message>");
    // Texts that would break the message or the address are escaped there, not elsewhere.
    const FileServer odd{"10.1.1.1", 80, "a&b", "<x>'\""};
    EXPECT_EQ(BuildMessage(odd, "new <fw>&1.bin"),
              "<Message><FileName>new &lt;fw&gt;&amp;1.bin</FileName><SoftVersion></SoftVersion>"
              "<Url>http://10.1.1.1:80/devfile/new%20%3Cfw%3E%261.bin</Url><Ip>10.1.1.1</Ip><Port>80</Port>"
              "<UserName>a&amp;b</UserName><Pwd>&lt;x&gt;&apos;&quot;</Pwd></Message>");
}

TEST(DevUpgradeMessageTest, FileNamesAndVersions) {
    const std::pair<const char*, const char*> versions[] = {
        {"A_V1.2_B.bin", "V1.2"}, {"X_V2.1.0_0405.bin", "V2.1.0"}, {"plain.bin", ""}, {"A_V1.2.bin", ""}, {"_V_", "V"}};
    for (const auto& [name, version] : versions) EXPECT_EQ(VersionOf(name), version) << name;
    EXPECT_EQ(FileNameOf("/up/X_V2.bin"), "X_V2.bin");
    EXPECT_EQ(FileNameOf("C:\\up\\X_V2.bin"), "X_V2.bin");
    EXPECT_EQ(FileNameOf("X_V2.bin"), "");
}

// The account defaults to "ruvek"; a stored password lives in the secret store, never in the settings file.
TEST(DevUpgradeMessageTest, AccountFromSettingsAndSecretStore) {
    shelltest::PrepareEnvironment();
    shelltest::ScopedConfig config;
    testsupport::TempDir secrets;
    platform::SecretStore::UseFileStore(secrets.Folder(), secrets.Folder());
    SetAccount("", "");
    EXPECT_EQ(AccountUser(), "ruvek");
    EXPECT_EQ(AccountPassword(), "ruvek");
    ASSERT_TRUE(SetAccount("fleetops", "S3cr3t!"));
    EXPECT_EQ(AccountUser(), "fleetops");
    EXPECT_EQ(AccountPassword(), "S3cr3t!");
    QFile file(config.Folder() + "/config.ini");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray settings = file.readAll();
    EXPECT_TRUE(settings.contains("fleetops"));
    EXPECT_FALSE(settings.contains("S3cr3t"));
    SetAccount("", "");
    platform::SecretStore::UseFileStore("", "");
}

}  // namespace
