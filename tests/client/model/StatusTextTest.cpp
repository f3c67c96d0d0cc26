/*
 * Checks the texts made from a device's status words: the normal, alarm and extra lists, the disk
 * and duration items and the HTML tips. A test sets a few bits, calls a formatter and compares the
 * exact string, where [n] stands for language text n. The small item helpers are called directly.
 * Texts that span a vehicle need Register first and then SetDeviceStatus, because the formatter
 * uses the status it is handed together with the one stored in the devices, and such tests give
 * both the same record.
 */
#include <gtest/gtest.h>

#include "FleetTextTestSupport.h"
#include "model/DevDvs.h"
#include "model/DevMDVR.h"
#include "model/FleetDownload.h"
#include "model/StatusText.h"
#include "model/SvrVersion.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

using namespace model;
using namespace modeltest;

namespace {

// Shifts an unsigned value so that Bit(31) is well defined; n must be in 0..31.
constexpr uint32_t Bit(int n) {
    return 1u << n;
}

}  // namespace

class StatusTextTest : public FleetTextTest {
protected:
    // Registers vehicle V1 (10 IOs, 2 channels, IO 9 named by the vehicle) with its type-1 device D1; returns
    // the registered device. The device record can be adjusted before registration.
    std::shared_ptr<CDevBase> Register(const std::function<void(DevListDevice&)>& adjust = {}) {
        DevListVehicle vehicle = MakeVehicle({.id = 1, .idno = "V1", .devType = 1, .channels = 2});
        // With ten IOs the last index is 9, which lets a test raise a signal beyond the vehicle's
        // own.
        vehicle.SetU8(veh::kIoCount, 10);
        // This text holds the names of IOs 9 to 12; a single name in it belongs to IO 9. Its <
        // shows whether a list escapes names.
        vehicle.SetText(veh::kIoNames9To12, veh::kNameTextSize, "Rear<");
        DevListDevice device = MakeDevice({.id = 1, .idno = "D1", .devType = 1, .channels = "1,2", .ios = "1,2"});
        if (adjust) adjust(device);
        CFleetDownload download;
        download.AddVehicleRecord(vehicle.Span());
        download.AddDeviceRecord(device.Span());
        download.MergeInto(g_VehicleBaseMgr, g_VMgrDevice);
        m_vehicle = g_VehicleBaseMgr.FindVehicleByIdno("V1");
        // Null if the merge left no V1, which lets a test stop with an assertion before it uses
        // the device.
        return m_vehicle ? m_vehicle->GetMainDevice() : nullptr;
    }

    // Register has to run first, since the status goes through m_vehicle to the device with IDNO
    // D1.
    void SetDeviceStatus(const GpsRecord& gps) {
        VehiStatusRecord record;
        record.SetDevIdno("D1");
        record.SetGps(gps);
        m_vehicle->UpdateStatus(record, false);
    }

    // Sets no bit but the position bit, so the disk state reads as 0, a fault. Tests that want no
    // disk items add bit 31.
    static GpsRecord ValidGps() {
        GpsRecord gps;
        gps.status1 = Bit(0);
        gps.longitude = 113500000;
        gps.latitude = 22250000;
        gps.time = Packed(2026, 12, 13, 8, 0, 0);
        return gps;
    }

    std::shared_ptr<CVehicleBase> m_vehicle;
};

TEST_F(StatusTextTest, NoPositionGoesToAlarmUnlessShielded) {
    const auto device = Register();
    ASSERT_TRUE(device);
    GpsRecord gps;          // S1 bit 0 clear
    gps.status1 = Bit(31);  // no disk items
    gps.status2 = Bit(0) | Bit(1) | Bit(3) | Bit(7) | Bit(9) | Bit(8);
    SetDeviceStatus(gps);  // disk items come from each device's own status
    QString normal, alarm, extra;
    GetVehicleStatusTexts(gps, device.get(), normal, alarm, extra, false);
    // The missing position leads the list, ahead of the items from status word 2.
    EXPECT_EQ(alarm, "[63008],[31035],[31031],[31034],[31042]");

    // 45 is the number under which the missing position can be shielded. The item then moves to
    // the normal list instead of vanishing.
    State().shielded.insert(45);
    normal.clear();
    alarm.clear();
    GetVehicleStatusTexts(gps, device.get(), normal, alarm, extra, false);
    EXPECT_TRUE(normal.startsWith("[63008]")) << normal.toStdString();
    EXPECT_FALSE(alarm.contains("[63008]"));
}

TEST_F(StatusTextTest, TwoDiskRuleFollowsTheDiskSetting) {
    // Two disks (bit 28): the first ok (state 1), the second faulty (state 0); disk kind 3.
    const uint32_t s1 = Bit(28) | (1u << 8);
    for (const int disk : {0, 1}) {
        State().disk = disk;
        QString normal, alarm;
        bool fault = false;
        AddDiskItems(s1, 3, normal, alarm, fault);
        // With setting 0 one faulty disk of two is a fault and its item is an alarm. With setting
        // 1 one good disk is enough, and the faulty one is listed among the normal items.
        if (disk == 0) {
            EXPECT_TRUE(fault);
            EXPECT_EQ(normal, "[63034]1[63030]");
            EXPECT_EQ(alarm, "[63034]2[63029]");
        } else {
            EXPECT_FALSE(fault);
            EXPECT_EQ(normal, "[63034]1[63030],[63034]2[63029]");
            EXPECT_EQ(alarm, "");
        }
    }
    // Kind 2 names the disks without numbers and the second one by text 63033; state 3 of disk 2 says nothing.
    QString normal, alarm;
    bool fault = false;
    // 2u << 8 puts the first disk into state 2, which is worded by text 63031 and counts as a
    // fault.
    AddDiskItems(Bit(28) | (2u << 8) | (3u << 29), 2, normal, alarm, fault);
    EXPECT_TRUE(fault);
    EXPECT_EQ(alarm, "[63028][63031]");
    EXPECT_EQ(normal, "");
    // One disk: state 0 is a fault; bit 31 hides the disk.
    normal.clear();
    alarm.clear();
    fault = false;
    AddDiskItems(0, 0, normal, alarm, fault);
    EXPECT_TRUE(fault);
    EXPECT_EQ(alarm, "[63033][63029]");
    // Starts from false again so that the result of the previous call can't be taken for this
    // one's.
    fault = false;
    AddDiskItems(Bit(31), 0, normal, alarm, fault);
    EXPECT_FALSE(fault);
}

TEST_F(StatusTextTest, ListAssembly) {
    // 20 + 1 + 9 + 1 + 9 = 40 characters. The break goes behind the second comma, at index 30, and
    // not behind the first at index 20.
    QString list = QString(20, u'a') + u',' + QString(9, u'b') + u',' + QString(9, u'c');
    ASSERT_EQ(list.size(), 40);
    EXPECT_EQ(BreakLongList(list), QString(20, u'a') + u',' + QString(9, u'b') + ",<br/>" + QString(9, u'c'));
    EXPECT_EQ(BreakLongList("short,list"), "short,list");

    QString text = "a,";
    // The text already ends with the separator, so none is added, and the following append puts b
    // right behind it.
    AppendSeparator(text, ",");
    EXPECT_EQ(text, "a,");
    AppendWithSeparator(text, "b", ",");
    EXPECT_EQ(text, "a,b");
    // An empty item changes nothing, not even adding a separator; otherwise the next result would
    // be "a,b,, c".
    AppendWithSeparator(text, "", ",");
    AppendWithSeparator(text, "c", ", ");
    EXPECT_EQ(text, "a,b, c");
    QString tip;
    AppendTipLine(tip, "L", "v");
    EXPECT_EQ(tip, "<span class =\"b\">L:</span>v<br/>");
}

TEST_F(StatusTextTest, DurationItemUsesTheLanguageFormatsSafely) {
    State().texts[63021] = "%dh%02dm%02ds";
    State().texts[63022] = "%dm%ds";
    State().texts[63023] = "%s %d %n";  // conversions other than %d stay literal
    // 3599 is 59 * 60 + 59 and still takes the minutes format, 3600 is the first value with hours,
    // and 5 takes the seconds format. A duration of 0 leaves the leading text alone.
    const std::pair<int, QString> cases[] = {
        {3599, "[63024]59m59s"}, {3600, "[63024]1h00m00s"}, {0, "[63024]"}, {5, "[63024]%s 5 %n"}};
    for (const auto& [seconds, item] : cases) {
        GpsRecord gps = ValidGps();
        gps.status1 |= Bit(13);
        gps.stateDuration = seconds;
        QString normal, alarm;
        AddDurationItem(gps, normal, alarm);
        EXPECT_EQ(normal, item) << seconds;
    }
    // Width and flags follow printf: %5d pads 2 with four spaces, %-3d pads 3 on the right, and
    // the sign counts towards the width of %03d, so -4 becomes -04.
    EXPECT_EQ(FormatNumbers("%d%%%5d|%-3d|%03d", {1, 2, 3, -4}), "1%    2|3  |-04");
    // With fewer numbers than conversions, the surplus %d stays in the text as it is.
    EXPECT_EQ(FormatNumbers("%d %d", {7}), "7 %d");
}

TEST_F(StatusTextTest, IoAndChannelListsSpanTheVehicle) {
    const auto device = Register();
    GpsRecord gps = ValidGps();
    gps.status1 |= Bit(31) | Bit(21);          // IO 2 by status word 1
    // Status word 3 carries on with IO index 8 at bit 20, so bit 27 is index 15. In status word 1
    // index 0 is bit 20, which makes bit 21 IO 2.
    gps.status3 = Bit(20) | Bit(28) | Bit(0);  // IO 9 (index 8) by status word 3; channel 1 recording
    SetDeviceStatus(gps);
    QString normal, alarm, extra;
    GetVehicleStatusTexts(gps, device.get(), normal, alarm, extra, false);
    // IO 2 has no name and gets the default one, IO 9 takes the vehicle's. The list doesn't escape
    // the <.
    EXPECT_EQ(extra, "[31077]:IO_ 2,Rear<,[39814]:[10004]1");

    extra.clear();
    // Drops the IO signal and the recording bits from before, so the signal at index 15 is the one
    // thing left that could produce text.
    gps.status1 = Bit(0) | Bit(31);
    gps.status3 = Bit(27);  // index 15: beyond the vehicle's 10 IOs
    SetDeviceStatus(gps);
    GetVehicleStatusTexts(gps, device.get(), normal, alarm, extra, false);
    EXPECT_EQ(extra, "");
}

TEST_F(StatusTextTest, TipEscapesDeviceValuesAndBoundsTheSensors) {
    const auto device = Register([](DevListDevice& d) {
        d.SetText(dev::kTextF, veh::kNameTextSize, "<b>x</b>");
        d.SetU8(dev::kSensorCount, 9);  // more than the four values the record holds
        d.SetText(dev::kSensorNames, veh::kNameTextSize, "S0<");
        // The sensor names lie 16 bytes apart, so the second one starts at offset 16.
        d.SetText(dev::kSensorNames + 16, veh::kNameTextSize, "S1");
    });
    ASSERT_TRUE(device);
    GpsRecord gps = ValidGps();
    gps.status1 |= Bit(31);
    // Values are tenths of a degree: -32 is shown as -3.2 and 7 as 0.7.
    gps.temperatures = {-32, 215, 7, 0};
    SetDeviceStatus(gps);
    const QString tip = FormatStatusTip(gps, *device, true, 1.0f, false);
    EXPECT_TRUE(tip.contains("&lt;b&gt;x&lt;/b&gt;")) << tip.toStdString();
    EXPECT_FALSE(tip.contains("<b>x</b>"));
    EXPECT_TRUE(tip.contains("live &lt;addr&gt;"));
    const QString nbsp = "&nbsp;&nbsp;&nbsp;&nbsp;";
    // Sensors 3 and 4 have no name and fall back to text 39600 with their number. The list ends at
    // the fourth although the device claims nine.
    const QString sensors = "<span class =\"b\">S0&lt;:</span>-3.2℃" + nbsp + "S1:21.5℃" + nbsp + "[39600]3:0.7℃" +
                            nbsp + "[39600]4:0.0℃" + nbsp + "<br/>";
    EXPECT_TRUE(tip.contains(sensors)) << tip.toStdString();
    EXPECT_TRUE(tip.startsWith("<span class =\"b\">[16112]:</span>2026-12-13 08:00:00<br/>"));
    EXPECT_TRUE(tip.contains("[27035]:</span>([19994])")) << tip.toStdString();

    EXPECT_EQ(FormatDeviceExtraTip(*device, gps), "[26019]:<b>x</b>");
}

TEST_F(StatusTextTest, StatePairOnlyBeforeServerVersion2) {
    const auto device = Register();
    // The first value picks the text, 256 for 10082 and 16 for 10085, while 17 matches none and
    // gives nothing. The second value is shown without its sign, so -5 appears as 5.
    device->SetStatePair(256, -5);
    EXPECT_EQ(StatePairItem(device.get()), "");
    g_SvrVersion.Set(1);
    EXPECT_EQ(StatePairItem(device.get()), "[10082]5[68029]");
    device->SetStatePair(16, 3);
    EXPECT_EQ(StatePairItem(device.get()), "[10085]3[68029]");
    device->SetStatePair(17, 3);
    EXPECT_EQ(StatePairItem(device.get()), "");
    EXPECT_EQ(StatePairItem(nullptr), "");
}

TEST_F(StatusTextTest, IconKindAndBit7) {
    GpsRecord gps;
    gps.status1 = Bit(1) | Bit(13);
    gps.stateDuration = 181;
    // The same status gives kind 4 or 3 depending on the flag. At 180 seconds it is not yet past
    // the limit and gives kind 1.
    EXPECT_EQ(GetStatusIconKind(gps, false), 4);
    EXPECT_EQ(GetStatusIconKind(gps, true), 3);
    gps.stateDuration = 180;
    EXPECT_EQ(GetStatusIconKind(gps, false), 1);

    QString normal = "n", alarm;
    // With bit 7 clear the item goes to the alarm list and the result is 0; with it set the item
    // goes to the normal list and the result is 1.
    EXPECT_EQ(AddBit7Item(gps, normal, alarm), 0);
    EXPECT_EQ(alarm, "[63011]");
    gps.status1 |= Bit(7);
    EXPECT_EQ(AddBit7Item(gps, normal, alarm), 1);
    EXPECT_EQ(normal, "n[63010]");  // no separator
}

TEST_F(StatusTextTest, TipKindByDevice) {
    GpsRecord gps = ValidGps();
    gps.status3 = 1u << 28;
    gps.status2 = Bit(2);

    CDevMDVR terminal;
    DevListDevice record = MakeDevice({.id = 5, .idno = "G5", .devType = 2, .kind = 2});
    record.SetText(dev::kTermTextA, 19, "<sim>");
    terminal.SetDevInfo(record);
    const QString gpsTip = FormatStatusTip(gps, terminal, false, 0, false);
    EXPECT_TRUE(gpsTip.contains("[70222]:</span>[70220]<br/>")) << gpsTip.toStdString();
    EXPECT_TRUE(gpsTip.contains("[26018]:</span>[31029]<br/>"));
    EXPECT_TRUE(gpsTip.contains("[20051]:</span>&lt;sim&gt;<br/>"));
    EXPECT_TRUE(gpsTip.contains("[20055]:</span><br/>"));  // written although empty

    CDevMDVR video;
    video.SetDevInfo(MakeDevice({.id = 6, .idno = "V6", .devType = 1}));
    EXPECT_TRUE(FormatStatusTip(gps, video, false, 0, false).contains("[20007]"));
    // Same device and status as in the check above; the client bit alone switches the tip to the
    // GPS-device form.
    State().clientBits = 1u << 11;  // every device speaks the GPS-device protocol
    EXPECT_TRUE(FormatStatusTip(gps, video, false, 0, false).contains("[70222]"));
    QString normal, alarm, extra;
    GetVehicleStatusTexts(gps, &video, normal, alarm, extra, true);
    EXPECT_EQ(normal, "[70220]");
    EXPECT_EQ(alarm, "[31029]");
    EXPECT_EQ(extra, "");
    // Cleared so that the devices below are told apart by their type again.
    State().clientBits = 0;

    CDevDvs dvs;
    dvs.SetDevInfo(MakeDevice({.id = 7, .idno = "S7", .devType = 3}));
    const QString dvsTip = FormatStatusTip(gps, dvs, false, 0, false);
    // Counting the breaks pins the tip of a type-3 device to five lines.
    EXPECT_EQ(dvsTip.count("<br/>"), 5);
    EXPECT_TRUE(dvsTip.contains("[35102]"));

    CDevMDVR other;
    other.SetDevInfo(MakeDevice({.id = 8, .idno = "O8", .devType = 9}));
    // Type 9 has no tip form, and the result is empty rather than a fallback to the video form.
    EXPECT_EQ(FormatStatusTip(gps, other, false, 0, false), "");
}
