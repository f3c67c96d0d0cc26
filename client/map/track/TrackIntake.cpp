/*
 * Builds a replay track from server records or from a data file. A server record becomes a pooled
 * point and an item on the query thread; the point then reaches OnPointArrived by message, where
 * it is appended and the jump, mileage and valid-range values are updated. StartFileLoad and
 * TakeFile bring in a file's points as one finished list instead. ReturnPoints ends a track and
 * raises the generation, by which both paths recognise leftovers and put their points back in the
 * pool.
 */
#include "map/track/TrackIntake.h"

#include <algorithm>
#include <optional>

#include "foundation/AutoLock.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/StringUtil.h"
#include "map/track/FileGPS.h"
#include "map/track/TrackSearch.h"
#include "model/DevBase.h"
#include "model/GPSAddreeParseManager.h"
#include "model/GpsText.h"
#include "model/GpsConvert.h"
#include "model/SvrVersion.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/CodePage.h"

CTrackIntake::CTrackIntake() : m_pool(kPoolGrowStep, kPoolKeepFree) {}

CTrackIntake::~CTrackIntake() {
    ReturnPoints();
}

_VehicleTrack_S* CTrackIntake::TakeRecord(std::span<const uint8_t> record, uint32_t* pGeneration) {
    // Checked before a point is taken, so a short record costs the pool nothing.
    if (record.size() < CTrackSearch::kDataRecordSize) return nullptr;
    const std::optional<model::GpsRecord> gps = model::GpsRecord::Read(record.subspan(CTrackSearch::kDataGps));
    _VehicleTrack_S* point = m_pool.Get();
    point->Clear();
    point->gps = *gps;
    point->SetIdno(model::ReadText(record, CTrackSearch::kDataIdno, CTrackSearch::kDataIdnoSize));
    TrackPointItem item;
    item.SetDevIdno(model::ReadText(record, CTrackSearch::kDataDevIdno, CTrackSearch::kDataDevIdnoSize));
    item.gps = *gps;
    item.time = model::ReadU32(record, CTrackSearch::kDataTime);
    CAutoLock guard(&m_lock);
    m_items.push_back(item);
    // Read under the lock that ReturnPoints changes it under: the point and its item belong to one track.
    if (pGeneration != nullptr) *pGeneration = m_generation.load();
    return point;
}

void CTrackIntake::DropRecord(_VehicleTrack_S* point, uint32_t generation) {
    {
        CAutoLock guard(&m_lock);
        // Only the query thread appends items: the last one is this point's.
        if (generation == m_generation.load() && !m_items.empty()) m_items.pop_back();
    }
    m_pool.Put(point);
}

void CTrackIntake::SetCountRecord(int32_t count, int32_t extra1, int32_t extra2) {
    CAutoLock guard(&m_lock);
    m_nExpectedCount = count;
    m_countExtras[0] = extra1;
    m_countExtras[1] = extra2;
    m_bCountKnown = true;
}

void CTrackIntake::ConvertPosition(_VehicleTrack_S& point) const {
    // With other servers the point's own id is used as the device id. On version 2 a vehicle
    // without a main device is converted with an empty id.
    std::string devIdno(point.Idno());
    if (g_SvrVersion.IsVersion2()) {
        // Version-2 servers name the vehicle: its main device decides the conversion.
        const auto device = g_VehicleBaseMgr.GetMainDeviceByIdno(point.Idno());
        devIdno = device ? device->GetIdno() : std::string();
    }
    g_GpsConvert.ConvertDevicePosition(devIdno, point.gps);
    const int mapType = g_ConfigLumivoINI.GetMapType();
    if (mapType == 3 || mapType == 9) {
        // Asked after the conversion, so the request carries the coordinates as the conversion
        // left them.
        g_GPSAddreeParseManager.RequestAddress(nullptr, nullptr, 0, point.gps.longitude, point.gps.latitude);
    }
}

CTrackIntake::Arrival CTrackIntake::OnPointArrived(_VehicleTrack_S* point, uint32_t generation, int replayIndex,
                                                   bool fastMode) {
    Arrival arrival;
    if (point == nullptr) return arrival;
    if (generation != m_generation.load()) {
        m_pool.Put(point);  // its track was discarded while the message waited
        return arrival;
    }
    // The point joins the list before the checks, which are handed the list with this point as its
    // last entry. Invalid points stay in it too, so that list indexes keep matching the item
    // indexes.
    m_points.push_back(point);
    arrival.appended = true;
    const int index = static_cast<int>(m_points.size()) - 1;
    if (point->IsValid()) {
        ConvertPosition(*point);
        // A point for which the check returns 0 stays in the list and still goes through the
        // mileage step, but does not move the valid range.
        if (CheckGpsPointJump(m_points, point) != 0) {
            m_nLastValid = index;
            if (m_nFirstValid < 0) m_nFirstValid = index;
        }
        AddGpsPointMileage(m_points, point, &m_nDistanceMode, MileageGoingBack::kAddNothing);
    }
    int expected = 0;
    {
        CAutoLock guard(&m_lock);
        if (!m_bCountKnown) {
            arrival.postReceived = true;
            arrival.receivedCount = PointCount();
            return arrival;
        }
        expected = m_nExpectedCount;
    }
    arrival.advanceProgress = true;
    if (fastMode) return arrival;
    // Resumes once per catch-up: with the replay at 500, the 600th point arms it (100 ahead), the
    // 601st triggers the resume and disarms it. It is armed again only when a point arrives with
    // the lead back at 100 or less.
    if (PointCount() - replayIndex <= kResumeAhead) {
        m_bResumeArmed = true;
    } else if (m_bResumeArmed) {
        arrival.resume = true;
        arrival.receivedCount = expected;
        m_bResumeArmed = false;
    }
    return arrival;
}

// The caller must hold m_lock, since the items and count values are reset here as well.
void CTrackIntake::ResetTrackValues() {
    m_nDistanceMode = 0;
    m_nFirstValid = -1;
    m_nLastValid = -1;
    m_choice = DeviceChoice();
    m_items.clear();
    m_nExpectedCount = 0;
    m_countExtras[0] = m_countExtras[1] = 0;
    m_bCountKnown = false;
}

void CTrackIntake::ReturnPoints() {
    // Comes first because the worker takes points from m_pool and must have ended before the track
    // is emptied. If it had already posted its result, that message carries the old generation and
    // TakeFile returns its points.
    m_fileRead.Stop();
    CAutoLock guard(&m_lock);
    for (_VehicleTrack_S* point : m_points) m_pool.Put(point);
    m_points.clear();
    m_nPointsLent = 0;
    ResetTrackValues();
    // This also ends IsLoadingFile for a read of the old track, although m_bFilePending keeps its
    // value.
    m_generation.fetch_add(1);
}

void CTrackIntake::SetExpectedCount(int count) {
    // m_bCountKnown is left alone: this number does not stand in for a count record.
    CAutoLock guard(&m_lock);
    m_nExpectedCount = count;
}

bool CTrackIntake::StartFileLoad(const QString& fileName, HWND window, UINT message) {
    const std::optional<QString> path = g_FileGPS.PathOf(fileName);
    // The header is checked here first, so an unaccepted file is refused at once without starting
    // a worker.
    if (!path || !g_FileGPS.ReadHeader(fileName, nullptr)) return false;
    m_nFileGeneration = m_generation.load();
    m_bFilePending = m_fileRead.Start(*path, m_pool, m_nFileGeneration, m_maxFilePoints, window, message);
    return m_bFilePending;
}

bool CTrackIntake::TakeFile(TrackFileLoaded& loaded, int* pVehicleId, QString* pVehicleName) {
    const bool current = loaded.generation == m_generation.load() && m_points.empty();
    // A read of an older generation leaves the flag alone, as it may by now stand for a newer
    // read.
    if (current) m_bFilePending = false;
    if (!current || !loaded.accepted) {
        for (_VehicleTrack_S* point : loaded.points) m_pool.Put(point);
        loaded.points.clear();
        return false;
    }
    m_points = std::move(loaded.points);
    // A moved-from list has no guaranteed content; clearing it makes sure the message no longer
    // refers to points the track now holds.
    loaded.points.clear();
    m_nDistanceMode = loaded.distanceMode;
    m_nFirstValid = loaded.firstValid;
    m_nLastValid = loaded.lastValid;
    if (pVehicleId != nullptr) *pVehicleId = loaded.vehicleId;
    if (pVehicleName != nullptr) *pVehicleName = QString::fromStdU16String(platform::AnsiToUtf16(loaded.vehicleName));
    return true;
}

int CTrackIntake::LendNextBatch() {
    if (m_nPointsLent >= PointCount()) return 0;
    // For 10000 points the calls return 4096, 8192, 10000 and then 0. Points that arrive later
    // make it return a new end again.
    m_nPointsLent = std::min(PointCount(), m_nPointsLent + kLendBatch);
    return m_nPointsLent;
}

bool CTrackIntake::AcceptPointDevice(int index) {
    if (!g_SvrVersion.IsVersion2()) return true;
    TrackPointItem item;
    // Points loaded from a file carry no item: the file holds only what was drawn already.
    if (!GetItemCopy(&item, index)) return true;
    const auto device = g_VMgrDevice.FindDeviceByIdno(item.DevIdno());
    // A device that is not found counts as id 0.
    const int32_t deviceId = device ? device->GetId() : 0;
    const model::PackedTime time = model::PackedTime::Decode(item.time);
    const uint32_t seconds = time.hour * 3600 + time.minute * 60 + time.second;
    const bool valid = model::IsGpsValid(item.gps);
    bool accepted = false;
    // The first point judged picks the device to follow, even when its position is invalid.
    if (m_choice.seen == 0) {
        m_choice.currentDevice = deviceId;
        accepted = true;
        if (!valid) {
            m_choice.invalidCount = 1;
            m_choice.invalidSince = seconds;
        }
    } else if (valid) {
        if (deviceId == m_choice.currentDevice) {
            accepted = true;
            // A valid position of the followed device ends the silent spell, so the wait for a
            // switch starts over.
            m_choice.invalidCount = 0;
            m_choice.invalidSince = 0;
        } else if (m_choice.invalidCount != 0 && seconds - m_choice.invalidSince > kDeviceSwitchSeconds) {
            // If the followed device turns invalid at second 1000 and stays so, another device's
            // valid point is still refused at 31000 and takes over from 31001.
            accepted = true;
            m_choice.currentDevice = deviceId;
            m_choice.invalidCount = 0;
            m_choice.invalidSince = 0;
        }
    } else {
        if (deviceId == m_choice.currentDevice) {
            accepted = true;
            if (m_choice.invalidCount == 0) m_choice.invalidSince = seconds;
        }
        ++m_choice.invalidCount;
    }
    if (accepted) DebugTrace("BACKRECORD DEVICE ID [%d]", deviceId);
    ++m_choice.seen;
    return accepted;
}

const _VehicleTrack_S* CTrackIntake::GetPoint(int index) const {
    if (index < 0 || index >= PointCount()) return nullptr;
    return m_points[static_cast<size_t>(index)];
}

bool CTrackIntake::GetItemCopy(TrackPointItem* out, int index) const {
    // The item is copied out under the lock because the query thread may append meanwhile, and a
    // growing vector moves its elements.
    CAutoLock guard(&m_lock);
    if (out == nullptr || index < 0 || static_cast<size_t>(index) >= m_items.size()) return false;
    *out = m_items[static_cast<size_t>(index)];
    return true;
}

int CTrackIntake::ItemCount() const {
    CAutoLock guard(&m_lock);
    return static_cast<int>(m_items.size());
}

int CTrackIntake::ExpectedCount() const {
    CAutoLock guard(&m_lock);
    return m_nExpectedCount;
}

bool CTrackIntake::IsCountKnown() const {
    CAutoLock guard(&m_lock);
    return m_bCountKnown;
}

int64_t CTrackIntake::TrackMileageMeters() const {
    // The index is -1 while no valid point exists, so this test also guards the access below.
    if (m_nLastValid < 0 || m_nLastValid == m_nFirstValid) return -1;
    return m_points[static_cast<size_t>(m_nLastValid)]->mileage;
}
