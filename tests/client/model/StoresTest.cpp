/*
 * Exercises the client's in-memory stores and its record conversion through their public calls,
 * with expected values worked out by hand. Most cases build a raw record by offset, hand it to a
 * store and read back what the store derives from it, such as a name key, a web address or a
 * coordinate text. The pool case runs on a hand-driven clock, and the web address case goes
 * through the global login object, so both put shared state back before they end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ModelTestSupport.h"
#include "model/LoginSvrInfo.h"
#include "model/ObjPool.h"
#include "model/RecordStore.h"
#include "model/SvrVersion.h"
#include "model/UserMapConfig.h"
#include "platform/Time.h"

using namespace model;

namespace {

// The marker lands in the record's last byte, far from id and name, so a test can tell which of
// two records with the same name was stored.
VariantRecord Variant(int32_t id, std::string_view name, uint8_t marker = 0) {
    VariantRecord r;
    r.SetI32(VariantRecord::kId, id);
    r.SetText(VariantRecord::kName, 40, name);
    r.SetU8(kVariantRecordSize - 1, marker);
    return r;
}

// A plain function reads the time, so the value has to live outside the tests. It stands still
// until a test moves it.
DWORD g_tick = 0;
DWORD TestTick() {
    return g_tick;
}

struct Item {
    uint8_t bytes[20];
};

}  // namespace

class StoresTest : public modeltest::ModelTest {};

TEST_F(StoresTest, RecordStoreKeepsTheFirstRecordOfAName) {
    CRecordStore store;
    EXPECT_TRUE(store.Update(Variant(1, "Line A", 1)));
    EXPECT_FALSE(store.Update(Variant(2, "Line A", 2)));
    EXPECT_EQ(store.FindByName("Line A")->U8(kVariantRecordSize - 1), 1);
    EXPECT_FALSE(store.FindByName("line a"));
    EXPECT_TRUE(store.Update(Variant(3, "\xD6\xD0 B")));  // GBK name
    // The key is the name as Unicode text: GBK D6 D0 and UTF-8 E4 B8 AD are the same character.
    EXPECT_TRUE(store.FindByKey(QString::fromUtf8("\xE4\xB8\xAD B")));
    VariantRecordMap found;
    store.Search("B", found);
    EXPECT_EQ(found.size(), 1u);
    EXPECT_FALSE(store.Remove(99));
    const VariantRecordPtr held = store.FindById(1);
    EXPECT_TRUE(store.Remove(1));
    EXPECT_FALSE(store.FindById(1));
    EXPECT_EQ(held->Id(), 1);  // a holder keeps its copy
    // Refused above while record 1 held the name, accepted now that it is gone. Ids 3 and 2
    // remain.
    EXPECT_TRUE(store.Update(Variant(2, "Line A", 2)));
    EXPECT_EQ(store.CopyAll().size(), 2u);
}

TEST_F(StoresTest, ServerVersionLoginInfoAndMapConfig) {
    CSvrVersion version;
    EXPECT_TRUE(version.IsNotVersion2());
    version.Set(3);
    EXPECT_FALSE(version.IsVersion2());
    version.Set(2);
    EXPECT_TRUE(version.IsVersion2());

    CLoginSvrInfo info;
    EXPECT_FALSE(info.IsUtf8());
    info.Set("10.0.0.5", 6605, "", "admin", "secret");
    SvrAppInfo app;
    app.SetI32(app::kWebPort, 8080);
    info.SetAppInfo(app);
    // With no web host in the app info, the login address serves as host.
    EXPECT_EQ(info.GetWebUrl(), "http://10.0.0.5:8080/");
    app.SetText(app::kWebHost, 64, "web.example");
    app.SetU8(app::kUtf8Flag, 1);
    info.SetAppInfo(app);
    EXPECT_EQ(info.GetWebUrl(), "http://web.example:8080/");
    EXPECT_TRUE(info.IsUtf8());
    EXPECT_EQ(info.GetUserName(), "admin");

    CUserMapConfig map;
    EXPECT_FALSE(map.IsValid());
    UserMapConfigRecord r;
    r.SetI32(UserMapConfigRecord::kCenterLatitude, 22500000);
    map.Set(true, &r);
    EXPECT_TRUE(map.IsValid());
    // A zero longitude blanks both texts, even though the latitude is set.
    EXPECT_EQ(map.GetCenterLongitudeText(), "");
    EXPECT_EQ(map.GetCenterLatitudeText(), "");
    r.SetI32(UserMapConfigRecord::kCenterLongitude, 113250000);
    map.Set(true, &r);
    map.Set(false, nullptr);  // an answer without a record keeps the stored one
    // Coordinates are stored in millionths of a degree: 113250000 reads as 113.250000.
    EXPECT_EQ(map.GetCenterLongitudeText(), "113.250000");
    EXPECT_EQ(map.GetCenterLatitudeText(), "22.500000");
}

TEST_F(StoresTest, ObjectPoolGrowsReusesAndTrimsOnlyAfterFiveMinutes) {
    g_tick = 0xFFFFFF00u;  // near the wrap of the tick counter
    platform::SetTickSource(&TestTick);
    {
        CObjPool<Item> small(10, 1024);
        EXPECT_EQ(small.FreeCount(), 10u);
        std::vector<Item*> taken;
        for (int i = 0; i < 11; ++i) taken.push_back(small.Get());
        // The eleventh Get finds the first 10 items taken, so the pool grows by another 10.
        EXPECT_EQ(small.TotalCount(), 20u);
        small.Put(taken[3]);
        EXPECT_EQ(small.Get(), taken[3]);  // the last returned goes out first
        for (Item* item : taken) small.Put(item);
    }
    {
        CObjPool<Item> pool(1024, 1024);
        std::vector<Item*> taken;
        // 2000 items need two blocks of 1024, hence the 2048 below.
        for (int i = 0; i < 2000; ++i) taken.push_back(pool.Get());
        g_tick += 299999;  // across the wrap, which counts one millisecond less: 299998 ms
        for (Item* item : taken) pool.Put(item);
        EXPECT_EQ(pool.FreeCount(), 2048u);
        // Keeps one item out so that a Put can follow once the clock reaches the limit; that
        // return brings the pool down to one block.
        Item* one = pool.Get();
        g_tick += 2;  // 300000 ms
        pool.Put(one);
        EXPECT_EQ(pool.FreeCount(), 1024u);
        EXPECT_EQ(pool.TotalCount(), 1024u);
    }
    // Reached even when a check above fails, since EXPECT does not end the test; later tests must
    // not run on the frozen clock.
    platform::SetTickSource(nullptr);
}

#include "foundation/ServerWebUrl.h"
#include "model/ConvertVehicleRecord.h"

TEST_F(StoresTest, FoundationAsksTheModelForTheWebAddress) {
    g_LoginSvrInfo.Set("192.0.2.1", 6605, "", "u", "");
    SvrAppInfo app;
    app.SetI32(app::kWebPort, 81);
    g_LoginSvrInfo.SetAppInfo(app);
    EXPECT_EQ(GetServerWebUrl(), "http://192.0.2.1:81/");
    // The login object outlives this test, so port 81 is cleared from it.
    g_LoginSvrInfo.SetAppInfo(SvrAppInfo{});
}

TEST_F(StoresTest, VehicleRecordConvertsToAnsiFieldByField) {
    const std::string zhong = "\xE4\xB8\xAD";  // U+4E2D in UTF-8; D6 D0 in GBK
    DevListVehicle v = modeltest::MakeVehicle({.idno = "ID" + zhong, .name = std::string(31, 'n'), .devType = 1});
    v.SetText(veh::kNameExt, veh::kNameExtSize, zhong);
    v.SetText(veh::kChannelNames, 16, zhong + zhong);
    // 10 letters and two characters of 3 bytes make exactly 16; in GBK they shrink to 14.
    v.SetText(veh::kTextG, 16, std::string(10, 'g') + zhong + zhong);  // fills the field, no NUL
    v.SetU8(kDevListVehicleSize - 1, 0x77);
    const DevListVehicle a = ConvertVehicleRecordToAnsi(v);
    EXPECT_EQ(a.Idno(), "ID\xD6\xD0");
    EXPECT_EQ(a.Text(veh::kName, 32), std::string(31, 'n'));  // the joined name is cut to the field
    EXPECT_EQ(a.Text(veh::kNameExt, 94), "\xD6\xD0");
    EXPECT_EQ(a.Text(veh::kChannelNames, 16), "\xD6\xD0\xD6\xD0");
    EXPECT_EQ(a.Text(veh::kTextG, 16), std::string(10, 'g') + "\xD6\xD0\xD6\xD0");
    EXPECT_EQ(a.U8(kDevListVehicleSize - 1), 0x77);  // other bytes are kept
}
