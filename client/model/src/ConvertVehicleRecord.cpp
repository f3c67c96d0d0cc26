/*
 * Makes a copy of a vehicle record in which the UTF-8 text fields are converted to the ANSI code
 * page, leaving the other fields as they were. Text is read from the untouched input and written
 * to the copy, so no conversion sees an already converted field. The device type decides which
 * further text fields are converted.
 */
#include "model/ConvertVehicleRecord.h"

#include <string>

#include "model/ModelText.h"
#include "platform/CodePage.h"

namespace model {

namespace {

void StoreAnsi(DevListVehicle& out, size_t offset, size_t width, std::string_view utf8) {
    // The output starts as a copy of the input, so the field is cleared first; otherwise the tail
    // of a longer UTF-8 text could remain behind a shorter ANSI one.
    std::memset(out.bytes.data() + offset, 0, width);
    if (utf8.empty()) return;
    platform::CopyAnsiBounded(reinterpret_cast<char*>(out.bytes.data() + offset), width, platform::Utf8ToAnsi(utf8));
}

void ConvertField(DevListVehicle& out, const DevListVehicle& in, size_t offset, size_t width) {
    StoreAnsi(out, offset, width, in.Text(offset, width));
}

void ConvertNames(DevListVehicle& out, const DevListVehicle& in, size_t first, size_t count) {
    for (size_t i = 0; i < count; ++i) ConvertField(out, in, first + veh::kNameTextSize * i, veh::kNameTextSize);
}

}  // namespace

DevListVehicle ConvertVehicleRecordToAnsi(const DevListVehicle& in) {
    DevListVehicle out = in;
    ConvertField(out, in, veh::kIdno, veh::kIdnoSize);
    constexpr size_t kBase = veh::kNameSize - 1;
    // The name and its extension are joined before conversion, so a multibyte character divided
    // between the two fields is converted whole.
    StoreAnsi(out, veh::kName, veh::kNameSize,
              JoinContinued(in.Text(veh::kName, kBase), kBase, in.Text(veh::kNameExt, veh::kNameExtSize)));
    ConvertField(out, in, veh::kShortText, veh::kShortTextSize);
    ConvertField(out, in, veh::kNameExt, veh::kNameExtSize);
    // Each type has its own set of text fields, and converting another type's set would overwrite
    // unrelated bytes. Other types get only the common texts above.
    switch (in.DevType()) {
        case 1:
            ConvertNames(out, in, veh::kChannelNames, veh::kChannelNameCount);
            ConvertNames(out, in, veh::kIoNames9To12, 4);
            ConvertNames(out, in, veh::kIoNames1To8, 8);
            ConvertNames(out, in, veh::kSensorNames, veh::kSensorNameCount);
            ConvertNames(out, in, veh::kTextA, 7);  // texts A..G follow one another
            break;
        case 3:
            ConvertNames(out, in, veh::kDvsChannelNames, veh::kDvsChannelNameCount);
            ConvertNames(out, in, veh::kDvsIoNames, veh::kDvsIoNameCount);
            ConvertNames(out, in, veh::kDvsSensorNames, veh::kSensorNameCount);
            ConvertNames(out, in, veh::kDvsTextA, 2);
            break;
        case 2:
            ConvertField(out, in, veh::kTermTextA, veh::kTermTextASize);
            ConvertField(out, in, veh::kTermTextB, veh::kNameTextSize);
            ConvertField(out, in, veh::kTermTextC, veh::kTermTextCSize);
            ConvertField(out, in, veh::kTermTextD, veh::kTermTextDSize);
            break;
        default:
            break;
    }
    return out;
}

}  // namespace model
