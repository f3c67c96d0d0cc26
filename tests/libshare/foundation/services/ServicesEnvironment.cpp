#include <gtest/gtest.h>

#include <memory>

#include "TempDir.h"
#include "foundation/FileUtil.h"
#include "foundation/LogWriter.h"

namespace {

// The log writer of this test program writes into a temporary folder; the program folder itself stays the
// build's bin folder, where the holders find the libraries they load.
class ServicesEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        m_dir = std::make_unique<testsupport::TempDir>();
        SetAppDirForTesting(QString::fromStdString(m_dir->Folder()));
        CLogWriter::GetInstance();
        SetAppDirForTesting({});
    }
    void TearDown() override {
        CLogWriter::ReleaseInstance();
        m_dir.reset();
    }

private:
    std::unique_ptr<testsupport::TempDir> m_dir;
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ServicesEnvironment);

}  // namespace
