/*
 * Checks the privilege lookup and the choice of images for the vehicle tree. The privilege test
 * feeds one manager a series of records and looks at what the user holds after each. The image
 * tests run the loader against a sink that only records, and compute icon states for vehicles
 * built with chosen status words. Both sides have to agree: an index made from icon type and state
 * is a position in the loaded list, so a file that is missing must not shift those behind it.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "ModelTestSupport.h"
#include "TempDir.h"
#include "model/DevMDVR.h"
#include "model/DevTreeImages.h"
#include "model/UserPrivilegeManger.h"
#include "model/VehicleBase.h"

using namespace model;
using namespace modeltest;

namespace {

// With restriction 1 the user holds the ids in the comma-separated text; with 0 even an id that is
// not listed is granted.
PrivilegeRecord Privileges(int32_t restriction, std::string_view ids) {
    PrivilegeRecord r;
    r.SetI32(PrivilegeRecord::kRestriction, restriction);
    r.SetText(PrivilegeRecord::kIds, PrivilegeRecord::kIdsSize, ids);
    return r;
}

}  // namespace

class PrivilegeTest : public ModelTest {};

TEST_F(PrivilegeTest, RestrictedUserHoldsOnlyListedIds) {
    CUserPrivilegeManger p;
    EXPECT_EQ(p.HasPrivilege(621), 0);  // nothing before the user information arrives
    EXPECT_EQ(p.HasPrivilege(613), 1);  // the map page, feature bit 13 clear
    p.SetPrivileges(Privileges(1, "611,621"));
    EXPECT_EQ(p.HasPrivilege(611), 1);
    EXPECT_EQ(p.HasPrivilege(621), 1);
    EXPECT_EQ(p.HasPrivilege(623), 0);
    // 613 is not in the list and is still held: it follows feature bit 13, for a restricted user
    // as well.
    EXPECT_EQ(p.HasPrivilege(613), 1);
    SetClientBits(1u << 13);
    EXPECT_EQ(p.HasPrivilege(613), 0);

    // Empty items, zero, negative numbers and text are skipped without ending the parse: 621
    // stands behind an empty item and is still found.
    p.SetPrivileges(Privileges(1, ",,0,-5,611,,621,x"));
    EXPECT_EQ(p.HasPrivilege(611), 1);
    EXPECT_EQ(p.HasPrivilege(621), 1);
    EXPECT_EQ(p.HasPrivilege(0), 0);
    EXPECT_EQ(p.HasPrivilege(-5), 0);

    p.SetPrivileges(Privileges(0, ""));
    EXPECT_EQ(p.HasPrivilege(999), 1);
    // Feature bit 13 is still set from above, so it is the missing restriction that grants 613
    // here.
    EXPECT_EQ(p.HasPrivilege(613), 1);
}

namespace {

// Records what the tree would load; files that do not exist fail to load.
class RecordingSink : public IDevTreeImageSink {
public:
    bool AddBitmapFile(const QString& path) override {
        // Returning false makes the loader add a blank in this place, so nothing may be recorded
        // here or one file would take two entries.
        if (!QFile::exists(path)) return false;
        images << path;
        return true;
    }
    void AddBlank() override { images << QString(); }
    // One entry for each list position, in load order; an empty string stands for a blank.
    QStringList images;
};

// The fix flag ends up in bit 0 of status1, so a test case names just the bits it is about.
struct GpsWords {
    uint32_t status1 = 0;
    uint32_t status2 = 0;
    int32_t duration = 0;
    bool fix = true;
};

std::shared_ptr<CVehicleBase> OnlineVehicle(int icon, const GpsWords& words) {
    auto v = std::make_shared<CVehicleBase>();
    v->SetInfo(MakeVehicle({.icon = icon}));
    CDevMDVR d;
    d.SetDevInfo(MakeDevice({.idno = "D1", .online = 1}));
    v->AddDevice(d);
    VehiStatusRecord s = MakeStatus("D1", Packed(2026, 1, 1));
    GpsRecord gps = s.Gps();
    // Replaces the word that MakeStatus filled, including its position bit, which comes back only
    // if words.fix asks for it.
    gps.status1 = words.status1 | (words.fix ? 1u : 0u);
    gps.status2 = words.status2;
    gps.stateDuration = words.duration;
    s.SetGps(gps);
    v->UpdateStatus(s, false);
    return v;
}

}  // namespace

TEST_F(PrivilegeTest, MissingBitmapLeavesABlankSoLaterIndexesStay) {
    testsupport::TempDir dir;
    const QStringList files = CDevTreeImages::ImageFiles(QString::fromStdString(dir.Folder()));
    ASSERT_EQ(files.size(), CDevTreeImages::kImageCount);
    EXPECT_TRUE(files[6].endsWith("chn_alarm.bmp"));
    EXPECT_TRUE(files[15].endsWith("1_alarm.bmp"));
    // 95 is 9 * 10 + 0 + 5, the alarm position of icon type 9, and it holds the type-8 file.
    EXPECT_TRUE(files[95].endsWith("8_alarm.bmp"));
    // Writes all listed files but the one at index 6. Two bytes are enough because the sink asks
    // only whether the file exists.
    for (const QString& f : files) {
        if (!f.endsWith("chn_alarm.bmp")) testsupport::WriteFile(f.toStdString(), "BM");
    }
    RecordingSink sink;
    // The return value counts the files that loaded, 114, while the list keeps its full length of
    // 115 with the blank.
    EXPECT_EQ(CDevTreeImages().LoadImageList(QString::fromStdString(dir.Folder()), sink), 114);
    ASSERT_EQ(sink.images.size(), 115);
    EXPECT_TRUE(sink.images[6].isEmpty());
    EXPECT_TRUE(sink.images[15].endsWith("1_alarm.bmp"));  // the type images still start at 15
}

TEST_F(PrivilegeTest, IconStateAndImageIndex) {
    CDevTreeImages images;
    struct Case {
        GpsWords words;
        int state;
    };
    // The rows have a position unless they clear fix. Durations 180 and 181 sit on the two sides
    // of the limit: 180 still counts as short and gives state 2, 181 gives state 5.
    const Case cases[] = {
        {{.status1 = 1u << 20}, 6},                                 // IO state bits
        {{.fix = false}, 0},                                        // no position: an alarm item
        {{.status2 = 1u << 0}, 0},                                  // an alarm bit of status word 2
        {{.status2 = 1u << 18}, 3},                                 // fallback position: not usable
        {{}, 2},                                                    // bit 13 clear
        {{.status1 = 1u << 13}, 4},                                 // bit 13 set, bit 1 clear
        {{.status1 = (1u << 13) | (1u << 1), .duration = 180}, 2},  // short state
        {{.status1 = (1u << 13) | (1u << 1), .duration = 181}, 5},  // long state
    };
    for (const Case& c : cases) {
        auto v = OnlineVehicle(2, c.words);
        EXPECT_EQ(images.GetVehicleIconState(*v), c.state) << c.words.status1 << "/" << c.words.status2;
        // Each icon type takes ten positions and type 1 starts at 15, so type 2 in state 6 is 2 *
        // 10 + 6 + 5 = 31.
        EXPECT_EQ(images.GetVehicleImageIndex(*v), 2 * 10 + c.state + 5);
    }
    // A vehicle without devices counts as offline, which is state 1 for the tree and the map
    // alike.
    auto offline = std::make_shared<CVehicleBase>();
    EXPECT_EQ(images.GetVehicleIconState(*offline), 1);
    EXPECT_EQ(images.GetMapIconState(*offline), 1);

    auto alarmed = OnlineVehicle(9, {.fix = false});
    EXPECT_EQ(images.GetVehicleIconState(*alarmed), 0);
    const QStringList files = CDevTreeImages::ImageFiles("/x/");
    // Icon type 9 shows the type-8 alarm image, in the alarm state and any other.
    EXPECT_EQ(files[images.GetVehicleImageIndex(*alarmed)], "/x/8_alarm.bmp");
    EXPECT_EQ(files[9 * 10 + 6 + 5], "/x/8_alarm.bmp");
    // Channel images lie below 15, ahead of the type images, so their index needs no icon type.
    EXPECT_EQ(CDevTreeImages::GetChannelImageIndex(true, true, false), 7);
    EXPECT_EQ(CDevTreeImages::GetChannelImageIndex(true, false, true), 9);
    EXPECT_EQ(CDevTreeImages::GetChannelImageIndex(false, true, true), 8);
    EXPECT_EQ(CDevTreeImages::GetChannelImageIndex(false, false, false), 5);
}
