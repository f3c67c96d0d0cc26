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
    EXPECT_EQ(p.HasPrivilege(613), 1);
    SetClientBits(1u << 13);
    EXPECT_EQ(p.HasPrivilege(613), 0);

    p.SetPrivileges(Privileges(1, ",,0,-5,611,,621,x"));
    EXPECT_EQ(p.HasPrivilege(611), 1);
    EXPECT_EQ(p.HasPrivilege(621), 1);
    EXPECT_EQ(p.HasPrivilege(0), 0);
    EXPECT_EQ(p.HasPrivilege(-5), 0);

    p.SetPrivileges(Privileges(0, ""));
    EXPECT_EQ(p.HasPrivilege(999), 1);
    EXPECT_EQ(p.HasPrivilege(613), 1);
}

namespace {

// Records what the tree would load; files that do not exist fail to load.
class RecordingSink : public IDevTreeImageSink {
public:
    bool AddBitmapFile(const QString& path) override {
        if (!QFile::exists(path)) return false;
        images << path;
        return true;
    }
    void AddBlank() override { images << QString(); }
    QStringList images;
};

std::shared_ptr<CVehicleBase> OnlineVehicle(int icon, uint32_t status1, int32_t duration, bool fix = true) {
    auto v = std::make_shared<CVehicleBase>();
    v->SetInfo(MakeVehicle({.icon = icon}));
    CDevMDVR d;
    d.SetDevInfo(MakeDevice({.idno = "D1", .online = 1}));
    v->AddDevice(d);
    VehiStatusRecord s = MakeStatus("D1", Packed(2026, 1, 1));
    GpsRecord gps = s.Gps();
    gps.status1 = status1 | (fix ? 1u : 0u);
    gps.stateDuration = duration;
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
    EXPECT_TRUE(files[95].endsWith("8_alarm.bmp"));
    for (const QString& f : files) {
        if (!f.endsWith("chn_alarm.bmp")) testsupport::WriteFile(f.toStdString(), "BM");
    }
    RecordingSink sink;
    EXPECT_EQ(CDevTreeImages().LoadImageList(QString::fromStdString(dir.Folder()), sink), 114);
    ASSERT_EQ(sink.images.size(), 115);
    EXPECT_TRUE(sink.images[6].isEmpty());
    EXPECT_TRUE(sink.images[15].endsWith("1_alarm.bmp"));  // the type images still start at 15
}

TEST_F(PrivilegeTest, IconStateAndImageIndex) {
    CDevTreeImages images;
    struct Case {
        uint32_t status1;
        int32_t duration;
        bool fix;
        int state;
    };
    const Case cases[] = {
        {1u << 20, 0, true, 6},                  // IO state bits
        {0, 0, false, 3},                        // no usable position
        {0, 0, true, 2},                         // bit 13 clear
        {1u << 13, 0, true, 4},                  // bit 13 set, bit 1 clear
        {(1u << 13) | (1u << 1), 180, true, 2},  // short state
        {(1u << 13) | (1u << 1), 181, true, 5},  // long state
    };
    for (const Case& c : cases) {
        auto v = OnlineVehicle(2, c.status1, c.duration, c.fix);
        EXPECT_EQ(images.GetVehicleIconState(*v), c.state) << c.status1 << "/" << c.duration;
        EXPECT_EQ(images.GetVehicleImageIndex(*v), 2 * 10 + c.state + 5);
    }
    auto offline = std::make_shared<CVehicleBase>();
    EXPECT_EQ(images.GetVehicleIconState(*offline), 1);
    EXPECT_EQ(images.GetMapIconState(*offline), 1);

    images.SetStatusProbe({.hasAlarmText = [](const CVehicleBase&) { return true; }, .isPositionUsable = {}});
    auto alarmed = OnlineVehicle(9, 0, 0);
    EXPECT_EQ(images.GetVehicleIconState(*alarmed), 0);
    const QStringList files = CDevTreeImages::ImageFiles("/x/");
    // Icon type 9 shows the type-8 alarm image, in the alarm state and any other.
    EXPECT_EQ(files[images.GetVehicleImageIndex(*alarmed)], "/x/8_alarm.bmp");
    EXPECT_EQ(files[9 * 10 + 6 + 5], "/x/8_alarm.bmp");
    EXPECT_EQ(CDevTreeImages::GetChannelImageIndex(true, true, false), 7);
    EXPECT_EQ(CDevTreeImages::GetChannelImageIndex(true, false, true), 9);
    EXPECT_EQ(CDevTreeImages::GetChannelImageIndex(false, true, true), 8);
    EXPECT_EQ(CDevTreeImages::GetChannelImageIndex(false, false, false), 5);
}
