// The spreadsheet export: what reaches the file (read back with unzip and an XML reader), which columns,
// texts that need care, the chooser's default name, and the roads that end early (no rows, cancel, a file
// that cannot be replaced or written, a full disk) with the program's words for each; the export under way while
// the event loop turns (the busy indicator, one export of a list at a time and of a path, the file held out of
// sight until it is whole, a list that changes meanwhile), and its owner closed or the program quitting before the
// workbook is whole or while it is packed; a limit on a file's size that leaves room for the rows but not for a
// second file as large; a name as long as the folder takes, and one longer; the file of an export killed where the
// file system has no unnamed files, removed by the next export, and nothing else; exports to file systems that
// answer as SMB, NFS and vfat do (a preloaded shim, in a process of its own), and to a small tmpfs of its own that
// runs out of room while the workbook is packed.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardItemModel>
#include <QThreadPool>
#include <QTimer>

#include <sys/fsuid.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "ExportTestRows.h"
#include "PrivateTmpfs.h"
#include "ScopedFileSizeLimit.h"
#include "TempDir.h"
#include "WaitUntil.h"
#include "XlsxReadBack.h"
#include "common/DlgLoading.h"
#include "common/FileChooser.h"
#include "controls/ControlsEnv.h"
#include "services/ExcelExport.h"
#include "services/ExportRun.h"
#include "services/ExportTarget.h"
#include "services/ExportWorkbook.h"

namespace {

// A list whose row `row` does something once its first cell was read: in the next turn of the event loop, as
// the program's own changes come between two slices of reading.
class ActingModel : public QStandardItemModel {
public:
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
        if (index.row() == row && index.column() == 0 && role == Qt::DisplayRole && act)
            QTimer::singleShot(0, std::exchange(act, {}));
        return QStandardItemModel::data(index, role);
    }
    int row = -1;
    mutable std::function<void()> act;
};

// The files the process holds open inside the folder (temporary files removed from their folder included).
QStringList OpenFilesIn(const QString& folder) {
    QStringList open;
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System)) {
        const QString target = fd.symLinkTarget();
        if (target.startsWith(folder + u'/')) open << target;
    }
    return open;
}

// While it lives, exports take the road of a file system without unnamed files (a vfat stick, a network share).
class ScopedNoUnnamedFiles {
public:
    explicit ScopedNoUnnamedFiles(bool active = true) : m_bActive(active) {
        if (m_bActive) CExportTarget::SetUnnamedFilesForTests(false);
    }
    ~ScopedNoUnnamedFiles() {
        if (m_bActive) CExportTarget::SetUnnamedFilesForTests(true);
    }
    ScopedNoUnnamedFiles(const ScopedNoUnnamedFiles&) = delete;
    ScopedNoUnnamedFiles& operator=(const ScopedNoUnnamedFiles&) = delete;

private:
    bool m_bActive;
};

// The size of a workbook's first sheet, unpacked.
qint64 SheetBytes(const QString& path) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml")});
    if (!unzip.waitForFinished(20000) || unzip.exitStatus() != QProcess::NormalExit || unzip.exitCode() != 0) return -1;
    return unzip.readAllStandardOutput().size();
}

// While it lives, this thread reaches files as an ordinary user where the tests run as root, who writes into
// read-only folders (the folders on the way must let others through).
class ScopedOrdinaryUser {
public:
    ScopedOrdinaryUser() : m_bRoot(geteuid() == 0) {
        if (m_bRoot) setfsuid(kNobody);
    }
    ~ScopedOrdinaryUser() {
        if (m_bRoot) setfsuid(0);
    }
    ScopedOrdinaryUser(const ScopedOrdinaryUser&) = delete;
    ScopedOrdinaryUser& operator=(const ScopedOrdinaryUser&) = delete;

private:
    static constexpr uid_t kNobody = 65534;
    bool m_bRoot;
};

// The names in a folder, hidden ones included, by name.
QStringList NamesIn(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// Texts by id as "T<id>", the message tips and the chooser's requests recorded; the user's cache folder in a
// folder of the test's own.
class ExcelExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        controls::SetLangSource([](int id) { return QStringLiteral("T%1").arg(id); });
        controls::SetMsgTipHook([this](int type, const QString& text) {
            tips.push_back({type, text});
            return 1;
        });
        m_savedCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome));
    }
    void TearDown() override {
        testsupport::WaitForExports();
        controls::SetLangSource(nullptr);
        controls::SetMsgTipHook(nullptr);
        if (m_savedCache.isNull()) {
            qunsetenv("XDG_CACHE_HOME");
        } else {
            qputenv("XDG_CACHE_HOME", m_savedCache);
        }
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

    // Starts the export of the model, held by owner, answering the chooser with answer.
    void Start(const QAbstractItemModel& model, const QString& answer, QWidget* owner,
               const QString& defaultName = {}) {
        shell::ScopedFileChooser chooser([&](const shell::FileChoiceRequest& request) {
            asked.push_back(request);
            return answer;
        });
        CExcelExport exporter;
        exporter.m_strDefaultName = defaultName;
        exporter.ExportModelToExcel(model, QStringLiteral("Track"), owner);
    }
    // The whole export, to its end.
    QString Export(const QAbstractItemModel& model, const QString& answer, const QString& defaultName = {}) {
        Start(model, answer, nullptr, defaultName);
        EXPECT_TRUE(testsupport::WaitForExports());
        return answer;
    }
    QString RowsFolder() const { return QString::fromStdString(cacheHome.toStdString() + "/orvane"); }
    // The tip of a failure: the text and the path it concerns.
    static QString FailureTip(int text, const QString& where) { return QStringLiteral("T%1\n").arg(text) + where; }

    testsupport::TempDir dir;
    const QString cacheHome = QString::fromStdString((dir / "cache").string());
    std::vector<std::pair<int, QString>> tips;
    std::vector<shell::FileChoiceRequest> asked;

private:
    QByteArray m_savedCache;
};

// The first cells of a sheet's rows after the headings.
QStringList FirstCells(const testsupport::XlsxSheet& sheet) {
    QStringList cells;
    for (size_t r = 1; r < sheet.rows.size(); ++r) cells << sheet.rows[r].value(0);
    return cells;
}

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
                // Typed into the name field: selectFile leaves alone a field that has the focus, as a shown
                // dialog's has once it is up.
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(name, nullptr);
                name->setText(QStringLiteral("old"));
                typed = true;
                // The dialog's Save button, once this tick is over: the replace question runs a loop of its own.
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            }
        });
        operatorHand.start(10);
        tips.clear();
        CExcelExport().ExportModelToExcel(model, QStringLiteral("Track"), nullptr);
        ASSERT_TRUE(testsupport::WaitForExports());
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

// A folder that cannot be written (a parent that is a file, a folder read-only for the operator) is told with the
// path at once, and nothing is left behind.
TEST_F(ExcelExportTest, AWorkbookThatCannotBeWrittenIsReportedAndLeavesNoFile) {
    chmod(dir.Path().c_str(), 0755);  // an ordinary user passes through
    testsupport::WriteFile(dir / "plain", "x");
    std::filesystem::create_directory(dir / "locked");
    chmod((dir / "locked").c_str(), 0555);
    for (const char* target : {"plain/out.xlsx", "locked/out.xlsx"}) {
        SCOPED_TRACE(target);
        QStandardItemModel model;
        Fill(model, {{"1", "x", "y", "0", "Normal"}});
        const QString unwritable = QString::fromStdString((dir / target).string());
        tips.clear();
        {
            const ScopedOrdinaryUser user;
            Start(model, unwritable, nullptr);
        }
        // Before the first row is read, in a turn of the event loop still to come.
        ASSERT_EQ(tips.size(), 1u);
        EXPECT_EQ(tips[0].second, FailureTip(35057, unwritable));
        EXPECT_TRUE(testsupport::WaitForExports());
        EXPECT_EQ(tips.size(), 1u);
        EXPECT_FALSE(QFileInfo(unwritable).exists());
    }
    chmod((dir / "locked").c_str(), 0700);
}

TEST_F(ExcelExportTest, AFileThatCannotBeReplacedStaysAndIsReported) {
    QStandardItemModel model;
    Fill(model, {{"1", "x", "y", "0", "Normal"}});
    chmod(dir.Path().c_str(), 0755);  // an ordinary user passes through
    std::filesystem::create_directory(dir / "locked");
    testsupport::WriteFile(dir / "locked/kept.xlsx", "kept");
    chmod((dir / "locked").c_str(), 0555);
    const QString kept = QString::fromStdString((dir / "locked/kept.xlsx").string());
    {
        const ScopedOrdinaryUser user;
        Start(model, kept, nullptr);
    }
    EXPECT_TRUE(testsupport::WaitForExports());
    chmod((dir / "locked").c_str(), 0700);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].second, FailureTip(35054, kept));
    EXPECT_EQ(testsupport::ReadFile(dir / "locked/kept.xlsx"), "kept");
}

// A disk that fills up, the target's or the cache folder's where the rows wait, is told with the path of the one
// that is full; the file at the path stays as it was, and the cache folder keeps nothing.
TEST_F(ExcelExportTest, AFullDiskIsToldAndTheFileAtThePathStays) {
    const struct {
        const char* name;
        int rows;
        rlim_t fileBytes;  // the most a file may hold
        bool bCacheFull;   // else the target's disk
    } cases[] = {
        {"the target's disk", 1, 3000, false},  // the rows fit, the packed workbook does not
        {"the cache folder", 3000, 64 * 1024, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::WriteFile(dir / "old.xlsx", "not a workbook");
        const QString path = QString::fromStdString((dir / "old.xlsx").string());
        QStandardItemModel model;
        FillRows(model, c.rows);
        tips.clear();
        {
            const testsupport::ScopedFileSizeLimit limit(c.fileBytes);
            Start(model, path, nullptr);
            EXPECT_TRUE(testsupport::WaitForExports());
        }
        ASSERT_EQ(tips.size(), 1u);
        EXPECT_EQ(tips[0].second, FailureTip(35058, c.bCacheFull ? RowsFolder() : path));
        EXPECT_EQ(testsupport::ReadFile(dir / "old.xlsx"), "not a workbook");
        EXPECT_EQ(NamesIn(QString::fromStdString(dir.Path().string())), QStringList({"cache", "old.xlsx"}));
        EXPECT_TRUE(QDir(RowsFolder()).isEmpty());
    }
}

// The rows "r<first>" up to "r<end - 1>".
QStringList Rows(int first, int end) {
    QStringList rows;
    for (int r = first; r < end; ++r) rows << QStringLiteral("r%1").arg(r);
    return rows;
}

// Export returns at once: the rows are read in turns of the event loop and written on a worker, with the busy
// indicator over the list; a second Export of the list meanwhile asks nothing; the workbook is whole when the
// tip says so, and its rows waited in the cache folder, which keeps nothing of them.
TEST_F(ExcelExportTest, TheWorkbookIsWrittenWhileTheProgramGoesOn) {
    QStandardItemModel model;
    FillRows(model, 3000);
    QWidget owner;
    const QString path = QString::fromStdString((dir / "long.xlsx").string());
    Start(model, path, &owner);
    Start(model, path, &owner);
    EXPECT_TRUE(tips.empty());
    const QPointer<CDlgLoading> indicator = owner.findChild<CDlgLoading*>();
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->isVisibleTo(&owner));

    ASSERT_TRUE(testsupport::WaitForExports());
    EXPECT_EQ(asked.size(), 1u);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].second, QStringLiteral("T35053") + path + u'!');
    EXPECT_TRUE(indicator == nullptr || !indicator->isVisibleTo(&owner));
    EXPECT_EQ(CExportRun::RunningFor(&owner), nullptr);
    const testsupport::XlsxSheet sheet = testsupport::ReadXlsxFirstSheet(path);
    ASSERT_TRUE(sheet.bRead);
    EXPECT_EQ(sheet.rows.front(), QStringList({"No.", "Time", "Address"}));
    EXPECT_EQ(FirstCells(sheet), Rows(0, 3000));
    EXPECT_TRUE(QFileInfo(RowsFolder()).isDir());
    EXPECT_TRUE(QDir(RowsFolder()).isEmpty());
    EXPECT_TRUE(OpenFilesIn(RowsFolder()).isEmpty());
}

// Mid-way (100 rows read of 5,000), the list's window closes or the program quits: the writer stops, no file
// is at the path, no rows are left in the cache folder or held open, and nothing is told.
TEST_F(ExcelExportTest, ClosingTheOwnerOrQuittingBeforeTheWorkbookIsWholeLeavesNoFileAndTellsNothing) {
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "the program quits" : "the owner closes");
        ActingModel model;
        FillRows(model, 5000);
        auto owner = std::make_unique<QWidget>();
        const QString path = QString::fromStdString((dir / "cut.xlsx").string());
        model.row = 100;
        if (quit) {
            model.act = [] { QCoreApplication::quit(); };
        } else {
            model.act = [&owner] { owner.reset(); };
        }
        tips.clear();
        Start(model, path, owner.get());
        if (quit) QCoreApplication::exec();
        ASSERT_TRUE(testsupport::WaitForExports());
        EXPECT_EQ(owner == nullptr, !quit);
        EXPECT_TRUE(tips.empty());
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_TRUE(QDir(RowsFolder()).isEmpty());
        EXPECT_TRUE(OpenFilesIn(RowsFolder()).isEmpty()) << OpenFilesIn(RowsFolder()).join(u' ').toStdString();
    }
}

// A live list changes between two slices of reading (after its row 100 was read). The workbook holds the list as
// it stood at the click, each row once: rows added before the reading or after the click's last row are passed
// over, rows removed after they were read stay in it. What the reading cannot follow (rows inserted among or
// removed from the rows still to read, a sort, a reset) ends the export: the operator is told that the list
// changed, and the file at the path stays as it was.
TEST_F(ExcelExportTest, AListThatChangesWhileItIsReadHasEachOfItsRowsOnceOrIsToldAsChanged) {
    const QStringList whole = Rows(0, 5000);
    const QStringList changed;  // the export ends without a workbook
    const struct {
        const char* name;
        std::function<void(QStandardItemModel&)> change;
        QStringList expected;
    } cases[] = {
        {"the newest on top", [](QStandardItemModel& m) { m.insertRow(0, new QStandardItem("new")); }, whole},
        {"a row inserted among the rows read", [](QStandardItemModel& m) { m.insertRow(50, new QStandardItem("new")); },
         whole},
        {"a row appended", [](QStandardItemModel& m) { m.appendRow(new QStandardItem("r5000")); }, whole},
        {"the first row gone", [](QStandardItemModel& m) { m.removeRow(0); }, whole},
        {"a row inserted among the rows not read yet",
         [](QStandardItemModel& m) { m.insertRow(3000, new QStandardItem("new")); }, changed},
        {"the rows not read yet cut", [](QStandardItemModel& m) { m.removeRows(3000, 2000); }, changed},
        {"the rows up to beyond the reading gone", [](QStandardItemModel& m) { m.removeRows(0, 1000); }, changed},
        {"sorted", [](QStandardItemModel& m) { m.sort(0, Qt::DescendingOrder); }, changed},
        {"emptied for new content", [](QStandardItemModel& m) { m.clear(); }, changed},
    };
    const QString path = QString::fromStdString((dir / "live.xlsx").string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::WriteFile(dir / "live.xlsx", "not a workbook");
        ActingModel model;
        FillRows(model, 5000);
        model.row = 100;
        model.act = [&model, &c] { c.change(model); };
        tips.clear();
        Export(model, path);
        ASSERT_EQ(tips.size(), 1u);
        if (c.expected.isEmpty()) {
            EXPECT_EQ(tips[0].second, FailureTip(35056, path));
            EXPECT_EQ(testsupport::ReadFile(dir / "live.xlsx"), "not a workbook");
            continue;
        }
        EXPECT_EQ(tips[0].second, QStringLiteral("T35053") + path + u'!');
        const testsupport::XlsxSheet sheet = testsupport::ReadXlsxFirstSheet(path);
        ASSERT_TRUE(sheet.bRead);
        EXPECT_EQ(FirstCells(sheet), c.expected);
    }
}

// The workbook is written into a new file of the target's folder that has no name until the workbook is whole:
// mid-way the process holds that file while the folder shows nothing new, and a link planted at the chosen name
// is replaced by the workbook, never written through. Where the file system has no unnamed files, the folder shows
// nothing new mid-way either: the named file is made only for the packing. A second export to the same path
// meanwhile is refused at once; the folder keeps nothing but the workbook.
TEST_F(ExcelExportTest, TheWorkbookIsHeldOutOfSightUntilItIsWholeAndThenTakesThePathsPlace) {
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed files" : "no unnamed files");
        const ScopedNoUnnamedFiles road(!unnamed);
        const std::filesystem::path out = dir / (unnamed ? "unnamed" : "named");
        std::filesystem::create_directory(out);
        std::filesystem::create_directory(dir / "away");
        const QString folder = QString::fromStdString(out.string());
        const QString path = folder + QStringLiteral("/list.xlsx");
        const std::filesystem::path away = dir / "away/elsewhere.xlsx";
        std::filesystem::create_symlink(away, out / "list.xlsx");

        ActingModel model;
        FillRows(model, 5000);
        QStandardItemModel other;
        FillRows(other, 10);
        QWidget owner, otherOwner;
        QStringList namesMidway, heldMidway;
        size_t tipsMidway = 0;
        model.row = 100;
        model.act = [&] {
            namesMidway = NamesIn(folder);
            heldMidway = OpenFilesIn(folder);
            Start(other, path, &otherOwner);
            tipsMidway = tips.size();
        };
        tips.clear();
        Start(model, path, &owner);
        ASSERT_TRUE(testsupport::WaitForExports());

        EXPECT_EQ(namesMidway, QStringList({"list.xlsx"}));  // the link alone
        EXPECT_EQ(heldMidway.size(), unnamed ? 1 : 0);
        EXPECT_EQ(tipsMidway, 1u);
        ASSERT_EQ(tips.size(), 2u);
        EXPECT_EQ(tips[0].second, FailureTip(35059, path));
        EXPECT_EQ(tips[1].second, QStringLiteral("T35053") + path + u'!');
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        EXPECT_FALSE(std::filesystem::exists(away));
        EXPECT_EQ(NamesIn(folder), QStringList({"list.xlsx"}));
        EXPECT_TRUE(OpenFilesIn(folder).isEmpty());
        const testsupport::XlsxSheet sheet = testsupport::ReadXlsxFirstSheet(path);
        ASSERT_TRUE(sheet.bRead);
        EXPECT_EQ(FirstCells(sheet), Rows(0, 5000));
    }
}

// A chosen name as long as the folder takes (its file system's limit in bytes, Chinese characters of three bytes each,
// letters and the suffix) is exported whole, on a file system with unnamed files and on one without, and the folder
// keeps nothing else. One byte more is told at once, before a row is read, and nothing is left.
TEST_F(ExcelExportTest, ANameAsLongAsTheFolderTakesIsExportedWholeAndALongerOneIsToldAtOnce) {
    const long limit = pathconf(dir.Path().c_str(), _PC_NAME_MAX);
    ASSERT_GT(limit, 5);
    const auto nameOf = [](long bytes) {
        const long chars = (bytes - 5) / 3;
        return QString(static_cast<qsizetype>(chars), QChar(0x8F68)) +
               QString(static_cast<qsizetype>(bytes - 5 - chars * 3), u'a') + QStringLiteral(".xlsx");
    };
    const QString name = nameOf(limit);
    const QString tooLong = nameOf(limit + 1);
    ASSERT_EQ(name.toUtf8().size(), limit);
    ASSERT_EQ(tooLong.toUtf8().size(), limit + 1);
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed files" : "no unnamed files");
        const ScopedNoUnnamedFiles road(!unnamed);
        const std::filesystem::path out = dir / (unnamed ? "unnamed" : "named");
        std::filesystem::create_directory(out);
        const QString folder = QString::fromStdString(out.string());
        const QString path = folder + u'/' + name;
        QStandardItemModel model;
        FillRows(model, 300);
        tips.clear();
        Export(model, path);
        ASSERT_EQ(tips.size(), 1u);
        EXPECT_EQ(tips[0].second, QStringLiteral("T35053") + path + u'!');
        const testsupport::XlsxSheet sheet = testsupport::ReadXlsxFirstSheet(path);
        ASSERT_TRUE(sheet.bRead);
        EXPECT_EQ(FirstCells(sheet), Rows(0, 300));
        EXPECT_EQ(NamesIn(folder), QStringList({name}));

        const QString longer = folder + u'/' + tooLong;
        tips.clear();
        Start(model, longer, nullptr);
        ASSERT_EQ(tips.size(), 1u);  // before a turn of the event loop
        EXPECT_EQ(tips[0].second, FailureTip(35060, longer));
        EXPECT_TRUE(testsupport::WaitForExports());
        EXPECT_EQ(tips.size(), 1u);
        EXPECT_EQ(NamesIn(folder), QStringList({name}));
        EXPECT_TRUE(QDir(RowsFolder()).isEmpty());
    }
}

// A limit on a file's size that leaves room for the rows but not for a second file holding the whole sheet (as a
// disk quota with room for the rows but not for a copy of them): the workbook is exported whole, every row in it.
TEST_F(ExcelExportTest, RoomForTheRowsButNotForASecondSheetIsEnoughForAWholeWorkbook) {
    QStandardItemModel model;
    FillRows(model, 3000);
    const QString path = QString::fromStdString((dir / "limit.xlsx").string());
    Export(model, path);
    const qint64 sheetBytes = SheetBytes(path);
    ASSERT_GT(sheetBytes, 0);
    ASSERT_TRUE(QFile::remove(path));
    tips.clear();
    {
        const testsupport::ScopedFileSizeLimit limit(static_cast<rlim_t>(sheetBytes - 1));
        Start(model, path, nullptr);
        EXPECT_TRUE(testsupport::WaitForExports());
    }
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].second, QStringLiteral("T35053") + path + u'!');
    const testsupport::XlsxSheet sheet = testsupport::ReadXlsxFirstSheet(path);
    ASSERT_TRUE(sheet.bRead);
    EXPECT_EQ(FirstCells(sheet), Rows(0, 3000));
    EXPECT_EQ(SheetBytes(path), sheetBytes);
    EXPECT_TRUE(QDir(RowsFolder()).isEmpty());
}

// The program quits while the workbook is packed (its first piece waits for the quit): the packing stops at that
// piece, the held file is neither synced nor placed, nothing is at the path, nothing is told, and the cache folder
// keeps nothing.
TEST_F(ExcelExportTest, QuittingWhileTheWorkbookIsPackedStopsThePacking) {
    QStandardItemModel model;
    FillRows(model, 3000);
    const QString path = QString::fromStdString((dir / "packed.xlsx").string());
    std::atomic<int> pieces{0};
    std::atomic<bool> quitMade{false};
    CExportRun::SetPackingProbeForTests([&] {
        if (pieces.fetch_add(1) == 0) testsupport::WaitUntil([&] { return quitMade.load(); }, std::chrono::minutes(1));
    });
    QWidget owner;
    QTimer operatorHand;
    QObject::connect(&operatorHand, &QTimer::timeout, [&] {
        if (pieces.load() > 0) QCoreApplication::quit();
    });
    operatorHand.start(5);
    Start(model, path, &owner);
    QCoreApplication::exec();
    operatorHand.stop();
    quitMade = true;
    ASSERT_TRUE(testsupport::WaitForExports());
    CExportRun::SetPackingProbeForTests(nullptr);
    EXPECT_EQ(pieces.load(), 1);
    EXPECT_TRUE(tips.empty());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(NamesIn(QString::fromStdString(dir.Path().string())), QStringList({"cache"}));
    EXPECT_TRUE(QDir(RowsFolder()).isEmpty());
    EXPECT_TRUE(OpenFilesIn(RowsFolder()).isEmpty());
}

// The environment of a process that runs an export with the file-system shim preloaded, emulating what `emulated`
// lists (FileSystemShim.cpp); the sanitizers' runtime lets the shim come first.
QProcessEnvironment ShimmedEnvironment(const QString& emulated, const QString& cacheHome = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FILE_SYSTEM_SHIM));
    env.insert(QStringLiteral("ORVANE_FS_SHIM"), emulated);
    const QString sanitizer = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               sanitizer + (sanitizer.isEmpty() ? "" : ":") + QStringLiteral("verify_asan_link_order=0"));
    if (!cacheHome.isEmpty()) env.insert(QStringLiteral("XDG_CACHE_HOME"), cacheHome);
    return env;
}

// An export of `rows` rows into path in a process of its own (ExportProbe.cpp) under env; what it told.
QString ProbeExport(const QString& path, int rows, const QProcessEnvironment& env) {
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QStringLiteral(EXPORT_PROBE), {path, QString::number(rows)});
    if (!probe.waitForFinished(120000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return QStringLiteral("(the probe failed)");
    return QString::fromUtf8(probe.readAllStandardOutput());
}

// A process that holds an export's file where the file system has no unnamed files; its file's name.
class HeldFile {
public:
    HeldFile(const QString& path, const QString& folder,
             const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
        const QStringList before = NamesIn(folder);
        m_process.setProcessEnvironment(env);
        m_process.start(QString::fromUtf8(EXPORT_HOLDER), {path});
        m_bHeld = m_process.waitForReadyRead(60000) && m_process.readAllStandardOutput().startsWith("held");
        for (const QString& name : NamesIn(folder))
            if (!before.contains(name)) m_name = name;
    }
    ~HeldFile() {
        m_process.kill();
        m_process.waitForFinished();
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool IsHeld() const { return m_bHeld && !m_name.isEmpty(); }
    const QString& Name() const { return m_name; }
    // Killed at once, as a process is that the system or the operator ends.
    bool Kill() {
        m_process.kill();
        return m_process.waitForFinished(60000);
    }

private:
    QProcess m_process;
    QString m_name;
    bool m_bHeld = false;
};

// A held file's name ".orvane-export-<host>-<pid>-<start>-<key>" with one of its parts (0 the host, 1 the process
// id, 2 its start time, 3 the key) changed.
QString WithPart(const QString& heldName, int part, const QString& text) {
    const QString prefix = QStringLiteral(".orvane-export-");
    QStringList parts = heldName.mid(prefix.size()).split(u'-');
    if (parts.size() != 4) return {};
    parts[part] = text;
    return prefix + parts.join(u'-');
}

// Records every open of the files it watches (inotify), without opening them itself.
class OpenWatch {
public:
    OpenWatch() : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~OpenWatch() { close(m_fd); }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool Watch(const std::filesystem::path& path) {
        return inotify_add_watch(m_fd, path.c_str(), IN_OPEN | IN_DONT_FOLLOW) >= 0;
    }
    // Opens seen since the watches began.
    int Opens() const {
        int opens = 0;
        alignas(inotify_event) char events[4096];
        for (ssize_t n; (n = read(m_fd, events, sizeof(events))) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                if ((event->mask & IN_OPEN) != 0) ++opens;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return opens;
    }

private:
    int m_fd;
};

// Where the file system has no unnamed files, an export killed while it packs leaves its file behind. The next
// export into that folder (shared by users: 0777, not sticky) removes the files whose names say they were made on
// this host by a process that is gone (the killed export; a process id now of a process started at another time) and
// that are plain files of this user with one link. It keeps, without opening any of them: the file of an export still
// under way (another process's, this process's own) until that one ends, a file of another user, a file with a
// second link, a FIFO, a link, a file of another host, a hidden name of another kind.
TEST_F(ExcelExportTest, TheNextExportRemovesOnlyThisUsersFilesOfGoneMakersOfThisHost) {
    const ScopedNoUnnamedFiles road;
    const std::filesystem::path out = dir / "share";
    std::filesystem::create_directory(out);
    chmod(out.c_str(), 0777);
    const QString folder = QString::fromStdString(out.string());
    testsupport::WriteFile(out / ".list.xlsx.1x2y3z", "another's");
    testsupport::WriteFile(out / ".orvane-export-short", "another's");
    testsupport::WriteFile(dir / "elsewhere", "kept");

    HeldFile running(folder + QStringLiteral("/running.xlsx"), folder);
    HeldFile killed(folder + QStringLiteral("/killed.xlsx"), folder);
    ASSERT_TRUE(running.IsHeld());
    ASSERT_TRUE(killed.IsHeld());
    ASSERT_TRUE(killed.Kill());
    const QString dead = killed.Name();
    ASSERT_TRUE(CExportTarget::IsHeldName(dead.toUtf8())) << dead.toStdString();
    const auto at = [&out](const QString& name) { return out / name.toStdString(); };

    const QString otherUsers = WithPart(dead, 3, QStringLiteral("0000000000001"));
    testsupport::WriteFile(at(otherUsers), "another user's");
    ASSERT_EQ(chown(at(otherUsers).c_str(), 65534, 65534), 0);
    const QString linked = WithPart(dead, 3, QStringLiteral("0000000000002"));
    testsupport::WriteFile(at(linked), "linked");
    std::filesystem::create_hard_link(at(linked), out / "second link");
    const QString fifo = WithPart(dead, 3, QStringLiteral("0000000000003"));
    ASSERT_EQ(mkfifo(at(fifo).c_str(), 0600), 0);
    const QString symlink = WithPart(dead, 3, QStringLiteral("0000000000004"));
    std::filesystem::create_symlink(dir / "elsewhere", at(symlink));
    const QString otherHosts = WithPart(dead, 0, QStringLiteral("zzzzzzzzzzzzz"));
    testsupport::WriteFile(at(otherHosts), "another host's");
    const QString mine = QString::fromUtf8(CExportTarget::NewHeldName());
    testsupport::WriteFile(at(mine), "this process's");
    const QString reused =
        WithPart(WithPart(running.Name(), 2, QStringLiteral("1")), 3, QStringLiteral("0000000000005"));
    testsupport::WriteFile(at(reused), "a process id used again");
    for (const QString& name : {otherUsers, linked, fifo, symlink, otherHosts, mine, reused})
        ASSERT_TRUE(CExportTarget::IsHeldName(name.toUtf8())) << name.toStdString();
    QStringList kept = NamesIn(folder);
    kept.removeOne(dead);
    kept.removeOne(reused);
    OpenWatch opens;
    for (const QString& name : kept) ASSERT_TRUE(opens.Watch(at(name))) << name.toStdString();
    ASSERT_TRUE(opens.Watch(dir / "elsewhere"));

    QStandardItemModel model;
    FillRows(model, 10);
    Export(model, folder + QStringLiteral("/list.xlsx"));
    QStringList expected = kept + QStringList({QStringLiteral("list.xlsx")});
    expected.sort();
    EXPECT_EQ(NamesIn(folder), expected);
    EXPECT_EQ(opens.Opens(), 0);

    ASSERT_TRUE(running.Kill());
    Export(model, folder + QStringLiteral("/list.xlsx"));
    expected.removeOne(running.Name());
    EXPECT_EQ(NamesIn(folder), expected);
    EXPECT_EQ(opens.Opens(), 0);
    EXPECT_EQ(testsupport::ReadFile(dir / "elsewhere"), "kept");
    ASSERT_EQ(tips.size(), 2u);
    const testsupport::XlsxSheet sheet = testsupport::ReadXlsxFirstSheet(folder + QStringLiteral("/list.xlsx"));
    ASSERT_TRUE(sheet.bRead);
    EXPECT_EQ(FirstCells(sheet), Rows(0, 10));
}

// Exports to file systems whose calls answer as a share's or a stick's do (emulated by the preloaded shim): SMB (a
// flock lock fails every other descriptor's reads and writes), NFS (flock LOCK_EX needs a file open for writing), vfat;
// none has unnamed files or takes room ahead. An export killed while it packs leaves its file there; the next export
// is whole, told "Exported to", and the folder keeps nothing but its workbook.
TEST_F(ExcelExportTest, ExportsToSharesAndSticksAreWholeAndRemoveTheFileOfAKilledExport) {
    const struct {
        const char* name;
        const char* emulated;
    } fileSystems[] = {
        {"SMB", "no-tmpfile,no-fallocate,flock-smb"},
        {"NFS", "no-tmpfile,no-fallocate,flock-nfs"},
        {"vfat", "no-tmpfile,no-fallocate"},
    };
    for (const auto& fs : fileSystems) {
        SCOPED_TRACE(fs.name);
        const QProcessEnvironment env = ShimmedEnvironment(QString::fromLatin1(fs.emulated), cacheHome);
        const std::filesystem::path out = dir / fs.name;
        std::filesystem::create_directory(out);
        const QString folder = QString::fromStdString(out.string());
        {
            HeldFile killed(folder + QStringLiteral("/killed.xlsx"), folder, env);
            ASSERT_TRUE(killed.IsHeld());
            ASSERT_TRUE(killed.Kill());
            ASSERT_EQ(NamesIn(folder), QStringList({killed.Name()}));
        }
        const QString path = folder + QStringLiteral("/list.xlsx");
        EXPECT_EQ(ProbeExport(path, 3000, env), QStringLiteral("T35053") + path + u'!');
        EXPECT_EQ(NamesIn(folder), QStringList({QStringLiteral("list.xlsx")}));
        const testsupport::XlsxSheet sheet = testsupport::ReadXlsxWithOpenpyxl(path);
        ASSERT_TRUE(sheet.bRead);
        EXPECT_EQ(FirstCells(sheet), Rows(0, 3000));
        EXPECT_TRUE(QDir(RowsFolder()).isEmpty());
    }
}

// The rows wait on a small file system of their own (a tmpfs), and when they are in, another program has left it
// 4 KiB: too little for the package's other parts, one of which (the theme) the spreadsheet library then packs cut.
// Where room can be taken ahead, and where it cannot but the file system tells its free space, the full disk is
// told; where the file system tells room it does not have, the packed file read back is found not whole and told as
// not written. In each the file at the path stays as it was and nothing else is left. With room enough, an export
// whose rows and workbook are on that file system, which cannot take room ahead, is whole.
TEST_F(ExcelExportTest, AWorkbookIsToldExportedOnlyWhenWholeOnASmallFileSystem) {
    const struct {
        const char* name;
        const char* emulated;  // with "fill=" for the other program
        bool bFill;
        int text;  // 0: exported
        bool bRowsFolderFull;
    } cases[] = {
        {"room taken ahead", "", true, 35058, true},
        {"no room taken ahead", "no-fallocate", true, 35058, true},
        {"no room taken ahead, free space told wrong", "no-fallocate,statvfs-roomy", true, 35052, false},
        {"no room taken ahead, room enough", "no-fallocate", false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path over = dir / "small";
        std::filesystem::create_directory(over);
        const testsupport::PrivateTmpfs small(over.string(), 4 << 20);
        if (!small.SkipReason().empty()) GTEST_SKIP() << small.SkipReason();
        const QString root = QString::fromStdString(small.Path());
        const QString smallCache = root + QStringLiteral("/cache");
        ASSERT_TRUE(QDir().mkpath(smallCache));
        const QString folder = c.text == 0 ? root : QString::fromStdString(dir.Path().string());
        const QString path = folder + QStringLiteral("/old.xlsx");
        testsupport::WriteFile(path.toStdString(), "not a workbook");
        const QStringList before = NamesIn(folder);
        QString emulated = QString::fromLatin1(c.emulated);
        if (c.bFill) emulated += QStringLiteral(",fill=%1/filler:4096").arg(root);

        const QString told = ProbeExport(path, 200, ShimmedEnvironment(emulated, smallCache));
        if (c.text == 0) {
            EXPECT_EQ(told, QStringLiteral("T35053") + path + u'!');
            const testsupport::XlsxSheet sheet = testsupport::ReadXlsxWithOpenpyxl(path);
            ASSERT_TRUE(sheet.bRead);
            EXPECT_EQ(FirstCells(sheet), Rows(0, 200));
        } else {
            EXPECT_EQ(told, FailureTip(c.text, c.bRowsFolderFull ? smallCache + QStringLiteral("/orvane") : path));
            EXPECT_EQ(testsupport::ReadFile(path.toStdString()), "not a workbook");
        }
        EXPECT_EQ(NamesIn(folder), before);
        EXPECT_TRUE(QDir(smallCache + QStringLiteral("/orvane")).isEmpty());
        std::filesystem::remove(path.toStdString());
    }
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
        CExportWorkbook workbook(path, QString::fromUtf8(c.table), QString::fromStdString(dir.Path().string()));
        ASSERT_TRUE(workbook.AddRow({"h"}) && workbook.AddRow({"v"}) && workbook.Close())
            << c.table << ": " << static_cast<int>(workbook.Failure());
        EXPECT_EQ(testsupport::ReadXlsxFirstSheet(path).sheetName, QString::fromUtf8(c.sheet)) << c.table;
    }
}

}  // namespace
