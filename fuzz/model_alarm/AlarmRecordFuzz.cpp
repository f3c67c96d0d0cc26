// Reads the input as a delivered vehicle-alarm record, reads every field back and builds its texts with a
// device taken from the input, the way the alarm list does. Language texts, settings and the other providers
// are fixed values, so nothing outside the input (files, the alarm plug-in) is read.
//
// Input: byte 0 selects the UTF-8 flag (bit 0), the client switches (bit 1: GPS-device protocol for every
// device), the speed unit (bits 2-3) and whether a device record follows (bit 4). Then, with bit 4, the
// 960-byte device record; the rest is the delivery.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include <QString>

#include "FuzzCheck.h"
#include "model/AlarmRecord.h"
#include "model/AlarmText.h"
#include "model/DevBase.h"
#include "model/FactoryDevice.h"
#include "model/FleetTextEnv.h"
#include "model/LoginSvrInfo.h"
#include "model/ModelEnv.h"
#include "model/ModelRecords.h"

using namespace model;

namespace {

uint8_t g_control = 0;

void InstallProviders() {
    ModelServices services;
    services.langText = [](int id) { return QStringLiteral("[%1]").arg(id); };
    services.clientBit = [](int bit) { return bit == 11 && (g_control & 2) != 0; };
    services.devLostHours = [] { return 72; };
    services.localNowSeconds = [] { return int64_t{1773477005}; };
    SetModelServices(std::move(services));

    FleetTextServices text;
    text.speedUnit = [] { return (g_control >> 2) & 3; };
    text.diskSetting = [] { return 1; };
    text.mapObjectName = [](int32_t id) { return id % 3 == 0 ? QString() : QStringLiteral("area %1").arg(id); };
    text.alarmShielded = [](int type) { return type % 7 == 0; };
    text.liveAddress = [](int32_t first, int32_t second) { return QStringLiteral("%1,%2").arg(first).arg(second); };
    text.pluginAlarmTexts = [](std::span<const uint8_t> body, QString& type, QString& info) {
        if (body.empty()) return;
        type = QStringLiteral("plugin %1").arg(body[0]);
        info = QStringLiteral("info %1").arg(body.size());
    };
    SetFleetTextServices(std::move(text));
}

void CheckText(const QString& text) {
    Check(text.size() <= AlarmTextResult::kMaxTextChars);
    Check(text.isEmpty() || !text.back().isHighSurrogate());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    InstallProviders();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    g_control = data[0];
    SvrAppInfo app;
    app.SetU8(app::kUtf8Flag, (g_control & 1) ? 1 : 0);
    g_LoginSvrInfo.SetAppInfo(app);

    std::span<const uint8_t> in(data + 1, size - 1);
    DevListDevice deviceRecord;
    if ((g_control & 16) != 0) {
        auto parsed = ParseRecord<DevListDevice>(in);
        if (!parsed) return 0;
        deviceRecord = *parsed;
        in = in.subspan(kDevListDeviceSize);
    }

    const auto record = VehiAlarmRecord::Parse(in);
    if (!record) return 0;
    const size_t expected = record->AlarmType() == alarmtype::kLongText ? kVehiAlarmRecordSize132
                            : record->AlarmType() == alarmtype::kVehicleChange && in.size() >= kVehiAlarmRecordSize131
                                ? kVehiAlarmRecordSize131
                                : kVehiAlarmRecordSize;
    Check(record->Bytes().size() == expected && std::equal(record->Bytes().begin(), record->Bytes().end(), in.begin()));
    Check(record->Body().size() == expected - alarm::kBody);

    // Texts stay inside their fields.
    Check(record->DevIdno().size() <= alarm::kDevIdnoSize && record->AlarmKey().size() <= alarm::kAlarmKeySize);
    Check(record->Text1().size() <= alarm::kText1Size && record->Text2().size() <= alarm::kText2Size);
    Check(record->LongText().size() <= alarm::kLongTextSize);
    if (record->AlarmType() == alarmtype::kLongText)
        Check(record->Param3() == 0 && record->Text1().empty() && record->Text2().empty());
    else
        Check(record->LongText().empty());
    Check(record->VehicleChange().has_value() == (expected == kVehiAlarmRecordSize131));
    volatile int64_t sink = record->Gps().longitude + record->AlarmTime() + record->SubType() + record->Param1() +
                            record->Param2() + record->Param4() + record->SubType2() + record->SubType3();
    (void)sink;

    const int code = record->AlarmType();
    if (const int end = AlarmEndCodeOf(code)) Check(AlarmStartCodeOf(end) == code);
    if (const int start = AlarmStartCodeOf(code)) Check(AlarmEndCodeOf(start) == code);

    std::shared_ptr<CDevBase> device = g_FactoryDevice.Create(deviceRecord.I32(dev::kDevType));
    device->SetDevInfo(deviceRecord);

    AlarmTextResult result;
    QString detail;
    FormatAlarmText(*record, result, detail, *device);
    CheckText(result.text);
    Check(result.ended == 0 || result.ended == 1);

    AlarmTextResult gps;
    QString gpsDetail;
    FormatGpsAlarmText(*record, gps, gpsDetail);
    CheckText(gps.text);
    Check(gps.ended == 0);

    QString shared;
    FormatSharedDetail(*record, shared);
    QString speed;
    FormatAreaSpeedText(*record, speed);
    sink = FormatAreaAlarmName(*record).size() + shared.size() + speed.size() + detail.size() + gpsDetail.size();
    return 0;
}
