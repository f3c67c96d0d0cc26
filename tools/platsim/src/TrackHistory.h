#pragma once

// The demo fleet's stored tracks: where every device was at any moment of any day, on the same loops the live
// demo drives, and the answers to the client's track queries (4/1, and 4/22 of version-2 servers) built from it.
//
// Each day, for every device: a report every 10 s while it moves (about 10 m/s, its device mileage growing with
// the distance driven), two parking stretches (12:00-12:40, 18:00-18:20) standing with the engine off, five
// minutes without a fix from 10:00, and two jumps (one report 5 km off its loop at 09:00 and at 15:00). The
// fleet's second device reports no mileage. Nothing lies in the future: today's history ends now.
//
// A query names a device IDNO (or, for version 2, a vehicle IDNO: its first device), two times and three options
// (1, the distance filter in metres, the parking interval in seconds). A parking stretch at least as long as the
// parking interval becomes one report with status bit 13 and the stretch's seconds at GPS byte 52; moving reports
// closer than the distance filter to the last one sent are left out. Any thread; no state beyond the clock.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Fleet.h"
#include "UserDataServer.h"

namespace platsim {

class CTrackHistory {
public:
    static constexpr int kStepSeconds = 10;
    static constexpr uint32_t kCountKind = 19;
    static constexpr uint32_t kPointKind = 6;
    static constexpr size_t kPointRecordSize = 148;
    static constexpr size_t kGpsSize = 72;
    // Seconds of the day.
    static constexpr int kNoFixBegin = 36000;
    static constexpr int kNoFixEnd = 36300;
    static constexpr int kJumps[2] = {32400, 54000};
    struct Stretch {
        int begin;
        int end;
    };
    static constexpr Stretch kParking[2] = {{43200, 45600}, {64800, 66000}};

    explicit CTrackHistory(const CFleet& fleet);

    // The 72-byte GPS block of the device (its index in the fleet, as CFleetState counts) at a local time given
    // as seconds since 1970 of the wall clock (no time zone applied).
    std::array<uint8_t, kGpsSize> GpsAt(size_t deviceIndex, int64_t civilSeconds) const;
    // The records answering a track query: the count record, then one record per report.
    std::optional<std::vector<CUserDataServer::QueryRecord>> Answer(std::span<const uint8_t> body, bool version2) const;
    // The device index an IDNO names (device first, then vehicle: its first device); -1 when none.
    int ResolveDevice(const std::string& idno, std::string* vehicleIdno = nullptr) const;

    // "Now" as wall-clock seconds since 1970 (default: the local time); tests set their own.
    void SetNow(std::function<int64_t()> now) { m_now = std::move(now); }
    static int64_t LocalNow();
    // Wall-clock seconds of a calendar time.
    static int64_t CivilSeconds(int year, int month, int day, int hour, int minute, int second);

private:
    struct DeviceEntry {
        size_t index = 0;
        std::string idno;
        std::string vehicleIdno;
    };
    std::map<std::string, DeviceEntry> m_devices;
    std::map<std::string, std::string> m_vehicleFirstDevice;
    std::function<int64_t()> m_now;
};

}  // namespace platsim
