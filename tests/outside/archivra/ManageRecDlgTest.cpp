/*
 * Checks how recordings on disk are listed, shown in the dialog's tree and deleted. Before a test
 * runs, the fixture writes a small tree of device, day and recording files into a temporary
 * folder, and the test then reads that tree through the listing function, the dialog or the
 * library's own entry point. Listing and dialog are compared on the same files, so the tree rows
 * must agree with the listing. The framix library is started once for the suite, ahead of the
 * first tree, and one test uses it to build a file name.
 */
#include "ManageRecDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <filesystem>

#include "RecordingList.h"
#include "TempDir.h"
#include "archivra/archivra.h"
#include "framix/framix.h"
#include "platform/CodePage.h"

using testsupport::TempDir;

namespace {

class ManageRec : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_NE(FRAMIX_Initialize(0), nullptr); }

    void SetUp() override {
        // The trailing slash matters: relative paths are simply appended to the root here, and the
        // paths expected from the dialog are built the same way.
        m_root = m_dir.Path().string() + "/user_server/";
        // Two devices; names as the recorder makes them, and a stray file that is no recording.
        Touch("10051/2026-12-12/XXXXXXXX-261212-080000-081500-20010200.kvid", 1000);
        Touch("10051/2026-12-13/XXXXXXXX-261213-090000-091000-20020100.kvid", 2000);
        // Begins before the 09:00 file although it is written after it, and has a size of its own,
        // so the listing test can tell which of the two comes first.
        Touch("10051/2026-12-13/XXXXXXXX-261213-070000-071000-20010100.kvid", 3000);
        Touch("10051/2026-12-13/notes.txt", 10);
        Touch("20077/2026-12-13/XXXXXXXX-261213-100000-100500-20010300.kvid", 500);
        std::filesystem::create_directories(m_root + "30000/2026-12-13");  // empty: not shown
    }

    // Makes the parent folders first. Folders that exist already are no error, so several files
    // can share one day. The file gets exactly size bytes, which the listing must report back.
    void Touch(const std::string& relative, size_t size) {
        const std::filesystem::path path = m_root + relative;
        std::filesystem::create_directories(path.parent_path());
        testsupport::WriteFile(path, std::string(size, 'r'));
    }

    TempDir m_dir;
    std::string m_root;
};

}  // namespace

TEST_F(ManageRec, RecordingsAreListedByDeviceAndDayWithTimesChannelAndSize) {
    const auto devices = archivra::ListRecordings(nullptr, m_root);
    // Three device folders exist, but 30000 holds no recording and so does not count.
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].name, "10051");
    ASSERT_EQ(devices[0].days.size(), 2u);
    EXPECT_EQ(devices[0].days[0].name, "2026-12-13");  // newest day first
    const auto& files = devices[0].days[0].files;
    ASSERT_EQ(files.size(), 2u);         // the stray file is left out
    EXPECT_EQ(files[0].begin.wHour, 7);  // by begin time
    EXPECT_EQ(files[0].end.wMinute, 10);
    EXPECT_EQ(files[0].nSizeBytes, 3000u);
    // Channels count from 0 and come from the file name: the tail 20020100 gives channel 0 here,
    // and 20010300 on the second device gives channel 2.
    EXPECT_EQ(files[1].channel, 0);
    EXPECT_EQ(files[1].recordType, 1);
    EXPECT_EQ(devices[1].days[0].files[0].channel, 2);

    // The third argument picks the Chinese texts, on which the header check at the end depends.
    CManageRecDlg dialog(m_root, nullptr, true, nullptr);
    QTreeWidget* tree = dialog.Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 2);
    // The levels are device, day and file, so this is the earliest recording of the newest day,
    // with its begin time in column 1.
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->child(0)->text(1), QStringLiteral("07:00:00"));
    EXPECT_EQ(tree->headerItem()->text(3), QString::fromUtf16(u"通道"));
}

TEST_F(ManageRec, DeleteRemovesTheSelectionButNothingOutsideTheRoot) {
    CManageRecDlg dialog(m_root, nullptr, false, nullptr);
    QTreeWidget* tree = dialog.Tree();
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));  // 10051, 2026-12-13
    EXPECT_EQ(dialog.SelectedPath(), m_root + "10051/2026-12-13/");
    ASSERT_TRUE(dialog.DeleteSelected());
    EXPECT_TRUE(dialog.Deleted());
    // The whole day folder goes, and with it notes.txt, which was never listed as a recording.
    EXPECT_FALSE(std::filesystem::exists(m_root + "10051/2026-12-13"));
    EXPECT_TRUE(std::filesystem::exists(m_root + "10051/2026-12-12"));
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 1);

    EXPECT_FALSE(archivra::DeleteRecordings(m_root, m_dir.Path().string()));
    // This path starts with the root's text and yet leads out of it, so comparing prefixes alone
    // would let it through.
    EXPECT_FALSE(archivra::DeleteRecordings(m_root, m_root + "../"));
    EXPECT_FALSE(archivra::DeleteRecordings(m_root, m_root));
    EXPECT_TRUE(std::filesystem::exists(m_root));
}

TEST_F(ManageRec, EveryNameShowsWholeWithoutScrolling) {
    // The longest name there is (a two-digit channel), in a day that shows collapsed.
    SYSTEMTIME at{};
    at.wYear = 2026;
    at.wMonth = 12;
    at.wDay = 12;
    at.wHour = 10;
    char name[45] = {};
    ASSERT_EQ(FRAMIX_MakeRecName(nullptr, &at, &at, 11, 0, name), 0);
    Touch("10051/2026-12-12/" + std::string(name), 100);
    for (const bool chinese : {false, true}) {
        CManageRecDlg dialog(m_root, nullptr, chinese, nullptr);
        dialog.show();
        QTreeWidget* tree = dialog.Tree();
        tree->expandAll();
        QApplication::processEvents();
        const QFontMetrics metrics(tree->font());
        // Item views keep the focus frame margin plus one pixel free on both sides of a cell's
        // text, so the text's width alone would be too small a bound.
        const int margins = 2 * (tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1);
        int names = 0;
        for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
            // visualRect() takes a model index, and making the item current is the way to get one
            // for it.
            tree->setCurrentItem(*it);
            const QRect cell = tree->visualRect(tree->currentIndex());
            const QString text = (*it)->text(0);
            EXPECT_GE(cell.width(), metrics.horizontalAdvance(text) + margins) << text.toStdString();
            EXPECT_LE(cell.right(), tree->viewport()->width()) << text.toStdString();
            names += text == QString::fromLatin1(name) ? 1 : 0;
        }
        // Without this count the loop could pass without having measured the long name at all.
        EXPECT_EQ(names, 1) << chinese;
    }
}

TEST_F(ManageRec, TheLibraryFindsTheProgramsWindow) {
    ASSERT_EQ(ARCHIVRA_Initialize(nullptr, platform::Utf8ToUtf16(m_root).c_str(), 0, 0, 0), 0);
    // The window runs modally: close it as soon as it shows.
    QTimer::singleShot(0, [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<CManageRecDlg*>(widget)) dialog->accept();
    });
    // Starts at a value that is neither yes nor no, so the 0 expected below proves that the call
    // wrote it.
    int deleted = 7;
    EXPECT_EQ(ARCHIVRA_ManageRec(nullptr, &deleted), 0);
    EXPECT_EQ(deleted, 0);
    ARCHIVRA_UnInitialize();
}
