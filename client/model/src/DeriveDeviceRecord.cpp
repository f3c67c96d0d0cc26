/*
 * Builds a device record from a vehicle record, copying the shared fields and the body and
 * expanding the vehicle's counts into number lists. CDevBase later parses such lists back into
 * sorted numbers.
 */
#include "model/DeriveDeviceRecord.h"

#include <string>

namespace model {

namespace {

// "1,2,...,count", cut after the last whole number that fits the field with its NUL.
std::string NumberList(int count) {
    std::string list;
    for (int i = 1; i <= count; ++i) {
        std::string next = (list.empty() ? std::string() : std::string(",")) + std::to_string(i);
        // Leaves room for the NUL and never cuts inside a number: a field of 8 bytes takes
        // "1,2,3,4" (7 characters), and ",5" no longer fits. A count of 0 gives an empty list.
        if (list.size() + next.size() > dev::kListSize - 1) break;
        list += next;
    }
    return list;
}

}  // namespace

DevListDevice DeriveDeviceRecord(const DevListVehicle& vehicle) {
    DevListDevice d;
    d.SetI32(dev::kId, vehicle.Id());
    // The device's vehicle idno is filled from the vehicle's name field, not from its idno.
    d.SetText(dev::kVehicleIdno, dev::kVehicleIdnoSize, vehicle.Text(veh::kName, veh::kNameSize));
    d.SetText(dev::kIdno, dev::kIdnoSize, vehicle.Text(veh::kIdno, veh::kIdnoSize));
    d.SetText(dev::kShortText, dev::kShortTextSize, vehicle.Text(veh::kShortText, veh::kShortTextSize));
    const std::string ioList = NumberList(vehicle.U8(veh::kIoCount));
    d.SetText(dev::kChannelList, dev::kListSize, NumberList(vehicle.U8(veh::kChannelCount)));
    d.SetText(dev::kIoList, dev::kListSize, ioList);
    d.SetText(dev::kThirdList, dev::kListSize, ioList);
    d.SetText(dev::kFourthList, dev::kListSize, NumberList(vehicle.U8(veh::kSensorCount)));
    d.SetU32(dev::kFeatureWord, vehicle.U32(veh::kFeatureWord));
    d.SetI32(dev::kDevType, vehicle.I32(veh::kDevType));
    d.SetI32(dev::kAuxValue, vehicle.I32(veh::kAuxValue));
    // Marks the device as a main one, so CDevBase does not shift its channel and IO indexes when
    // it looks up names.
    d.SetU8(dev::kMainFlag, 1);
    for (size_t i = 0; i < 5; ++i) d.SetU8(dev::kKind + i, vehicle.U8(veh::kKind + i));
    d.SetU8(dev::kStateByte1, vehicle.U8(veh::kStateByte1));
    d.SetU8(dev::kStateByte2, vehicle.U8(veh::kStateByte2));
    d.SetI32(dev::kOnline, vehicle.I32(veh::kOnline));
    d.SetI32(dev::kStateValue1, vehicle.I32(veh::kStateValue1));
    d.SetI32(dev::kStateValue2, vehicle.I32(veh::kStateValue2));
    std::memcpy(d.bytes.data() + dev::kBody, vehicle.bytes.data() + veh::kBody, veh::kBodySize);
    return d;
}

}  // namespace model
