#include "VehicleStore.h"

#include <gtest/gtest.h>

#include <QString>

#include <map>
#include <set>
#include <vector>

using cartola::CVehicleStore;
using cartola::MapVehicle;

// Insertions and deletions beyond one block of slots against a plain map: every vehicle is found at the address
// it was given, the walk visits each live one once, and a slot given again holds a fresh vehicle.
TEST(VehicleStoreTest, VehiclesKeepTheirPlaceAndTheWalkVisitsEachLiveOneOnce) {
    CVehicleStore store;
    std::vector<int> keys(1000);
    std::map<void*, MapVehicle*> expected;
    for (int& key : keys) {
        MapVehicle* vehicle = store.Insert(&key);
        ASSERT_NE(vehicle, nullptr);
        vehicle->nIcon = 7;
        vehicle->tip = QStringLiteral("tip of %1, a text of some length").arg(expected.size());
        expected[&key] = vehicle;
    }
    EXPECT_EQ(store.Insert(&keys[3]), nullptr);  // held already
    EXPECT_EQ(store.Insert(nullptr), nullptr);
    for (size_t i = 0; i < keys.size(); i += 3) {
        ASSERT_TRUE(store.Erase(&keys[i]));
        expected.erase(&keys[i]);
    }
    EXPECT_FALSE(store.Erase(&keys[0]));
    int late = 0;
    MapVehicle* reused = store.Insert(&late);
    ASSERT_NE(reused, nullptr);
    EXPECT_EQ(reused->nIcon, 0);
    EXPECT_TRUE(reused->tip.isEmpty());
    EXPECT_EQ(reused->key, &late);
    expected[&late] = reused;

    EXPECT_EQ(store.size(), expected.size());
    for (const auto& [key, vehicle] : expected) EXPECT_EQ(store.Find(key), vehicle);
    EXPECT_EQ(store.Find(&keys[0]), nullptr);
    std::set<const MapVehicle*> walked;
    EXPECT_EQ(QString(store.Find(&keys[1])->tip), QStringLiteral("tip of 1, a text of some length"));
    store.ForEach([&](const MapVehicle& vehicle) {
        EXPECT_EQ(expected.at(vehicle.key), &vehicle);
        EXPECT_TRUE(walked.insert(&vehicle).second);
    });
    EXPECT_EQ(walked.size(), expected.size());
}

// A fleet taken off the map gives its slots back with its last vehicle; the store serves the next vehicles afresh.
TEST(VehicleStoreTest, TheSlotsGoWithTheLastVehicle) {
    CVehicleStore store;
    std::vector<int> keys(1000);
    for (int& key : keys) {
        MapVehicle* vehicle = store.Insert(&key);
        ASSERT_NE(vehicle, nullptr);
        vehicle->name = QStringLiteral("vehicle");
    }
    EXPECT_GE(store.SlotCount(), keys.size());
    for (size_t i = 0; i + 1 < keys.size(); ++i) ASSERT_TRUE(store.Erase(&keys[i]));
    EXPECT_GE(store.SlotCount(), keys.size()) << "a vehicle still on the map keeps its place";
    ASSERT_TRUE(store.Erase(&keys.back()));
    EXPECT_EQ(store.SlotCount(), 0u);
    EXPECT_EQ(store.size(), 0u);
    MapVehicle* again = store.Insert(&keys[0]);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(store.Find(&keys[0]), again);
    EXPECT_TRUE(again->name.isEmpty());
    again->name = QStringLiteral("again");
    EXPECT_EQ(QString(again->name), QStringLiteral("again"));
    int walked = 0;
    store.ForEach([&walked](const MapVehicle&) { ++walked; });
    EXPECT_EQ(walked, 1);
}
