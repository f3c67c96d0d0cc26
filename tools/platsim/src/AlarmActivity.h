#pragma once

// The demo fleet's alarms: pushed to the subscribed clients at a rate, in a fixed rotation over the online
// devices and the alarm types the client handles (inputs, video loss with a channel mask, areas with
// positions, type-38 alarms with two pictures on the platform's web server, picture-cell records, plug-in
// records, special and extended records, online/offline, talk-back requests, notices). An alarm that has an end
// code is followed by its end, sharing its key and device. Any thread; the pushing runs on a thread of its own.
//
// Two mixes: the full rotation (every type in turn, one device per round: what the tests and the soak push),
// and the demo mix of the run command (the ordinary alarms of the whole fleet, each start from the next device,
// with the types that open a window over the operator's work (a driver's text, a talk-back request, the
// alarm picture, a device notice) once in about a hundred records, and no online changes of its own).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platsim {

class CFleet;
class CFleetState;
class CHttpResponder;
class CSubsServer;

class CAlarmActivity {
public:
    // Paths of the web server's alarm pictures: "/alarmpic/<alarm>-<n>.jpg".
    static constexpr const char* kPicturePrefix = "/alarmpic/";

    struct Step {
        int16_t type;
        int16_t subType;
    };
    enum class Mix { Full, Demo };
    // The rotation of a mix, one step per pushed record (ends included).
    static const std::vector<Step>& Rotation(Mix mix = Mix::Full);

    CAlarmActivity(const CFleet& fleet, const CFleetState& state, CSubsServer& subs, Mix mix = Mix::Full);
    ~CAlarmActivity();
    CAlarmActivity(const CAlarmActivity&) = delete;
    CAlarmActivity& operator=(const CAlarmActivity&) = delete;

    // Serves the alarm pictures (JPEG, with Content-Length) from the web server.
    static void ServePictures(CHttpResponder& http);
    // The device-side picture of a type-129 alarm: "D:\picture\<device>\<alarm>.jpg", downloaded through the
    // record service as the JPEG that DevicePicture makes of the path (nullopt for any other name).
    static std::string DevicePicturePath(const std::string& devIdno, const std::string& alarm);
    static std::optional<std::string> DevicePicture(const std::string& name);
    // A type-129 record of the device announcing its picture of the channel, keyed by serial (the control
    // input's pushes use serials of their own).
    static std::vector<uint8_t> PictureAlarm(const CFleetState& state, const std::string& devIdno, int channel,
                                             uint64_t serial);
    // A record of the alarm type of the device at its current position, keyed "A<serial>".
    static std::vector<uint8_t> AlarmOfType(const CFleetState& state, const std::string& devIdno, int16_t type,
                                            uint64_t serial);

    // Pushes ratePerSecond records a second until Stop (0: nothing; 0.2: one every 5 s).
    void Start(double ratePerSecond);
    void Stop();
    // The next record of the rotation (its bytes as the subscription delivers them), for tests and the pusher.
    std::vector<uint8_t> NextRecord();
    uint64_t Pushed() const { return m_pushed.load(); }
    // The records that reached a subscriber (one per subscribed connection).
    uint64_t Delivered() const { return m_delivered.load(); }

private:
    void Run(double ratePerSecond);
    static std::vector<uint8_t> Build(const CFleetState& state, const Step& step, const std::string& devIdno,
                                      uint64_t serial);

    const CFleet& m_fleet;
    const CFleetState& m_state;
    CSubsServer& m_subs;
    const Mix m_mix;
    std::vector<std::string> m_devices;  // every device IDNO of the fleet, constant

    std::mutex m_lock;  // guards the members below
    std::condition_variable m_wake;
    bool m_stop = false;
    size_t m_step = 0;
    uint64_t m_serial = 0;
    uint64_t m_lastKey = 0;    // the key an end shares with its start
    size_t m_starts = 0;       // records that are not ends, so far
    std::string m_lastDevice;  // the device of the last start (the demo mix)
    std::thread m_thread;
    std::atomic<uint64_t> m_pushed{0};
    std::atomic<uint64_t> m_delivered{0};
};

}  // namespace platsim
