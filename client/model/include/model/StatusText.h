#pragma once

// Texts of a device's status (the GPS block of its status record) as the operator reads them: three
// comma-separated lists (NORMAL status items, ALARM items, EXTRA IO and channel lists) for trees, lists and
// icons, an HTML tool tip for the map and the track replay, and a short extra tip for device lists.
//
// Words come from the language table by id. In the HTML tips every value that comes from a server or a
// device (device texts, IO, channel and sensor names, addresses) is HTML-escaped; labels and the model's
// own markup stay literal. Free functions without state, for the UI thread; the vehicle's device list is
// copied under the vehicle's lock before it is walked.

#include <cstdint>

#include <QString>

#include "model/DevStatus.h"
#include "model/ModelRecords.h"

class CDevBase;
class CVehicleBase;

namespace model {

// ---- text assembly
// Appends the separator to a non-empty text, unless the separator is one character that already ends it.
void AppendSeparator(QString& text, const QString& separator);
// Nothing for an empty item; else AppendSeparator and the item.
void AppendWithSeparator(QString& text, const QString& item, const QString& separator);
// Appends one tip line: <span class ="b">label:</span>value<br/>.
void AppendTipLine(QString& tip, const QString& label, const QString& value);
// Inserts "<br/>" after the first "," found at an index greater than 25 (at most one break).
QString BreakLongList(const QString& text);
// Appends the item (after "," when the list is not empty) to NORMAL when the alarm type is shielded or
// forceNormal is set, else to ALARM.
void AddStatusItem(int alarmType, QString& normal, QString& alarm, const QString& item, bool forceNormal);

// ---- what an alarm text reads
// Of the GPS block it is given (a vehicle's own status): the fix and state bits of status word 1 (0, 13, 14, 16),
// the alarm bits of status word 2 (0-11) and whether the position is given; of each device's own status (the disk
// items): the disk bits of status word 1 (8, 9, 28-31), and its valid time decides when the device is lost. The
// fleet counts follow a status only when what they read of it changes (CDevStatus::Take): an alarm item that reads
// another bit adds it here.
inline constexpr CDevStatus::Followed kVehicleStatusFollowed{0x00016001u, 0x00000FFFu, 0u, true, false};
inline constexpr CDevStatus::Followed kDeviceStatusFollowed{0xF0000300u, 0u, 0u, false, true};

// ---- the three lists and the tips
// Fills NORMAL, ALARM and EXTRA for one device (texts are appended to what the caller passes). With client
// bit 11 every device gets the GPS-device texts; else type-1 and video-protocol devices get the video-device
// texts and GPS-protocol devices the GPS-device texts. A null device gives nothing.
void GetVehicleStatusTexts(const GpsRecord& gps, const CDevBase* device, QString& normal, QString& alarm,
                           QString& extra, bool withTemperatures);
// The HTML tip of a device: the video-device tip, the DVS tip or the GPS-device tip; empty for other devices.
QString FormatStatusTip(const GpsRecord& gps, const CDevBase& device, bool useLiveAddress, float distanceKm,
                        bool plainMileage);
// The state of a device from its own status record as one text: its NORMAL items, then its ALARM items,
// joined by ","; empty when it has neither.
QString FormatDeviceStateText(const CDevBase& device);
// "label:text A(text B)" and the hundredths value for video devices; empty for other devices.
QString FormatDeviceExtraTip(const CDevBase& device, const GpsRecord& gps);

// ---- single tests and items
// 3 when forced; 4 when status-1 bits 1 and 13 are set and the state lasted over 180 s; else 1.
int GetStatusIconKind(const GpsRecord& gps, bool forced);
bool IsStatusBit7Set(const GpsRecord& gps);
// IsGpsValid and status-2 bit 18 clear.
bool IsPositionUsable(const GpsRecord& gps);
// Status-1 bit 7 set: text 63010 onto NORMAL without a separator, returns 1; clear: text 63011 as alarm
// type 18, returns 0.
int AddBit7Item(const GpsRecord& gps, QString& normal, QString& alarm);
// Device type 1 only: the running state of status-1 bit 1.
void AddBit1Item(const GpsRecord& gps, const CDevBase& device, QString& normal, QString& alarm);
// The duration of the reported state, or the states of status-1 bits 14 and 16 (valid positions only).
void AddDurationItem(const GpsRecord& gps, QString& normal, QString& alarm);
// The disk items of one device's status word 1 and disk kind; sets fault when a disk is faulty.
void AddDiskItems(uint32_t status1, int diskKind, QString& normal, QString& alarm, bool& fault);
// The disk items of every device of the vehicle, then the state of status-1 bits 10-12.
void AddDiskAndBits10Items(const GpsRecord& gps, const CVehicleBase& vehicle, QString& normal, QString& alarm);
// Runs the disk items of every device of the vehicle into a scratch NORMAL and the given ALARM; true when a
// disk is faulty.
bool HasDiskFault(const CVehicleBase& vehicle, QString& alarm);
// The device's state pair as a text (empty with server version 2, without a device, or for other kinds).
QString StatePairItem(const CDevBase* device);

// A language text used as a number format: "%d" (with optional flags, width and "0") takes the next number,
// "%%" gives "%"; any other conversion stays literal and no value is read for it. Never reads more numbers
// than given.
QString FormatNumbers(const QString& format, std::initializer_list<int> values);

// The temperatures of the device's sensors ("name:%0.1f " each) after text, with "," between when both are
// non-empty; nothing for a device without sensors.
void AppendTemperatureTexts(const GpsRecord& gps, const CDevBase& device, QString& text);
// 3 with an alarm text; else 4 when status-1 bits 1 and 13 are set and the state duration exceeds 180; else 1.
int GetGpsStatusKind(const GpsRecord& gps, bool hasAlarmText);

}  // namespace model
