// The calibration table's order rules, the statistics time range, the 1064-byte record and the record book.

#include <gtest/gtest.h>

#include <QByteArray>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "TempDir.h"
#include "command/statistics/OilCalibBook.h"
#include "command/statistics/OilCalibRecord.h"
#include "command/statistics/OilCalibTable.h"

namespace {

// Feeds literal inputs to the calibration classes and compares exact results. Points go in as
// texts through AddPoint, which returns the row taken or -1, and Join turns a table into the two
// comma lists that an OilCalibRecord carries. The record tests pin byte positions with Serialize
// and read them back with Parse, and the book test keeps such records by IDNO. Only the locale
// test changes process-wide state, which it puts back at its end.
struct Step {
    const char* resistance;
    const char* volume;
    int place;  // -1: refused
};

// Copies the texts as they were entered, so a comparison shows both the order and which of two
// equal numbers stayed: 200 and not 200.0.
std::vector<QString> Resistances(const COilCalibTable& table) {
    std::vector<QString> out;
    for (const auto& p : table.Points()) out.push_back(p.resistance);
    return out;
}

// Traced for the rising case: 150/15 fits between 100/10 and 200/20 and takes row 1; 170/25 would
// sit before 200/20 with a larger volume and is refused; 50/10 repeats the volume of 100/10 and is
// refused; 250/21 goes to the end, row 3.
TEST(OilCalibTableTest, AddPointKeepsResistanceOrderAndVolumeDirection) {
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::vector<QString> resistances;
    } cases[] = {
        {"rising",
         {{"100", "10", 0}, {"200", "20", 1}, {"150", "15", 1}, {"170", "25", -1}, {"50", "10", -1}, {"250", "21", 3}},
         {"100", "150", "200", "250"}},
        // The repeated volume of the first two rows reads as a rising table afterwards.
        {"falling",
         {{"100", "50", 0}, {"200", "40", 1}, {"150", "50", 1}, {"250", "40", -1}, {"250", "39", -1}},
         {"100", "150", "200"}},
        {"falling at the end", {{"100", "50", 0}, {"200", "40", 1}, {"250", "39", 2}}, {"100", "200", "250"}},
        {"falling before the first",
         {{"100", "50", 0}, {"200", "40", 1}, {"50", "51", 0}, {"40", "51", -1}},
         {"50", "100", "200"}},
        {"equal resistance",
         {{"100", "10", 0}, {"100", "5", -1}, {"200", "20", 1}, {"200.0", "30", -1}},
         {"100", "200"}},
        {"second point in either direction", {{"100", "10", 0}, {"50", "30", 0}}, {"50", "100"}},
        {"empty texts", {{"", "10", -1}, {"100", "", -1}}, {}},
    };
    for (const auto& c : cases) {
        COilCalibTable table;
        // The steps share one table, since each expected place counts the points accepted before
        // it; a refused point must leave no trace, which the list compared after the loop shows.
        for (const Step& s : c.steps)
            EXPECT_EQ(table.AddPoint(s.resistance, s.volume), s.place) << c.name << " " << s.resistance;
        EXPECT_EQ(Resistances(table), c.resistances) << c.name;
    }
}

// Decimals are read with their '.' also where the user's locale writes a ','; the locale is made for the test
// from the system's definitions.
TEST(OilCalibTableTest, DecimalsReadTheSameInACommaLocale) {
    testsupport::TempDir folder;
    const std::string made = (folder / "de_DE.UTF-8").string();
    if (std::system(("localedef -i de_DE -f UTF-8 " + made + " >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "no German locale definitions";
    // A null array means the variable was unset, which differs from set but empty; the restore
    // below removes it or writes it back accordingly.
    const QByteArray savedPath = qgetenv("LOCPATH");
    qputenv("LOCPATH", QByteArray::fromStdString(folder.Path().string()));
    // Copied into a string because a later setlocale call may overwrite the buffer the returned
    // pointer names.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    ASSERT_EQ(std::strtod("0,5", nullptr), 0.5) << "a comma locale";

    COilCalibTable table;
    EXPECT_EQ(table.AddPoint("100", "10"), 0);
    // A reader that follows the locale would stop at the '.', take 100.5 for 100 and refuse it as
    // equal to the first point.
    EXPECT_EQ(table.AddPoint("100.5", "11"), 1);
    EXPECT_EQ(table.AddPoint("100.25", "10.5"), 1);
    EXPECT_EQ(Resistances(table), (std::vector<QString>{"100", "100.25", "100.5"}));

    std::setlocale(LC_NUMERIC, saved.c_str());
    if (savedPath.isNull())
        qunsetenv("LOCPATH");
    else
        qputenv("LOCPATH", savedPath);
}

TEST(OilCalibTableTest, StatisticsTimeRange) {
    for (int t : {10, 30, 60}) EXPECT_TRUE(IsStatisticsTimeValid(t)) << t;
    for (int t : {9, 61, 0, -10}) EXPECT_FALSE(IsStatisticsTimeValid(t)) << t;
}

TEST(OilCalibTableTest, JoinRefusesListsTheRecordCannotHoldWhole) {
    COilCalibTable table;
    for (int i = 0; i < 3; ++i) table.AddPoint(QString::number(100 + i), QString::number(10 + i));
    std::string r;
    std::string v;
    ASSERT_TRUE(table.Join(r, v));
    EXPECT_EQ(r, "100,101,102");
    EXPECT_EQ(v, "10,11,12");

    // 102 points of four digits join to 102 * 5 - 1 = 509 bytes; 103 to 514.
    COilCalibTable big;
    for (int i = 0; i < 102; ++i) big.AddPoint(QString::number(1000 + i), QString::number(2000 + i));
    ASSERT_TRUE(big.Join(r, v));
    EXPECT_EQ(r.size(), 509u);
    // The 103rd point is one too many: a list field has 512 bytes with its closing zero, so 511
    // characters at most.
    big.AddPoint("1102", "2102");
    // A marker: a failed Join must leave the caller's text as it was, with no partial list.
    r = "kept";
    EXPECT_FALSE(big.Join(r, v));
    EXPECT_EQ(r, "kept");
}

TEST(OilCalibRecordTest, SerializeAndParseFieldByField) {
    OilCalibRecord record{"V001", 30, -2, "100,150,200", "10,15,20"};
    const auto bytes = record.Serialize();
    EXPECT_EQ(bytes[0], 'V');
    // The numbers follow the 32-byte IDNO: seconds at 32, the change at 36, then two 512-byte
    // texts at 40 and 552, which ends the record at 1064.
    EXPECT_EQ(bytes[32], 30);
    // -2 is stored in four bytes, lowest first: FE FF FF FF.
    EXPECT_EQ(bytes[36], 0xFE);
    EXPECT_EQ(bytes[39], 0xFF);
    EXPECT_EQ(bytes[40], '1');
    EXPECT_EQ(bytes[552], '1');
    const auto back = OilCalibRecord::Parse(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->idno, "V001");
    EXPECT_EQ(back->statisticsSeconds, 30);
    EXPECT_EQ(back->volumeChange, -2);
    EXPECT_EQ(back->resistances, "100,150,200");
    EXPECT_EQ(back->volumes, "10,15,20");
    EXPECT_FALSE(OilCalibRecord::Parse(std::span(bytes).first(1063)));

    // Over-long texts are cut inside their fields, keeping a zero; unterminated fields read to their end.
    OilCalibRecord longer{std::string(40, 'I'), 0, 0, std::string(600, '1'), ""};
    auto cut = longer.Serialize();
    EXPECT_EQ(OilCalibRecord::Parse(cut)->idno, std::string(31, 'I'));
    EXPECT_EQ(OilCalibRecord::Parse(cut)->resistances, std::string(511, '1'));
    cut[31] = 'J';
    EXPECT_EQ(OilCalibRecord::Parse(cut)->idno, std::string(31, 'I') + "J");
}

TEST(OilCalibRecordTest, SplitKeepsThePartAfterTheLastComma) {
    const struct {
        std::string list;
        std::vector<std::string> parts;
    } cases[] = {{"1,2,3", {"1", "2", "3"}}, {"1,2,", {"1", "2", ""}}, {"", {""}}, {",", {"", ""}}, {"7", {"7"}}};
    // n commas give n + 1 parts, so the empty text still gives one empty part.
    for (const auto& c : cases) EXPECT_EQ(SplitCalibList(c.list), c.parts) << c.list;
}

TEST(OilCalibBookTest, FirstDownloadedRecordStaysAndStoredOnesReplace) {
    COilCalibBook book;
    EXPECT_TRUE(book.AddDownloaded({"B", 20, 1, "1,2", "3,4"}));
    EXPECT_TRUE(book.AddDownloaded({"A", 30, 2, "5", "6"}));
    EXPECT_FALSE(book.AddDownloaded({"B", 40, 1, "9", "9"}));
    EXPECT_EQ(book.Find("B")->statisticsSeconds, 20);
    book.Store({"B", 50, 1, "7", "8"});
    EXPECT_EQ(book.Find("B")->statisticsSeconds, 50);
    EXPECT_EQ(book.Find("C"), nullptr);

    const std::vector<uint8_t> body = book.SerializeAll();
    ASSERT_EQ(body.size(), 2 * OilCalibRecord::kBytes);
    EXPECT_EQ(OilCalibRecord::Parse(body)->idno, "A");  // IDNO order
    // The second slice is B with the list from Store, so the replacement added no third record.
    EXPECT_EQ(OilCalibRecord::Parse(std::span(body).subspan(OilCalibRecord::kBytes))->resistances, "7");
}

}  // namespace
