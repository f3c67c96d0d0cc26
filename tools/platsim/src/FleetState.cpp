/*
 * Holds the changing state of the devices and turns it into status records on request. The
 * constructor numbers the devices in fleet order, and that index links the online flags, fix ages,
 * disk faults and fee states, and also determines parking and the place of the loop. The setters
 * store a value under the lock, and StatusRecord combines it with the clock when asked, so no
 * thread has to move the devices. The index and the device pointers do not change after
 * construction and are read without the lock.
 */
#include "FleetState.h"

#include <cmath>
#include <ctime>

#include "netcommon/Wire.h"

namespace platsim {

using namespace netcommon;

namespace {
// 32 bytes of IDNO and 72 bytes of GPS block.
constexpr size_t kStatusSize = 104;
constexpr double kPi = 3.14159265358979323846;

// Packs local time into 32 bits, from the lowest: year since 2000 (6), month (4), day (5), hour
// (5), minute (6), second (6). For 2024-03-05 10:20:30 that is 24 + (3 << 6) + (5 << 10) + (10 <<
// 15) + (20 << 20) + (30 << 26) = 2034570456.
uint32_t PackedLocalAt(std::time_t now) {
    std::tm local{};
    // Fills the caller's struct, unlike localtime with its shared buffer, so several threads may
    // build records at once.
    localtime_r(&now, &local);
    // The mask keeps the year out of the month's bits; six bits reach to 2063.
    const uint32_t year = static_cast<uint32_t>(local.tm_year + 1900 - 2000) & 0x3F;
    return year | (static_cast<uint32_t>(local.tm_mon + 1) << 6) | (static_cast<uint32_t>(local.tm_mday) << 10) |
           (static_cast<uint32_t>(local.tm_hour) << 15) | (static_cast<uint32_t>(local.tm_min) << 20) |
           (static_cast<uint32_t>(local.tm_sec) << 26);
}
}  // namespace

CFleetState::CFleetState(const CFleet& fleet)
    : m_clock([] { return std::chrono::steady_clock::now(); }), m_start(std::chrono::steady_clock::now()) {
    for (const Vehicle& v : fleet.vehicles) {
        for (const Device& d : v.devices) {
            const int index = static_cast<int>(m_devices.size());
            // With a repeated IDNO emplace keeps the first index, so lookups find the first
            // device.
            m_index.emplace(d.idno, index);
            // Points into the fleet passed in, which must outlive this object and keep its devices
            // where they are.
            m_devices.push_back(&d);
            // Without a state of its own every other device starts online.
            m_online.push_back(d.online ? *d.online : index % 2 == 0);
        }
    }
}

void CFleetState::SetClock(std::function<std::chrono::steady_clock::time_point()> clock) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_clock = std::move(clock);
    // The start is taken anew because times of two different clocks cannot be subtracted. The
    // clock is called with the lock held, here and in StatusRecord, so it must not call back into
    // this object.
    m_start = m_clock();
}

void CFleetState::StartMoving() {
    std::lock_guard<std::mutex> lock(m_lock);
    // A repeated call keeps the first start, so moving devices do not jump back.
    if (m_moving) return;
    m_moving = true;
    m_start = m_clock();
}

int CFleetState::IndexOf(const std::string& devIdno) const {
    auto it = m_index.find(devIdno);
    return it == m_index.end() ? -1 : it->second;
}

const Device* CFleetState::FindDevice(const std::string& devIdno) const {
    const int index = IndexOf(devIdno);
    return index < 0 ? nullptr : m_devices[static_cast<size_t>(index)];
}

bool CFleetState::IsOnline(const std::string& devIdno) const {
    const int index = IndexOf(devIdno);
    std::lock_guard<std::mutex> lock(m_lock);
    // The index is tested first, so an unknown device counts as offline and -1 never becomes a
    // vector index.
    return index >= 0 && m_online[static_cast<size_t>(index)];
}

bool CFleetState::SetOnline(const std::string& devIdno, bool online) {
    const int index = IndexOf(devIdno);
    if (index < 0) return false;
    std::lock_guard<std::mutex> lock(m_lock);
    m_online[static_cast<size_t>(index)] = online;
    return true;
}

std::string CFleetState::ToggleNext() {
    std::lock_guard<std::mutex> lock(m_lock);
    // Also keeps the modulo below from dividing by zero.
    if (m_devices.empty()) return {};
    // Steps through the fleet with a stride, so consecutive changes hit vehicles far apart.
    const size_t index = m_nextToggle % m_devices.size();
    // With ten devices the order is 0, 7, 4, 1, 8, 5, 2, 9, 6, 3 and then 0 again.
    m_nextToggle += 7;
    m_online[index] = !m_online[index];
    return m_devices[index]->idno;
}

bool CFleetState::IsParked(size_t index) {
    // Indexes 5, 11, 17 and so on.
    return index % 6 == 5;
}

bool CFleetState::SetFixAge(const std::string& devIdno, int64_t seconds) {
    const int index = IndexOf(devIdno);
    if (index < 0) return false;
    std::lock_guard<std::mutex> lock(m_lock);
    // Replaces an earlier age. It comes on top of the device's own fix lag: a lag of 10 and an age
    // of 300 give a fix 310 seconds old.
    m_fixAges[static_cast<size_t>(index)] = seconds;
    return true;
}

bool CFleetState::SetDiskFault(const std::string& devIdno, bool fault) {
    const int index = IndexOf(devIdno);
    if (index < 0) return false;
    std::lock_guard<std::mutex> lock(m_lock);
    // The vector stays empty until the first call, so readers check its size. Later calls change
    // nothing here and keep the flags already set.
    m_diskFaults.resize(m_devices.size(), false);
    m_diskFaults[static_cast<size_t>(index)] = fault;
    return true;
}

bool CFleetState::SetFeeState(const std::string& devIdno, int32_t code, int32_t detail) {
    const int index = IndexOf(devIdno);
    if (index < 0) return false;
    std::lock_guard<std::mutex> lock(m_lock);
    m_feeStates[static_cast<size_t>(index)] = {code, detail};
    return true;
}

std::vector<uint8_t> CFleetState::StatusRecord(const std::string& devIdno) const {
    std::vector<uint8_t> out(kStatusSize, 0);
    WriteText(out.data(), 32, devIdno, 31);
    const int known = IndexOf(devIdno);
    // An unknown IDNO still gets a full record, with the position of index 0. The tests of known
    // and device below keep the first device's own settings out of it.
    const size_t index = known >= 0 ? static_cast<size_t>(known) : 0;
    // Every sixth device is parked: it stays at the start of its loop with the engine off.
    const bool parked = IsParked(index);
    double seconds = 0;
    std::time_t fixTime = std::time(nullptr);
    bool diskFault = false;
    std::pair<int32_t, int32_t> fee{0, 0};
    const Device* device = known >= 0 ? m_devices[index] : nullptr;
    if (device != nullptr) fixTime -= device->fixLag;
    {
        // Covers just the reads of the changing state; the record is computed from local copies
        // afterwards.
        std::lock_guard<std::mutex> lock(m_lock);
        // Stays 0 for a parked device or before StartMoving, which fixes both position and
        // mileage.
        if (m_moving && !parked) seconds = std::chrono::duration<double>(m_clock() - m_start).count();
        if (const auto age = m_fixAges.find(index); known >= 0 && age != m_fixAges.end()) fixTime -= age->second;
        diskFault = known >= 0 && index < m_diskFaults.size() && m_diskFaults[index];
        if (const auto state = m_feeStates.find(index); known >= 0 && state != m_feeStates.end()) fee = state->second;
    }
    // A loop of about 2 km around a point of its own, once every 10 minutes.
    const double angle = 2 * kPi * (seconds / 600.0 + static_cast<double>(index % 13) / 13.0);
    // Centres lie on a grid of 40 by 40, 2500 millionths of a degree apart. Index 45 is column 5,
    // row 1: longitude 113912500, latitude 22532500. From index 1600 on the centres repeat.
    const int32_t centreLon = 113900000 + static_cast<int32_t>(index % 40) * 2500;
    const int32_t centreLat = 22530000 + static_cast<int32_t>(index / 40 % 40) * 2500;
    const auto lon = static_cast<int32_t>(centreLon + 9000 * std::cos(angle));
    const auto lat = static_cast<int32_t>(centreLat + 9000 * std::sin(angle));
    uint8_t* gps = out.data() + 32;
    WriteU32(gps + 0, PackedLocalAt(fixTime));
    // From 30.0 to 79.9 km/h, fixed for each device.
    WriteU32(gps + 4, parked ? 0u : static_cast<uint32_t>(300 + index % 500));                        // speed, 0.1 km/h
    // Grows by one for each second of driving, from a base set by the index.
    WriteU32(gps + 8, static_cast<uint32_t>(1000000 + index * 1000 + static_cast<size_t>(seconds)));  // mileage
    WriteU32(gps + 12, static_cast<uint32_t>(std::fmod(angle * 180 / kPi + 90, 360)));                // heading
    // Position valid, ACC on unless parked, the disk ready (state 1) or failed (state 2).
    WriteU32(gps + 16, 0x1u | (parked ? 0u : 1u << 1) | ((diskFault ? 2u : 1u) << 8) |
                           (device != nullptr ? device->statusBits : 0u));
    if (device != nullptr && device->alarm) WriteU32(gps + 20, 1u << 8);
    WriteU32(gps + 56, static_cast<uint32_t>(fee.first));
    WriteU32(gps + 60, static_cast<uint32_t>(fee.second));
    WriteU32(gps + 40, static_cast<uint32_t>(lon));
    WriteU32(gps + 44, static_cast<uint32_t>(lat));
    return out;
}

}  // namespace platsim
