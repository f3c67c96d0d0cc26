// The spreadsheet export: what reaches the file (read back with unzip and an XML reader), which columns,
// texts that need care, the chooser's default name, and the roads that end early (no rows, cancel, a file
// that cannot be replaced or written).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QStandardItemModel>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "TempDir.h"
#include "XlsxReadBack.h"
#include "services/ExcelExport.h"
#include "common/FileChooser.h"
#include "controls/ControlsEnv.h"

namespace {

// Texts by id as "T<id>", the message tips and the chooser's requests recorded.
class ExcelExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        controls::SetLangSource([](int id) { return QStringLiteral("T%1").arg(id); });
        controls::SetMsgTipHook([this](int type, const QString& text) {
            tips.push_back({type, text});
            return 1;
        });
    }
    void TearDown() override {
        controls::SetLangSource(nullptr);
        controls::SetMsgTipHook(nullptr);
    }

    // Five columns, the last two the list's key and status word.
    static void Fill(QStandardItemModel& model, const std::vector<QStringList>& rows) {
        model.setColumnCount(5);
        model.setHorizontalHeaderLabels({"No.", "Time", "Address", "Relation", "Status"});
        for (const QStringList& cells : rows) {
            QList<QStandardItem*> items;
            for (const QString& text : cells) items << new QStandardItem(text);
            model.appendRow(items);
        }
    }

    QString Export(const QAbstractItemModel& model, const QString& answer, const QString& defaultName = {}) {
        shell::ScopedFileChooser chooser([&](const shell::FileChoiceRequest& request) {
            asked.push_back(request);
            return answer;
        });
        CExcelExport exporter;
        exporter.m_strDefaultName = defaultName;
        exporter.ExportModelToExcel(model, QStringLiteral("Track"), nullptr);
        return answer;
    }

    testsupport::TempDir dir;
    std::vector<std::pair<int, QString>> tips;
    std::vector<shell::FileChoiceRequest> asked;
};

TEST_F(ExcelExportTest, WritesHeadingsAndEveryRowAsTextWithoutTheLastTwoColumns) {
    QStandardItemModel model;
    Fill(model, {{"1", "2026-12-13 08:00:00", "O'Brien Street 7", "0", "Normal"},
                 {"2", "", "北京市 朝阳路 12", "1", "Warning"},
                 {"3", "007", "a \"quoted\" <b>&amp;</b>", "2", "Normal"}});
    // Folders that do not exist yet are made.
    const QString path = QString::fromStdString((dir / "new/deeper/out.xlsx").string());
    Export(model, path, QStringLiteral("Bus 12_20261213"));

    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, shell::ChooseKind::SaveFile);
    EXPECT_EQ(asked[0].title, QStringLiteral("T35051"));
    EXPECT_EQ(asked[0].start, QStringLiteral("Bus 12_20261213.xlsx"));
    EXPECT_EQ(asked[0].filter, QStringLiteral("T35055 (*.xlsx)"));
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].second, QStringLiteral("T35053") + path + u'!');

    const testsupport::XlsxSheet sheet = testsupport::ReadXlsxFirstSheet(path);
    ASSERT_TRUE(sheet.bRead);
    EXPECT_EQ(sheet.sheetName, QStringLiteral("Track"));
    const std::vector<QStringList> expected{{"No.", "Time", "Address"},
                                            {"1", "2026-12-13 08:00:00", "O'Brien Street 7"},
                                            {"2", "", "北京市 朝阳路 12"},
                                            {"3", "007", "a \"quoted\" <b>&amp;</b>"}};
    EXPECT_EQ(sheet.rows, expected);
    // A spreadsheet library of its own reads the same texts.
    const testsupport::XlsxSheet other = testsupport::ReadXlsxWithOpenpyxl(path);
    ASSERT_TRUE(other.bRead);
    EXPECT_EQ(other.rows, expected);
}

TEST_F(ExcelExportTest, EndsQuietlyWithoutRowsOrWhenCancelled) {
    QStandardItemModel empty;
    Fill(empty, {});
    Export(empty, QString::fromStdString((dir / "a.xlsx").string()));
    EXPECT_TRUE(asked.empty());  // no dialog at all

    QStandardItemModel one;
    Fill(one, {{"1", "x", "y", "0", "Normal"}});
    Export(one, QString());
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(tips.empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString((dir / "a.xlsx").string())));
}

// The dialog adds the suffix (and so asks before "old.xlsx" is replaced); the export writes what it answers and
// never replaces a file the operator was not asked about.
TEST_F(ExcelExportTest, TheDialogAddsTheSuffixAndOnlyTheChosenFileIsReplaced) {
    testsupport::WriteFile(dir / "old.xlsx", "not a workbook");
    QStandardItemModel model;
    Fill(model, {{"1", "x", "y", "0", "Normal"}});
    Export(model, QString::fromStdString((dir / "old").string()));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].defaultSuffix, QStringLiteral("xlsx"));
    EXPECT_EQ(testsupport::ReadFile(dir / "old.xlsx"), "not a workbook");

    Export(model, QString::fromStdString((dir / "old.xlsx").string()));  // confirmed in the dialog
    EXPECT_EQ(tips.size(), 2u);
    const testsupport::XlsxSheet sheet =
        testsupport::ReadXlsxFirstSheet(QString::fromStdString((dir / "old.xlsx").string()));
    ASSERT_TRUE(sheet.bRead);
    EXPECT_EQ(sheet.rows.size(), 2u);
}

// The program's own save dialog, as the operator meets it: "old" typed where "old.xlsx" exists asks before that
// file is replaced; No keeps it (the dialog stays, Cancel ends the export quietly), Yes exports into it.
TEST_F(ExcelExportTest, TheSaveDialogAsksBeforeTheFileItsSuffixNamesIsReplaced) {
    testsupport::WriteFile(dir / "old.xlsx", "not a workbook");
    QStandardItemModel model;
    Fill(model, {{"1", "x", "y", "0", "Normal"}});
    const QString folder = QString::fromStdString(dir.Path().string());
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "yes" : "no");
        bool ownDialog = false;
        bool typed = false;
        QString asked;
        QTimer operatorHand;
        QObject::connect(&operatorHand, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                asked = box->text();
                box->button(answer)->click();
            } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                if (typed) {
                    dialog->reject();
                    return;
                }
                ownDialog = dialog->testOption(QFileDialog::DontUseNativeDialog);
                dialog->setDirectory(folder);
                dialog->selectFile(QStringLiteral("old"));
                typed = true;
                // The dialog's Save button, once this tick is over: the replace question runs a loop of its own.
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            }
        });
        operatorHand.start(10);
        tips.clear();
        CExcelExport().ExportModelToExcel(model, QStringLiteral("Track"), nullptr);
        EXPECT_TRUE(ownDialog);
        EXPECT_TRUE(asked.contains(QStringLiteral("old.xlsx"))) << asked.toStdString();
        if (answer == QMessageBox::No) {
            EXPECT_TRUE(tips.empty());
            EXPECT_EQ(testsupport::ReadFile(dir / "old.xlsx"), "not a workbook");
        } else {
            EXPECT_EQ(tips.size(), 1u);
            EXPECT_TRUE(testsupport::ReadXlsxFirstSheet(QString::fromStdString((dir / "old.xlsx").string())).bRead);
        }
    }
}

TEST_F(ExcelExportTest, AWorkbookThatCannotBeWrittenIsReportedAndLeavesNoFile) {
    QStandardItemModel model;
    Fill(model, {{"1", "x", "y", "0", "Normal"}});

    // A parent that is a file: the workbook cannot be written, and nothing is left behind.
    testsupport::WriteFile(dir / "plain", "x");
    const QString unwritable = QString::fromStdString((dir / "plain/out.xlsx").string());
    Export(model, unwritable);
    ASSERT_EQ(tips.size(), 1u);
    // The writer's reason alone, no completion message.
    EXPECT_FALSE(tips[0].second.isEmpty());
    EXPECT_FALSE(tips[0].second.startsWith(QStringLiteral("T35053")));
    EXPECT_FALSE(QFile::exists(unwritable));
}

TEST_F(ExcelExportTest, AFileThatCannotBeReplacedStaysAndIsReported) {
    if (geteuid() == 0) GTEST_SKIP() << "root deletes files in read-only folders";
    QStandardItemModel model;
    Fill(model, {{"1", "x", "y", "0", "Normal"}});
    std::filesystem::create_directory(dir / "locked");
    testsupport::WriteFile(dir / "locked/kept.xlsx", "kept");
    chmod((dir / "locked").c_str(), 0500);
    Export(model, QString::fromStdString((dir / "locked/kept.xlsx").string()));
    chmod((dir / "locked").c_str(), 0700);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].second, QStringLiteral("T35054"));
    EXPECT_EQ(testsupport::ReadFile(dir / "locked/kept.xlsx"), "kept");
}

TEST(ExcelExportNameTest, DefaultNameIsThePresetOrTheLocalTime) {
    CExcelExport exporter;
    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));
    EXPECT_EQ(exporter.DefaultFileName(now), QStringLiteral("20260304050607.xlsx"));
    exporter.m_strDefaultName = QStringLiteral("Bus 1_2026-03-04 00-00-00_2026-03-04 23-59-59");
    EXPECT_EQ(exporter.DefaultFileName(now), QStringLiteral("Bus 1_2026-03-04 00-00-00_2026-03-04 23-59-59.xlsx"));
}

TEST(ExcelExportSheetTest, SheetNamesTheFormatRefusesAreMadeAcceptable) {
    testsupport::TempDir dir;
    const struct {
        const char* table;
        const char* sheet;
    } cases[] = {
        {"Track", "Track"},
        {"a/b[c]:d*e?f\\g", "a_b_c__d_e_f_g"},
        {"'quoted'", "quoted"},
        {"", "Sheet1"},
        {"0123456789012345678901234567890123456789", "0123456789012345678901234567890"},
    };
    for (const auto& c : cases) {
        const QString path = QString::fromStdString((dir / "s.xlsx").string());
        QString error;
        ASSERT_TRUE(WriteExportWorkbook(path, QString::fromUtf8(c.table), {{"h"}, {{"v"}}}, &error))
            << c.table << ": " << error.toStdString();
        EXPECT_EQ(testsupport::ReadXlsxFirstSheet(path).sheetName, QString::fromUtf8(c.sheet)) << c.table;
    }
}

}  // namespace
