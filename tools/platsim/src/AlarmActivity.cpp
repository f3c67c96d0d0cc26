/*
 * Builds alarm records of a fixed byte layout and pushes them to the subscribers from a thread of
 * its own. Run waits for each due time, then NextRecord picks the step, device and key under
 * m_lock, and Build fills in the bytes with the device's position from the fleet state. Start and
 * Stop steer the thread through m_stop, which the same lock guards. The static builders take
 * device and serial from the caller and leave the rotation untouched. Pictures are not stored:
 * they are made from the requested path.
 */
#include "AlarmActivity.h"

#include <chrono>
#include <cstring>

#include "Fleet.h"
#include "FleetState.h"
#include "HttpResponder.h"
#include "JpegWriter.h"
#include "SubsServer.h"
#include "netcommon/Wire.h"

namespace platsim {

using namespace netcommon;

namespace {

constexpr uint32_t kAlarmKind = 3;  // the alarm subscription
constexpr size_t kRecordSize = 748;
constexpr size_t kExtendedSize = 1180;
constexpr size_t kStatusGps = 32;  // the GPS part of a 104-byte status record
constexpr size_t kGpsSize = 72;
constexpr const char* kDevicePicturePrefix = "D:\\picture\\";

// An end is its start's code plus 50, as 2 and 52 or 19 and 69 in the rotations; 162 and 163 are
// the pair outside that scheme.
bool IsEnd(int16_t type) {
    return (type > 50 && type <= 100) || type == 163;
}

}  // namespace

const std::vector<CAlarmActivity::Step>& CAlarmActivity::Rotation(Mix mix) {
    static const std::vector<Step> full = {
        {2, 0},   {52, 0},  {4, 0x5}, {54, 0x5}, {9, 0},   {59, 0},  {11, 0}, {61, 0}, {19, 0},  {69, 0},  {20, 0},
        {21, 0},  {22, 0},  {23, 0},  {24, 0},   {25, 0},  {26, 0},  {35, 0}, {36, 0}, {38, 0},  {123, 0}, {129, 0},
        {130, 0}, {113, 1}, {113, 6}, {113, 15}, {116, 0}, {132, 0}, {67, 0}, {17, 0}, {127, 0}, {162, 0}, {163, 0},
    };
    static const std::vector<Step> demo = [] {
        // Alarms the operator sees in the lists and on the map, and opens when he chooses.
        const std::vector<Step> ordinary = {
            {2, 0},  {52, 0}, {4, 0x5}, {54, 0x5}, {9, 0},   {59, 0},   {11, 0},  {61, 0},  {19, 0},
            {69, 0}, {20, 0}, {21, 0},  {22, 0},   {23, 0},  {24, 0},   {25, 0},  {26, 0},  {35, 0},
            {36, 0}, {38, 0}, {123, 0}, {129, 0},  {113, 1}, {113, 15}, {116, 0}, {132, 0},
        };
        // Each opens a window by itself: one after each block of ordinary alarms.
        const std::vector<std::vector<Step>> openers = {{{113, 6}}, {{127, 0}}, {{130, 0}}, {{162, 0}, {163, 0}}};
        std::vector<Step> steps;
        // An end must come after its start with no other start between, since NextRecord remembers
        // one start. The 26 ordinary steps four times plus the 5 opener steps make a round of 109.
        for (const std::vector<Step>& opener : openers) {
            steps.insert(steps.end(), ordinary.begin(), ordinary.end());
            steps.insert(steps.end(), opener.begin(), opener.end());
        }
        return steps;
    }();
    return mix == Mix::Demo ? demo : full;
}

CAlarmActivity::CAlarmActivity(const CFleet& fleet, const CFleetState& state, CSubsServer& subs, Mix mix)
    : m_fleet(fleet), m_state(state), m_subs(subs), m_mix(mix) {
    for (const Vehicle& vehicle : m_fleet.vehicles) {
        for (const Device& device : vehicle.devices) m_devices.push_back(device.idno);
    }
}

CAlarmActivity::~CAlarmActivity() {
    Stop();
}

void CAlarmActivity::ServePictures(CHttpResponder& http) {
    http.SetPagePrefix(
        kPicturePrefix,
        [](const std::string& path, const std::string&) -> std::optional<std::string> {
            // At least one character must stand before ".jpg"; the size test also keeps the
            // subtraction from wrapping.
            if (path.size() < 5 || path.compare(path.size() - 4, 4, ".jpg") != 0) return std::nullopt;
            return KeyedPicture(path);
        },
        "image/jpeg");
}

void CAlarmActivity::Start(double ratePerSecond) {
    // NextRecord takes a remainder by the number of devices, so an empty fleet must not get a
    // thread. This return comes before Stop: a rate of 0 leaves a running pusher going.
    if (ratePerSecond <= 0 || m_devices.empty()) return;
    // The old thread has to be joined first, because assigning to a joinable std::thread ends the
    // program. Stop leaves m_stop set, so it is cleared afterwards.
    Stop();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stop = false;
    }
    m_thread = std::thread([this, ratePerSecond] { Run(ratePerSecond); });
}

void CAlarmActivity::Stop() {
    {
        // Setting the flag under the lock keeps the wake-up from falling between Run's test and
        // its wait. The lock is released before the join, as Run needs it to see the flag.
        std::lock_guard<std::mutex> lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void CAlarmActivity::Run(double ratePerSecond) {
    const auto interval = std::chrono::microseconds(static_cast<int64_t>(1e6 / ratePerSecond));
    auto due = std::chrono::steady_clock::now();
    for (;;) {
        // Counting from the previous due time keeps push time from adding up as drift; after a
        // delay the missed records follow without a wait. A rate of 0.2 gives 5,000,000
        // microseconds, and the first record goes out one interval after the start.
        due += interval;
        {
            // The lock ends with this block because NextRecord takes the same mutex, which is not
            // recursive.
            std::unique_lock<std::mutex> lock(m_lock);
            if (m_wake.wait_until(lock, due, [this] { return m_stop; })) return;
        }
        const std::vector<uint8_t> record = NextRecord();
        const int sent = m_subs.Push(kAlarmKind, record, 0);
        ++m_pushed;
        if (sent > 0) m_delivered += static_cast<uint64_t>(sent);
    }
}

std::vector<uint8_t> CAlarmActivity::NextRecord() {
    Step step{};
    std::string device;
    uint64_t serial = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The full mix has 33 steps, so steps 0 to 32 go to the first device and step 33 begins
        // the second device's round.
        const std::vector<Step>& rotation = Rotation(m_mix);
        step = rotation[m_step % rotation.size()];
        if (m_mix == Mix::Demo) {
            // Each start from the next device; an end from the device of its start.
            if (!IsEnd(step.type)) m_lastDevice = m_devices[m_starts++ % m_devices.size()];
            device = m_lastDevice;
        } else {
            // One device per round, so an end and an online change stay with the device of their start.
            device = m_devices[(m_step / rotation.size()) % m_devices.size()];
        }
        ++m_step;
        serial = ++m_serial;
        // An end uses up a serial but carries its start's key: the first steps 2, 52 and 4 of a
        // new object are keyed A1, A1 and A3.
        if (!IsEnd(step.type)) m_lastKey = serial;
        serial = IsEnd(step.type) ? m_lastKey : serial;
    }
    return Build(m_state, step, device, serial);
}

std::string CAlarmActivity::DevicePicturePath(const std::string& devIdno, const std::string& alarm) {
    return std::string(kDevicePicturePrefix) + devIdno + "\\" + alarm + ".jpg";
}

std::optional<std::string> CAlarmActivity::DevicePicture(const std::string& name) {
    const std::string prefix = kDevicePicturePrefix;
    // The prefix has 11 characters and the ending 4, so the shortest accepted name has 16. The
    // device and alarm parts are not checked against the fleet.
    if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - 4, 4, ".jpg") != 0)
        return std::nullopt;
    return KeyedPicture(name);
}

std::vector<uint8_t> CAlarmActivity::PictureAlarm(const CFleetState& state, const std::string& devIdno, int channel,
                                                  uint64_t serial) {
    std::vector<uint8_t> record = Build(state, {129, 0}, devIdno, serial);
    // Build has written channel 0 here, so this must follow it.
    WriteU32(&record[148], static_cast<uint32_t>(channel));
    return record;
}

std::vector<uint8_t> CAlarmActivity::AlarmOfType(const CFleetState& state, const std::string& devIdno, int16_t type,
                                                 uint64_t serial) {
    return Build(state, {type, 0}, devIdno, serial);
}

std::vector<uint8_t> CAlarmActivity::Build(const CFleetState& state, const Step& step, const std::string& devIdno,
                                           uint64_t serial) {
    // Type 132 needs the longer record: its 1024-byte text begins at 156 and ends at 1180. The
    // zero fill gives each field not written below the value 0.
    std::vector<uint8_t> record(step.type == 132 ? kExtendedSize : kRecordSize, 0);
    uint8_t* r = record.data();
    WriteText(r, 32, devIdno, 31);
    WriteText(r + 32, 36, "A" + std::to_string(serial), 35);
    const std::vector<uint8_t> status = state.StatusRecord(devIdno);
    uint32_t time = 0;
    // With a shorter status record the position and the alarm time stay 0. Otherwise the alarm
    // time is the first field of the GPS part.
    if (status.size() >= kStatusGps + kGpsSize) {
        std::memcpy(r + 68, &status[kStatusGps], kGpsSize);
        time = ReadU32(&status[kStatusGps]);
    }
    WriteU32(r + 140, time);
    WriteU16(r + 144, static_cast<uint16_t>(step.type));
    WriteU16(r + 146, static_cast<uint16_t>(step.subType));
    const std::string id = std::to_string(serial);
    switch (step.type) {
        case 38:
            // Two paths joined by a semicolon, both of the form ServePictures answers: key 7 gives
            // "/alarmpic/7-1.jpg;/alarmpic/7-2.jpg".
            WriteText(r + 428, 320,
                      std::string(kPicturePrefix) + id + "-1.jpg;" + std::string(kPicturePrefix) + id + "-2.jpg", 319);
            break;
        case 129:
        case 130:
            WriteU32(r + 148, 0);  // channel
            WriteU32(r + 156, 1);  // carries a picture
            WriteU32(r + 424, time);
            WriteText(r + 428, 251, DevicePicturePath(devIdno, id), 250);
            break;
        case 113:
            if (step.subType == 6) WriteText(r + 164, 256, "Message from the driver of " + devIdno, 255);
            break;
        case 132:
            WriteU32(r + 148, 1);
            WriteU32(r + 152, 2);
            WriteText(r + 156, 1024, "Extended report " + id, 1023);
            break;
        default:
            break;
    }
    return record;
}

}  // namespace platsim
