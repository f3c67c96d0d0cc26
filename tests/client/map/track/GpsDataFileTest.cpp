// GPS data files: the bytes a save writes, both generations read back, the limit on points, the listing and
// deleting in the track folder, and names made safe as path components.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include <array>
#include <vector>

#include "TempDir.h"
#include "TrackPointTestSupport.h"
#include "map/track/FileGPS.h"
#include "model/VehicleBaseMgr.h"
#include "model/VMgrDevice.h"
#include "ShellTestSupport.h"

using testsupport::ReadFile;
using testsupport::WriteFile;
using tracktest::MakePoint;

namespace {

// Runs the global g_FileGPS against a temporary folder: tracks are saved and their raw bytes
// checked, and saved or hand-built files are loaded, listed and deleted. SetUp points g_FileGPS at
// m_dir and TearDown puts the old folder back, so the global is left as it was found. Saves borrow
// pointers into m_points, whereas a load takes its points from m_pool and the test hands them back
// with Put. A file is a 60-byte header followed by fixed-size records, 128 bytes in the current
// generation and 752 in the older one.
class GpsDataFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = g_FileGPS.GetFolder();
        g_FileGPS.SetFolder(QString::fromStdString(m_dir.Folder()));
        m_points = {MakePoint(22.5, 113.9, 0, 1000), MakePoint(22.5005, 113.9, 10, 1050),
                    MakePoint(22.501, 113.9, 20, 1100, false)};
        // m_track holds addresses of elements of m_points. A test may change a point in place but
        // must not grow m_points, since a reallocation would leave these pointers dangling.
        for (auto& p : m_points) m_track.push_back(&p);
    }
    void TearDown() override {
        g_FileGPS.SetFolder(m_saved);
        g_VehicleBaseMgr.Clear();
        g_VMgrDevice.Clear();
    }
    std::string Bytes(const char* name) const { return ReadFile(m_dir / name); }
    // Loads a file of the folder into a fresh track; the points go back to the pool at the end of the test.
    int Load(const char* name, VehicleTrackList& track, int* id = nullptr, QString* vehicle = nullptr) {
        int ignoredId = 0;
        QString ignoredName;
        // Reset so that later checks show what this load wrote: -1 is no index, so a 0 in m_first
        // or m_last must come from LoadTrack.
        m_distanceMode = 0;
        m_first = m_last = -1;
        return g_FileGPS.LoadTrack(QString::fromUtf8(name), track, id ? id : &ignoredId,
                                   vehicle ? vehicle : &ignoredName, m_pool, &m_distanceMode, &m_first, &m_last);
    }

    testsupport::TempDir m_dir;
    QString m_saved;
    std::vector<_VehicleTrack_S> m_points;
    VehicleTrackList m_track;
    CObjPool<_VehicleTrack_S> m_pool{16, 16};
    int m_distanceMode = 0;
    int m_first = -1;
    int m_last = -1;
};

TEST_F(GpsDataFileTest, OnePointMakesA188ByteFileWithTheCurrentMagic) {
    const QString name40 = QString(40, QChar('N'));
    // The name has 44 characters and its field 40 bytes, so the tail is cut; the load below gives
    // back the 40 that fit.
    ASSERT_TRUE(g_FileGPS.SaveTrack(4242, name40 + "tail", "one.gps", {&m_points[0]}));
    const std::string bytes = Bytes("one.gps");
    // 14 bytes of magic, 2 zero bytes, 40 of name and 4 of id make the 60-byte header; one record
    // adds 128.
    ASSERT_EQ(bytes.size(), 188u);
    EXPECT_EQ(bytes.substr(0, 14), std::string("20140417k-orv\0", 14));
    EXPECT_EQ(bytes.substr(14, 2), std::string(2, '\0'));
    EXPECT_EQ(bytes.substr(16, 40), std::string(40, 'N'));  // no terminator when the name fills the field
    const auto* raw = reinterpret_cast<const uint8_t*>(bytes.data());
    EXPECT_EQ(model::ReadI32({raw, bytes.size()}, 56), 4242);
    EXPECT_FALSE(QFile::exists(QString::fromStdString((m_dir / "one.gps.tmp").string())));

    VehicleTrackList track;
    int id = 0;
    QString vehicle;
    ASSERT_EQ(Load("one.gps", track, &id, &vehicle), 1);
    EXPECT_EQ(id, 4242);
    EXPECT_EQ(vehicle, name40);
    ASSERT_EQ(track.size(), 1u);
    EXPECT_EQ(track[0]->gps.latitude, m_points[0].gps.latitude);
    for (auto* p : track) m_pool.Put(p);
}

TEST_F(GpsDataFileTest, AnExistingFileStaysUntouchedAndAStaleTemporaryDoesNotBlock) {
    ASSERT_TRUE(g_FileGPS.SaveTrack(1, "Truck", "t.gps", m_track));
    const std::string first = Bytes("t.gps");
    EXPECT_FALSE(g_FileGPS.SaveTrack(2, "Other", "t.gps", {&m_points[0]}));
    EXPECT_EQ(Bytes("t.gps"), first);
    EXPECT_FALSE(g_FileGPS.SaveTrack(1, "Truck", "empty.gps", {}));
    EXPECT_FALSE(QFile::exists(QString::fromStdString((m_dir / "empty.gps").string())));
    // A short ".tmp" left behind by a crash is replaced, not kept.
    WriteFile(m_dir / "u.gps.tmp", "junk");
    ASSERT_TRUE(g_FileGPS.SaveTrack(1, "Truck", "u.gps", m_track));
    EXPECT_EQ(Bytes("u.gps").size(), 60u + 3 * 128);
    EXPECT_FALSE(QFile::exists(QString::fromStdString((m_dir / "u.gps.tmp").string())));
}

TEST_F(GpsDataFileTest, CurrentGenerationKeepsItsValuesAndIgnoresAShortTail) {
    // The jump is set by hand although this point lies only some 55 m from the first, 10 s later.
    // A load that recomputed the flag instead of reading it would be noticed.
    m_points[1].jump = 1;
    m_points[1].mileage = 55;
    ASSERT_TRUE(g_FileGPS.SaveTrack(7, "Bus", "c.gps", m_track));
    // 449 bytes: 389 remain after the header, which is three records of 128 and 5 bytes over. The
    // partial record is dropped and the load still succeeds.
    WriteFile(m_dir / "c.gps", Bytes("c.gps") + std::string(5, 'x'));
    ASSERT_EQ(Bytes("c.gps").size(), 60u + 3 * 128 + 5);
    VehicleTrackList track;
    ASSERT_EQ(Load("c.gps", track), 1);
    ASSERT_EQ(track.size(), 3u);
    EXPECT_EQ(track[1]->jump, 1);
    EXPECT_EQ(track[1]->mileage, 55u);
    // Valid indexes come from the points: 1 jumped, 2 has no fix.
    EXPECT_EQ(m_first, 0);
    EXPECT_EQ(m_last, 0);
    for (auto* p : track) m_pool.Put(p);
}

TEST_F(GpsDataFileTest, OlderGenerationComputesJumpsAndMileage) {
    std::string file(60, '\0');
    // The older magic is 12 characters and a NUL. The id sits at offset 56 as in the current
    // generation, low byte first, so one byte is enough for 9.
    file.replace(0, 13, std::string("www.orvan.cn\0", 13));
    file[56] = 9;
    // Builds a 752-byte record holding just the text that Idno() returns, at offset 4, and the 72
    // bytes of GPS data at offset 72. No jump flag or summed mileage is written, so LoadTrack has
    // to work them out.
    const auto legacy = [](const _VehicleTrack_S& p) {
        std::string record(752, '\0');
        record.replace(4, 2, "D9");
        std::array<uint8_t, 72> gps{};
        p.gps.Write(gps);
        record.replace(72, 72, std::string(gps.begin(), gps.end()));
        return record;
    };
    // The first device mileage is 0: the track sums distances. The second point is 5.5 km away in 10 s.
    const _VehicleTrack_S a = MakePoint(22.5, 113.9, 0, 0);
    const _VehicleTrack_S b = MakePoint(22.55, 113.9, 10, 900);
    WriteFile(m_dir / "old.gps", file + legacy(a) + legacy(b) + std::string(700, '\0'));
    VehicleTrackList track;
    int id = 0;
    ASSERT_EQ(Load("old.gps", track, &id), 1);
    EXPECT_EQ(id, 9);
    ASSERT_EQ(track.size(), 2u);
    EXPECT_EQ(track[0]->Idno(), "D9");
    EXPECT_EQ(m_distanceMode, 1);
    EXPECT_EQ(track[0]->jump, 0);
    EXPECT_EQ(track[1]->jump, 1);
    EXPECT_EQ(track[1]->mileage, static_cast<uint32_t>(PointDistanceMeters(a, b)));
    EXPECT_EQ(m_first, 0);
    // 5.5 km in 10 s is about 2000 km/h, so point 1 counts as a jump and point 0 is both the first
    // and the last valid index.
    EXPECT_EQ(m_last, 0);
    for (auto* p : track) m_pool.Put(p);
}

// Past its limit of points a file gives its first ones; what is not a regular file is not opened (a FIFO would
// wait for a writer).
TEST_F(GpsDataFileTest, ALongFileGivesItsFirstPointsAndOnlyRegularFilesAreRead) {
    ASSERT_TRUE(g_FileGPS.SaveTrack(
        5, "Truck", "six.gps", {&m_points[0], &m_points[1], &m_points[2], &m_points[0], &m_points[1], &m_points[2]}));
    const std::pair<size_t, size_t> cases[] = {{gpsfile::kMaxFilePoints, 6}, {4, 4}, {6, 6}};
    for (const auto& [limit, points] : cases) {
        VehicleTrackList track;
        int id = 0;
        QString name;
        ASSERT_EQ(g_FileGPS.LoadTrack("six.gps", track, &id, &name, m_pool, &m_distanceMode, &m_first, &m_last, limit),
                  1);
        ASSERT_EQ(track.size(), points) << limit;
        // The file repeats three points, so the remainder finds the source of the last one loaded:
        // limit 4 gives 3 % 3 = 0, the first point again, and 6 gives 5 % 3 = 2.
        EXPECT_EQ(track.back()->gps.latitude, m_points[(points - 1) % 3].gps.latitude) << limit;
        for (auto* p : track) m_pool.Put(p);
    }
    ASSERT_EQ(mkfifo((m_dir / "pipe.gps").c_str(), 0600), 0);
    VehicleTrackList track;
    EXPECT_EQ(Load("pipe.gps", track), 0);
    EXPECT_TRUE(track.empty());
    EXPECT_FALSE(g_FileGPS.ReadHeader("pipe.gps", nullptr));
}

TEST_F(GpsDataFileTest, HeadersOfNeitherGenerationAreRefused) {
    ASSERT_TRUE(g_FileGPS.SaveTrack(3, "Truck", "good.gps", {&m_points[0]}));
    const std::string good = Bytes("good.gps");
    std::string noNul = good;
    // Byte 13 is the NUL that ends the magic. The 13 characters before it stay right, so the
    // terminator alone decides here.
    noNul[13] = 'x';
    std::string unprintable = good;
    unprintable.replace(0, 13, std::string("www.orv\x01n.cn\0", 13));
    const std::pair<const char*, std::string> cases[] = {
        {"nonul.gps", noNul}, {"short.gps", good.substr(0, 59)}, {"unprintable.gps", unprintable}};
    for (const auto& [name, bytes] : cases) {
        WriteFile(m_dir / name, bytes);
        int id = -1;
        EXPECT_FALSE(g_FileGPS.ReadHeader(QString::fromUtf8(name), &id)) << name;
        VehicleTrackList track;
        EXPECT_EQ(Load(name, track, &id), 0) << name;
        EXPECT_TRUE(track.empty());
        // A refused file leaves the caller's id as it was, so -1 survives both calls.
        EXPECT_EQ(id, -1);
    }
    int id = 0;
    EXPECT_TRUE(g_FileGPS.ReadHeader("good.gps", &id));
    EXPECT_EQ(id, 3);
    // Names that would leave the folder are not opened.
    EXPECT_FALSE(g_FileGPS.ReadHeader("../good.gps", &id));
    EXPECT_FALSE(g_FileGPS.SaveTrack(3, "Truck", "sub/evil.gps", m_track));
}

TEST_F(GpsDataFileTest, ListingShowsFilesOfKnownVehiclesOnly) {
    VehicleMap vehicles;
    vehicles["V42"] = shelltest::MakeVehicle(42, "V42", 1, {shelltest::MakeDevice({.id = 420, .idno = "D420"})});
    g_VehicleBaseMgr.Merge(vehicles, {});
    ASSERT_TRUE(g_FileGPS.SaveTrack(42, "V42", "known.gps", m_track));
    // 420 is a device id, not a vehicle id: the header holds vehicle ids.
    ASSERT_TRUE(g_FileGPS.SaveTrack(420, "V42", "device-id.gps", m_track));
    ASSERT_TRUE(g_FileGPS.SaveTrack(43, "V43", "unknown.gps", m_track));
    WriteFile(m_dir / "bad.gps", std::string(100, 'x'));
    // A directory can carry the extension too, and a valid track can lie one level down. The
    // listing takes neither: it shows regular files directly in the folder.
    QDir(QString::fromStdString(m_dir.Folder())).mkpath("sub.gps");
    QDir(QString::fromStdString(m_dir.Folder())).mkpath("nested");
    ASSERT_TRUE(QFile::copy(QString::fromStdString((m_dir / "known.gps").string()),
                            QString::fromStdString((m_dir / "nested" / "inner.gps").string())));
    const auto rows = g_FileGPS.ListTrackFiles();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].fileName, "known.gps");
    EXPECT_EQ(rows[0].timeText.size(), 19);
}

TEST_F(GpsDataFileTest, DeleteReportsWhyAFileStays) {
    ASSERT_TRUE(g_FileGPS.SaveTrack(1, "Truck", "d.gps", m_track));
    QString error;
    EXPECT_TRUE(g_FileGPS.DeleteTrackFile("d.gps", &error));
    EXPECT_FALSE(QFile::exists(QString::fromStdString((m_dir / "d.gps").string())));
    EXPECT_FALSE(g_FileGPS.DeleteTrackFile("d.gps", &error));
    EXPECT_FALSE(error.isEmpty());
}

// Both functions are called without an object, so no folder is set up. Separators and line breaks
// turn into underscores, while dots matter only when they are the whole name: ".." becomes "_.."
// but "a..b" stays.
TEST(GpsFileNameTest, NamesBecomeSafePathComponents) {
    const std::pair<QString, QString> cases[] = {{"粤B 12345", "粤B 12345"},
                                                 {"Truck 01", "Truck 01"},
                                                 {"a/b", "a_b"},
                                                 {"a\\b", "a_b"},
                                                 {"..", "_.."},
                                                 {".", "_."},
                                                 {"a..b", "a..b"},
                                                 {QString("x\ny"), "x_y"},
                                                 {"127.0.0.1-demo", "127.0.0.1-demo"}};
    for (const auto& [text, safe] : cases) EXPECT_EQ(CFileGPS::SafePathComponent(text), safe) << text.toStdString();
    // The third SYSTEMTIME field is the day of the week and the fourth the day of the month, so 0
    // and 6 here mean the 6th.
    SYSTEMTIME begin{2024, 5, 0, 6, 0, 0, 0, 0};
    SYSTEMTIME end{2024, 5, 0, 6, 23, 59, 59, 0};
    // Replacing the slash gives ".._Bus 7", which no longer names the parent folder, so no
    // underscore is put in front as it is for a bare "..".
    EXPECT_EQ(CFileGPS::MakeTrackFileName("../Bus 7", begin, end),
              ".._Bus 7 2024-05-06 00-00-00~2024-05-06 23-59-59.gps");
}

}  // namespace
