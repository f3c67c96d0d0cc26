#pragma once

// Writers of the server records the model reads, and a fixture that puts the model's globals into a known
// state (ANSI texts in GBK, server version 2, empty registries, language texts "T<id>", a fixed clock).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "model/ModelRecords.h"

class CDevBase;
class CVehicleBase;

namespace modeltest {

struct VehicleSpec {
    int32_t id = 1;
    std::string idno = "V1";
    std::string name = {};
    int32_t devType = 1;
    int32_t groupId = 0;
    int channels = 0;
    int icon = 1;
};
model::DevListVehicle MakeVehicle(const VehicleSpec& spec);

struct DeviceSpec {
    int32_t id = 1;
    std::string vehicleIdno = "V1";
    std::string idno = "D1";
    int32_t devType = 1;
    std::string channels = {};  // e.g. "1,2,3,4"
    std::string ios = {};
    bool main = true;
    int32_t online = 0;
    uint8_t kind = 0;
};
model::DevListDevice MakeDevice(const DeviceSpec& spec);

model::DevListGroup MakeGroup(int32_t id, int32_t parentId, std::string_view name);

// A status record for the device with a packed time and a GPS fix at the given position.
model::VehiStatusRecord MakeStatus(std::string_view devIdno, uint32_t packedTime, int32_t longitude = 113000000,
                                   int32_t latitude = 22000000);
uint32_t Packed(uint32_t year, uint32_t month, uint32_t day, uint32_t hour = 0, uint32_t minute = 0,
                uint32_t second = 0);

// Clock of the fixture, seconds since 1970 of local time (LocalTimeToSeconds form).
void SetNow(int64_t seconds);

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    static void SetUtf8(bool utf8);
    static void SetClientBits(uint32_t bits);
    static void SetLostHours(int hours);
};

}  // namespace modeltest
