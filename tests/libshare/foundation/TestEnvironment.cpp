#include <gtest/gtest.h>

#include "TempDir.h"
#include "foundation/FileUtil.h"
#include "foundation/LogWriter.h"
#include "platform/SecretStore.h"

namespace {

// Every test of this program runs with the program folder in a fresh temporary folder, so nothing is
// written beside the real program, and with the secret store's file fallback in that folder.
class FoundationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        m_dir = std::make_unique<testsupport::TempDir>();
        SetAppDirForTesting(QString::fromStdString(m_dir->Folder() + "app/"));
        platform::SecretStore::UseFileStore(m_dir->Folder() + "secrets/", m_dir->Folder() + "keys/");
    }
    void TearDown() override {
        CLogWriter::ReleaseInstance();
        SetAppDirForTesting({});
        m_dir.reset();
    }

private:
    std::unique_ptr<testsupport::TempDir> m_dir;
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new FoundationEnvironment);

}  // namespace
