// The one replaceable file and folder chooser: what a replacement is asked, the folder's trailing "/", and
// putting back the chooser before.

#include <gtest/gtest.h>

#include <vector>

#include "common/FileChooser.h"

using shell::ChooseKind;
using shell::FileChoiceRequest;

// Swaps the chooser behind the shell's open-file and folder prompts for a lambda, then checks what
// the request carries in and what the caller gets back. Each ScopedFileChooser holds its
// replacement until its scope ends, so nested ones unwind from the inside out.
TEST(FileChooserTest, ReplacementSeesTheRequestAndFoldersEndWithASlash) {
    std::vector<FileChoiceRequest> asked;
    QString answer;
    shell::ScopedFileChooser chooser([&](const FileChoiceRequest& request) {
        asked.push_back(request);
        return answer;
    });

    answer = QStringLiteral("/tmp/logo.png");
    EXPECT_EQ(shell::ChooseOpenFile(nullptr, QStringLiteral("Logo"), QString(), QStringLiteral("file (*.png)|*.png||")),
              QStringLiteral("/tmp/logo.png"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, ChooseKind::OpenFile);
    EXPECT_EQ(asked[0].title, QStringLiteral("Logo"));
    // Of "file (*.png)|*.png||" the request carries the part before the first "|".
    EXPECT_EQ(asked[0].filter, QStringLiteral("file (*.png)"));

    // The slash is added once and not doubled. An empty answer stays empty: with a slash it would
    // name the root folder.
    const struct {
        const char* chosen;
        const char* result;
    } folders[] = {{"/data/capture", "/data/capture/"}, {"/data/capture/", "/data/capture/"}, {"", ""}};
    for (const auto& c : folders) {
        answer = QString::fromUtf8(c.chosen);
        EXPECT_EQ(shell::ChooseFolder(nullptr, QStringLiteral("Folder"), QStringLiteral("/data")),
                  QString::fromUtf8(c.result))
            << c.chosen;
        EXPECT_EQ(asked.back().kind, ChooseKind::Folder);
        EXPECT_EQ(asked.back().start, QStringLiteral("/data"));
    }
}

TEST(FileChooserTest, ScopedChooserPutsBackThePreviousOne) {
    shell::ScopedFileChooser outer([](const FileChoiceRequest&) { return QStringLiteral("/outer"); });
    {
        // The inner chooser hides the outer one until the block closes.
        shell::ScopedFileChooser inner([](const FileChoiceRequest&) { return QStringLiteral("/inner"); });
        EXPECT_EQ(shell::ChooseFolder(nullptr, {}, {}), QStringLiteral("/inner/"));
    }
    EXPECT_EQ(shell::ChooseFolder(nullptr, {}, {}), QStringLiteral("/outer/"));
}
