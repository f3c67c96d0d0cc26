/*
 * Converts an alarm's raw bytes into a SearchFileRecord and reads the picture's details back out
 * of it. MakePictureFileRecord copies fields from fixed offsets, so the size check must precede
 * every read. The Picture functions then supply the players with channel, device, file name and
 * dated folder, the last by laying the fields out as bytes again for the model's helper.
 */
#include "video/picture/PictureFileRecord.h"

#include <algorithm>
#include <array>

#include "model/GpsText.h"
#include "model/ModelText.h"

namespace video {

namespace {

constexpr size_t kAlarmRecordBytes = 748;
constexpr size_t kAlarmPath = 428;
constexpr size_t kAlarmPathChars = 251;
constexpr size_t kAlarmPackedTime = 68;
constexpr size_t kAlarmSubType = 146;
constexpr size_t kAlarmParams = 148;

// Assembles the value low byte first, whatever the alignment: bytes 01 02 00 00 give 513.
int32_t ReadI32(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<int32_t>(uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
                                uint32_t(bytes[at + 3]) << 24);
}

template <size_t N>
void CopyText(char (&field)[N], std::span<const uint8_t> bytes, size_t at, size_t maxChars) {
    static_assert(N > 0);
    // Leaves at least one byte of the field for the terminator, however large maxChars is.
    const auto source = bytes.subspan(at, std::min(maxChars, N - 1));
    const auto end = std::find(source.begin(), source.end(), uint8_t(0));
    // Clearing the whole field supplies the terminator and leaves no old text behind a short
    // value.
    std::fill(std::begin(field), std::end(field), '\0');
    std::copy(source.begin(), end, field);
}

// Stops at the field's end when it holds no zero byte.
template <size_t N>
std::string FieldText(const char (&field)[N]) {
    return std::string(field, std::find(field, field + N, '\0'));
}

}  // namespace

SearchFileRecord MakePictureFileRecord(std::span<const uint8_t> alarm) {
    SearchFileRecord record{};
    if (alarm.size() < kAlarmRecordBytes) return record;
    CopyText(record.szFile, alarm, kAlarmPath, kAlarmPathChars);
    const uint32_t packed = static_cast<uint32_t>(ReadI32(alarm, kAlarmPackedTime));
    // Year takes the low 6 bits, month the next 4, day the next 5. For 5336 that is 24, 3 and 5: 5
    // March 2024. Years thus range from 2000 to 2063.
    record.nYear = static_cast<int>(packed & 0x3F) + 2000;
    record.nMonth = static_cast<int>((packed >> 6) & 0xF);
    record.nDay = static_cast<int>((packed >> 10) & 0x1F);
    CopyText(record.szDevIdno, alarm, 0, 31);
    // The alarm's four parameters follow the device IDNO (the first is the channel), then its sub-type.
    record.nRecType = ReadI32(alarm, kAlarmParams);
    record.nFileSize = ReadI32(alarm, kAlarmParams + 4);
    record.nFileType = ReadI32(alarm, kAlarmParams + 8);
    record.nLocation = ReadI32(alarm, kAlarmParams + 12);
    // The cast to 16 bits keeps the sign: bytes FE FF become -2, not 65534.
    record.nServerId = static_cast<int16_t>(alarm[kAlarmSubType] | alarm[kAlarmSubType + 1] << 8);
    return record;
}

int PictureChannel(const SearchFileRecord& record) {
    return record.nRecType;
}

std::string PictureDevIdno(const SearchFileRecord& record) {
    return FieldText(record.szDevIdno);
}

QString PictureFileName(const SearchFileRecord& record) {
    return model::DevicePathToFileName(model::AnsiText(FieldText(record.szFile)));
}

QString PictureDatedFolder(const QString& folder, const SearchFileRecord& record) {
    // The model's helper reads the record's bytes: year, month, day at 256-264 and the device at 276.
    std::array<uint8_t, 280 + 32> bytes{};
    auto put = [&](size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
    };
    put(256, record.nYear);
    put(260, record.nMonth);
    put(264, record.nDay);
    const std::string idno = FieldText(record.szDevIdno);
    // The device text has at most 32 bytes and 36 remain from offset 276, so zero bytes always
    // follow it.
    std::copy(idno.begin(), idno.end(), bytes.begin() + 276);
    QString out;
    return model::MakeDatedFolder(out, folder, bytes) ? out : QString();
}

}  // namespace video
