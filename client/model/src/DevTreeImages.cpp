/*
 * Lays out the tree's image list and computes indexes into it from vehicle and channel state. The
 * order of the files and the index arithmetic depend on each other, so a file added or removed in
 * the middle shifts the images after it. The map icon is derived from the same vehicle state
 * through a table.
 */
#include "model/DevTreeImages.h"

#include "model/DevBase.h"
#include "model/StatusText.h"
#include "model/VehicleBase.h"

namespace {
// The alarm list of the main device's status texts, as the tree shows it.
bool MainDeviceHasAlarmText(const CVehicleBase& vehicle, const model::GpsRecord& gps) {
    const auto main = vehicle.GetMainDevice();
    QString normal;
    QString alarm;
    QString extra;
    model::GetVehicleStatusTexts(gps, main.get(), normal, alarm, extra, false);
    return !alarm.isEmpty();
}
}  // namespace

QStringList CDevTreeImages::ImageFiles(const QString& commonFolder) {
    QStringList files;
    files << commonFolder + QStringLiteral("root.bmp");
    for (int i = 0; i < 4; ++i) files << commonFolder + QStringLiteral("group.bmp");
    files << commonFolder + QStringLiteral("chn_normal.bmp") << commonFolder + QStringLiteral("chn_alarm.bmp")
          << commonFolder + QStringLiteral("chn_recording.bmp") << commonFolder + QStringLiteral("chn_videoing.bmp");
    // Fills indexes 9 to 14, so that the block of type 1 starts at 15.
    for (int i = 0; i < 6; ++i) files << commonFolder + QStringLiteral("chn_record_faild.bmp");
    static const char* const kStates[] = {"alarm",      "offline",   "online", "parkaccon",
                                          "stopaccoff", "stopaccon", "IOName"};
    // Ten entries per type: the seven states in the order of GetVehicleIconState's results, then
    // three fillers.
    for (int type = 1; type <= 8; ++type) {
        for (const char* state : kStates)
            files << QStringLiteral("%1%2_%3.bmp").arg(commonFolder).arg(type).arg(QLatin1String(state));
        for (int i = 0; i < 3; ++i) files << QStringLiteral("%1%2_parkaccon.bmp").arg(commonFolder).arg(type);
    }
    // Covers indexes 95 to 114, where icon types 9 and 10 would land.
    for (int i = 0; i < 20; ++i) files << commonFolder + QStringLiteral("8_alarm.bmp");
    return files;
}

int CDevTreeImages::LoadImageList(const QString& commonFolder, IDevTreeImageSink& sink) const {
    int loaded = 0;
    for (const QString& file : ImageFiles(commonFolder)) {
        if (sink.AddBitmapFile(file)) {
            ++loaded;
        } else {
            // The blank takes the place of the file that failed, so later images keep their
            // indexes.
            sink.AddBlank();
        }
    }
    return loaded;
}

// The first match wins: offline hides everything else, and the bits tested for 6 come before an
// alarm text.
int CDevTreeImages::GetVehicleIconState(const CVehicleBase& vehicle) const {
    if (!vehicle.IsOnline()) return 1;
    const model::GpsRecord gps = vehicle.GetStatus().Gps();
    const uint32_t s1 = gps.status1;
    if ((s1 & 0x0FF00000u) != 0 || (gps.status3 & 0x0FFF0000u) != 0) return 6;
    if (MainDeviceHasAlarmText(vehicle, gps)) return 0;
    if (!model::IsPositionUsable(gps)) return 3;
    if ((s1 & (1u << 13)) == 0) return 2;
    if ((s1 & (1u << 1)) == 0) return 4;
    // A duration of 180 still gives 2, 181 gives 5.
    if (gps.stateDuration <= 180) return 2;
    return 5;
}

int CDevTreeImages::GetVehicleImageIndex(const CVehicleBase& vehicle) const {
    // Type 2 in state 3 gives 28, which is 2_parkaccon.bmp.
    return vehicle.GetIconType() * 10 + GetVehicleIconState(vehicle) + 5;
}

int CDevTreeImages::GetMapIconState(const CVehicleBase& vehicle) const {
    static const int kMap[] = {3, 1, 0, 2, 10, 9, 11};
    const int state = GetVehicleIconState(vehicle);
    return state >= 0 && state <= 6 ? kMap[state] : 1;
}

// The results are positions in ImageFiles: 7 is chn_recording, 9 chn_record_faild, 8 chn_videoing
// and 5 chn_normal. The third flag counts only when the first is off.
int CDevTreeImages::GetChannelImageIndex(bool first, bool second, bool third) {
    if (first && second) return 7;
    if (first) return 9;
    if (third) return 8;
    return 5;
}
