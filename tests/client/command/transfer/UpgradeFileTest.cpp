// Upgrade files: the family rules on file names, the chip date from the library's reading of a real file,
// and the file-dialog filters.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

#include <string>

#include "TempDir.h"
#include "command/transfer/UpgradeFile.h"
#include "controls/MyEditBrowseCtrl.h"
#include "model/ModelEnv.h"

namespace {

// The parsers build their texts through the model's language service, so the fixture replaces it
// with one that shows the id asked for and needs no language file.
class UpgradeFileTest : public ::testing::Test {
protected:
    // Each text becomes "T" and its id, 39938 giving "T39938", so an expected string shows exactly
    // which text was used.
    void SetUp() override {
        model::ModelServices services;
        services.langText = [](int id) { return QStringLiteral("T%1").arg(id); };
        model::SetModelServices(std::move(services));
    }
    void TearDown() override { model::SetModelServices({}); }

    // Writes the bytes exactly as given, zero bytes included. The file is closed on return, so a
    // parser that opens the path finds it complete.
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = QString::fromStdString(m_dir.Folder()) + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    testsupport::TempDir m_dir;
};

TEST_F(UpgradeFileTest, PromoteNamesNeedFourUpperCaseFields) {
    struct Case {
        const char* path;
        int result;
    };
    // The prefix must be followed by exactly four fields. The refused names have, in turn, a
    // lower-case extension, three fields, five fields, a lower-case prefix and no field at all.
    // Both slash styles are accepted as folder separators.
    const Case cases[] = {
        {"/fw/QEM_MDVR_A_B_C_D.UFD", 1}, {"C:\\fw\\QEM_MDVR_A_B_C_D.UFD", 1}, {"/fw/QEM_MDVR_A_B_C_D.ufd", 0},
        {"/fw/QEM_MDVR_A_B_C.UFD", 0},   {"/fw/QEM_MDVR_A_B_C_D_E.UFD", 0},   {"/fw/qem_mdvr_A_B_C_D.UFD", 0},
        {"/fw/QEM_MDVR_.UFD", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        QString a;
        QString b;
        EXPECT_EQ(CUpgradeFile::ParsePromote(c.path, a, b), c.result);
        if (c.result == 1) {
            // The outputs are crossed: the first two fields go to b and the last two to a.
            EXPECT_EQ(b, "T39938:A\t\tT39939:B");
            EXPECT_EQ(a, "T39940:C\t\tT39941:D");
        }
    }
}

TEST_F(UpgradeFileTest, CrcAndBinNames) {
    struct Case {
        const char* path;
        int result;
        const char* a;
        const char* b;
    };
    // The first text starts after the first dash and the second after the last one: X-1.2-7 gives
    // "1.2-7" and "7". Without a dash both are the whole stem. A leading dash, an empty stem or a
    // missing extension is refused.
    const Case crc[] = {
        {"/fw/X-1.2-7.crc", 1, "1.2-7", "7"},
        {"C:\\fw\\X-1.2-7.crc", 1, "1.2-7", "7"},
        {"/fw/abc.crc", 1, "abc", "abc"},
        {"/fw/-abc.crc", 0, "", ""},
        {"/fw/abc", 0, "", ""},
        {"/fw/.crc", 0, "", ""},
    };
    for (const Case& c : crc) {
        SCOPED_TRACE(c.path);
        QString a;
        QString b;
        EXPECT_EQ(CUpgradeFile::ParseCrc(c.path, a, b), c.result);
        if (c.result == 1) {
            EXPECT_EQ(a, c.a);
            EXPECT_EQ(b, c.b);
        }
    }
    // The text is the stem, an underscore and the stem's second field: M_V2_X gives "M_V2_X" + "_"
    // + "V2". With no second field the underscore ends the text, and without the .bin extension
    // both parts are empty.
    const std::pair<const char*, const char*> bin[] = {{"/fw/M_V2_X.bin", "M_V2_X_V2"},
                                                       {"/fw/abc.bin", "abc_"},
                                                       {"/fw/A_B", "_"},
                                                       {"C:\\fw\\M_V3_X.bin", "M_V3_X_V3"}};
    for (const auto& [path, b] : bin) {
        QString text;
        CUpgradeFile::ParseBin(path, text);
        EXPECT_EQ(text, b) << path;
    }
}

// The library reads a type-3 header into a hexadecimal name; the chip family shows it as a date and chip.
TEST_F(UpgradeFileTest, ChipFileShowsItsDateAndOtherFilesTheirName) {
    // The length is passed because the data ends in a zero byte, which a QByteArray built from the
    // bare literal would drop.
    const QString chip = Write("chip.img", QByteArray("\x15\x06\x13\x20\x59\x33\x30\x10\x00", 9));
    QString a;
    QString b;
    UpgradeFileInfo info{};
    EXPECT_EQ(CUpgradeFile::Instance().Parse(1, 5, chip, a, b, info), 1);
    EXPECT_EQ(info.nType, 3);
    EXPECT_EQ(b, "2013-06-15 10:30 3359");
    // The shared instance keeps what it read last, separately from the info handed back to the
    // caller; the size is that of the nine bytes written above.
    EXPECT_EQ(CUpgradeFile::Instance().GetInfo().nFileSize, 9);

    // A firmware image (type 1) keeps the library's name, in the chip family as in any other.
    QByteArray firmware(92, '\0');
    firmware[0] = '\x05';
    firmware[1] = '\x09';
    firmware[2] = '\x12';
    firmware[3] = '\x20';
    const QString image = Write("image.bin", firmware);
    for (const auto& [kind, subType] : {std::pair{1, 5}, std::pair{2, 0}}) {
        // Emptied so that the second round cannot pass on the text left by the first.
        b.clear();
        EXPECT_EQ(CUpgradeFile::Instance().Parse(kind, subType, image, a, b, info), 1);
        EXPECT_EQ(info.nType, 1);
        EXPECT_EQ(b, QString::fromLatin1(info.szName));
        // Keeps the comparison above from succeeding with two empty names.
        EXPECT_FALSE(b.isEmpty());
    }
    // A rejected crc name.
    EXPECT_EQ(CUpgradeFile::Instance().Parse(1, 1, Write("-x.crc", "x"), a, b, info), 0);
}

TEST_F(UpgradeFileTest, FiltersListEveryFileExceptForPromoteFiles) {
    // Under kind 1 the second number chooses the pattern; under kind 2 it does not, so 16 gives
    // *.bin here and every file in the last check.
    EXPECT_EQ(CUpgradeFile::GetFilter(1, 16), "Upgrade Files (*.bin)|*.*||");
    EXPECT_EQ(CUpgradeFile::GetFilter(1, 1), "Upgrade Files (*-*-.crc)|*.*||");
    // The dialog's patterns (case-sensitive here) list the promote files the check accepts, ending in "UFD", and
    // their lower-case kin.
    const QString promote = controls::QtFileFilter(CUpgradeFile::GetFilter(1, 13));
    // Takes what follows the last opening bracket, drops the closing one and splits at spaces:
    // "Name (*.a *.b)" becomes "*.a" and "*.b".
    const QStringList patterns = promote.section(u'(', -1).chopped(1).split(u' ');
    for (const char* name : {"QEM_MDVR_A_B_C_D.UFD", "QEM_MDVR_A_B_C_D.ufd"}) {
        // One matching pattern is enough, as in the dialog. The wildcard has to cover the whole
        // name, not just a part of it.
        const bool listed = std::any_of(patterns.begin(), patterns.end(), [name](const QString& pattern) {
            return QRegularExpression::fromWildcard(pattern, Qt::CaseSensitive).match(QLatin1String(name)).hasMatch();
        });
        EXPECT_TRUE(listed) << promote.toStdString() << " " << name;
    }
    EXPECT_EQ(CUpgradeFile::GetFilter(1, 5), "Upgrade Files (*.*)|*.*||");
    EXPECT_EQ(CUpgradeFile::GetFilter(2, 16), "Upgrade Files (*.*)|*.*||");
}

}  // namespace
