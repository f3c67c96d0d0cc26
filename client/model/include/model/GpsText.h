#pragma once

// Tests and texts of the GPS block of a status record (GpsRecord) and of values that travel with it:
// position validity, coordinates, speed and distance in the user's unit, heading, dates and durations,
// sizes, request result codes, map-object and network types, and small file and text utilities.
//
// Words come from the language table by id; the fixed formats are those of the platform's other clients.
// Free functions without state, callable from any thread (settings and registries take their own locks).

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <QString>
#include <QStringList>

#include "model/ModelRecords.h"
#include "platform/WinTypes.h"

class QDate;
class QTime;

namespace model {

// ---- validity and coordinates
// Bit 0 of status word 1 set and both coordinates non-zero.
bool IsGpsValid(const GpsRecord& gps);
// Bit 18 of status word 2.
bool HasInvalidPositionFlag(const GpsRecord& gps);
// "%f" of a coordinate in millionths of a degree.
QString FormatCoordinate(int32_t coordinate);
// The coordinate when bit 0 of status word 1 or bit 18 of status word 2 is set; else empty.
QString GetLongitudeText(const GpsRecord& gps);
QString GetLatitudeText(const GpsRecord& gps);
// Language text 20085 when the block is not valid or flagged invalid, else "longitude, latitude".
QString GetPositionText(const GpsRecord& gps);

// ---- speed, distance and heading (unit: the speed-unit setting; an unknown unit gives an empty text)
QString FormatSpeed(float kmPerHour);
// FormatSpeed of (speed word AND 0x3FFF) / 10.
QString FormatGpsSpeed(const GpsRecord& gps);
QString FormatDistance(double km, bool withUnit);
// The mileage (metres) as a distance with its unit.
QString FormatRecordMileage(const GpsRecord& gps);
// "%0.2f %s" of the value / 100 and language text 39664.
QString FormatHundredthsText(uint32_t value);
// ((degrees + 22) / 45) AND 7.
int DirectionSector(int degrees);
// Language texts 20077..20084 by sector.
QString DirectionText(int degrees);
// The heading's direction text when bit 0 of status word 1 is set; else text 20085.
QString GetDirectionText(const GpsRecord& gps);
// "speed(direction)" when the block is valid; else text 20085.
QString FormatSpeedAndDirection(const GpsRecord& gps);
// True when seconds or distance is 0, or |distance / seconds| < 60.
bool IsPlausibleMove(double distance, double seconds);

// ---- times and durations
// A day and a time of day as a calendar record; weekday and milliseconds 0.
SYSTEMTIME DateTimeToSystemTime(const QDate& date, const QTime& time);
// Calendar record of the block's packed time; weekday and milliseconds 0.
SYSTEMTIME GpsTimeToSystemTime(const GpsRecord& gps);
// The packed fields into the caller's record; weekday and milliseconds stay as they were.
void PackedTimeToSystemTime(uint32_t packed, SYSTEMTIME& out);
// 1 when a is later, -1 when earlier, 0 when equal; field by field, no calendar check.
int ComparePackedTime(uint32_t a, uint32_t b);
// "%04d-%02d-%02d %02d:%02d:%02d".
QString FormatDateTimeText(const SYSTEMTIME& time);
// "%d-%d-%d".
QString FormatDate(int year, int month, int day);
// "%02d:%02d:%02d" of the count of seconds taken modulo one day (a negative count counts back from midnight).
QString FormatSecondsOfDay(int64_t seconds);

// ---- sizes, codes and kinds
// "%.3fMB" of bytes / 1024 / 1024.
QString FormatMegabytes(int64_t bytes);
// Language text of a request result code; text 10534 for a code without one.
QString GetResultCodeText(int code);
// Text 10525 followed by GetResultCodeText.
QString FormatResultMessage(int code);
// Category codes 1..10: texts 69419..69428; 11 and 12: texts 69434 and 69435; else empty.
QString GetMapObjectTypeText(int type);
// 0 "3G", 1 "Wifi", 2 text 27113, 3 "4G", else "unknow net type".
QString NetworkTypeText(int type);
QString GetTwoStateTextA(int value);  // 0: text 27001, 1: text 27002, else empty
QString GetTwoStateTextB(int value);  // 1: text 27002, else text 27001
QString GetTwoStateTextC(int flag);   // non-zero: text 31093, else 31092
QString GetTwoStateTextD(int flag);   // non-zero: text 31095, else 31094

// ---- model lookups
// The device text and channel name of a device's channel (the owning vehicle's numbering). False, outputs
// untouched, when no registered vehicle has the device. The device IDNO is matched in the ANSI code page,
// the form in which IDNO keys are kept.
bool GetChannelTexts(const QString& devIdno, int channel, QString& deviceText, QString& channelName);
// The names of the device's channels whose bit is set in the mask, joined by ","; empty without the device.
QString ChannelMaskText(int32_t devId, uint32_t mask);

// ---- file and text utilities
// The part after the last backslash (or slash when there is none); backslashes and colons become "-".
QString DevicePathToFileName(const QString& path);
// False with 0 when the file's status cannot be read; else true with its length (0 when it does not open).
bool GetFileLength(const QString& path, int64_t& length);
// base + "<text at 276>\YYYY-MM-DD\" of a found-file record (at least 280 bytes: name at 276 up to the
// record's end or 52 bytes, date at 256/260/264), created on disk. The name is made safe as one folder
// name. False when the record is short or the folders cannot be made (out is set either way when the
// record is long enough).
bool MakeDatedFolder(QString& out, const QString& baseFolder, std::span<const uint8_t> searchFileRecord);
// True when the path exists, else whether that one folder could be made.
bool EnsureDirectory(const QString& path);
// Appends the pieces between separators; a last empty piece is not appended.
void SplitWideText(const QString& text, QChar separator, QStringList& out);
// Copies at most 1023 characters, splits off the first piece at any separator character and later pieces
// at "-", and appends the integer value of each piece (leading digits; none give 0).
void SplitToInts(const QString& text, const QString& separators, std::vector<int>& out);

}  // namespace model
