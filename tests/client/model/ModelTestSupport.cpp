/*
 * Builds server records for the model tests and replaces the model's environment with one that a
 * test can steer. The service callbacks installed by SetUp read three shared atomics when they are
 * called, so a clock, client bit or lost-hours value changed in the middle of a test is seen at
 * the model's next query. The record builders work on values of their own and touch none of that
 * state. SetUp and TearDown clear the global registries, so vehicles of one test don't reach the
 * next.
 */
#include "ModelTestSupport.h"

#include <atomic>

#include "model/LoginSvrInfo.h"
#include "model/ModelEnv.h"
#include "model/SvrVersion.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBaseMgr.h"
#include "platform/CodePage.h"

using namespace model;

namespace modeltest {

namespace {
std::atomic<int64_t> g_now{0};
std::atomic<uint32_t> g_bits{0};
std::atomic<int> g_lostHours{72};
}  // namespace

DevListVehicle MakeVehicle(const VehicleSpec& spec) {
    DevListVehicle v;
    v.SetI32(veh::kId, spec.id);
    v.SetText(veh::kIdno, veh::kIdnoSize, spec.idno);
    v.SetText(veh::kName, veh::kNameSize, spec.name);
    v.SetI32(veh::kDevType, spec.devType);
    v.SetI32(veh::kGroupId, spec.groupId);
    // The field is one byte wide, so counts above 255 wrap: 256 would be stored as 0.
    v.SetU8(veh::kChannelCount, static_cast<uint8_t>(spec.channels));
    v.SetU8(veh::kIconType, static_cast<uint8_t>(spec.icon));
    return v;
}

DevListDevice MakeDevice(const DeviceSpec& spec) {
    DevListDevice d;
    d.SetI32(dev::kId, spec.id);
    d.SetText(dev::kVehicleIdno, dev::kVehicleIdnoSize, spec.vehicleIdno);
    d.SetText(dev::kIdno, dev::kIdnoSize, spec.idno);
    d.SetI32(dev::kDevType, spec.devType);
    d.SetText(dev::kChannelList, dev::kListSize, spec.channels);
    d.SetText(dev::kIoList, dev::kListSize, spec.ios);
    d.SetU8(dev::kMainFlag, spec.main ? 1 : 0);
    d.SetI32(dev::kOnline, spec.online);
    d.SetU8(dev::kKind, spec.kind);
    return d;
}

DevListGroup MakeGroup(int32_t id, int32_t parentId, std::string_view name) {
    DevListGroup g;
    g.SetI32(grp::kId, id);
    g.SetI32(grp::kParentId, parentId);
    g.SetText(grp::kName, grp::kNameSize, name);
    return g;
}

uint32_t Packed(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute, uint32_t second) {
    PackedTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    return t.Encode();
}

VehiStatusRecord MakeStatus(std::string_view devIdno, uint32_t packedTime, int32_t longitude, int32_t latitude) {
    VehiStatusRecord r;
    r.SetDevIdno(devIdno);
    GpsRecord gps;
    gps.time = packedTime;
    // Bit 0 of status word 1 says that the record has a position; tests that need a vehicle
    // without one must overwrite this word.
    gps.status1 = 1;
    gps.longitude = longitude;
    gps.latitude = latitude;
    r.SetGps(gps);
    return r;
}

// SetUp sets the clock too, so a call before it is overwritten.
void SetNow(int64_t seconds) {
    g_now = seconds;
}

void ModelTest::SetUp() {
    platform::SetAnsiCodePage("GBK");
    ModelServices services;
    services.langText = [](int id) { return QStringLiteral("T%1").arg(id); };
    // The word has 32 bits, so bit must be in 0..31.
    services.clientBit = [](int bit) { return ((g_bits.load() >> bit) & 1u) != 0; };
    services.devLostHours = [] { return g_lostHours.load(); };
    services.localNowSeconds = [] { return g_now.load(); };
    SetModelServices(std::move(services));
    // The atomics outlive a test, so whatever an earlier one left in them is reset here.
    g_bits = 0;
    g_lostHours = 72;
    g_now = LocalTimeToSeconds(PackedTime::Decode(Packed(2026, 3, 14, 8, 30, 5)));
    g_SvrVersion.Set(2);
    SetUtf8(false);
    g_VehicleBaseMgr.Clear();
    g_VMgrDevice.Clear();
}

void ModelTest::TearDown() {
    // The registries are emptied while the services are still installed; only then are the
    // callbacks replaced by an empty set.
    g_VehicleBaseMgr.Clear();
    g_VMgrDevice.Clear();
    SetModelServices({});
}

void ModelTest::SetUtf8(bool utf8) {
    SvrAppInfo info;
    info.SetU8(app::kUtf8Flag, utf8 ? 1 : 0);
    g_LoginSvrInfo.SetAppInfo(info);
}

void ModelTest::SetClientBits(uint32_t bits) {
    g_bits = bits;
}

void ModelTest::SetLostHours(int hours) {
    g_lostHours = hours;
}

}  // namespace modeltest
