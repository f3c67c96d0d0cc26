#pragma once

// The main window's alarm dispatch, without widgets: each record the vehicle-alarm subscription posted is
// sorted by kind, checked against the rules in their order (device look-up, online/offline, the talk-back
// request, picture-cell records, build variants, the plug-in, the shield set), runs the vehicle's alarm
// linkage (preview, sound, monitoring, timed recording) and lands in the event pane's lists. What happens on
// the screen goes through IAlarmDispatchHost, which the main window implements; look-ups, the shield set,
// linkage records, privileges and settings are read from the program's registries. UI thread.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "alarm/dispatch/AlarmListSink.h"
#include "alarm/dispatch/SubVehiAlarm.h"
#include "model/AlarmRecord.h"
#include "model/ArmAction.h"

class CDevBase;
class CVehicleBase;

// One linkage item of a record, as the dispatch reads it.
struct LinkageItem {
    bool openVideo = false;
    int channelMask = 0;  // bits 0..11
    int previewValue = 0;
    bool playSound = false;
    QString soundFile;
    int soundRepeats = 0;
    bool monitor = false;
    bool record = false;
    int recordSeconds = 0;  // signed 16-bit in the record
    bool closeVideo = false;
    int closeSeconds = 0;

    static LinkageItem FromRecord(const model::AlarmAction& record, int slot);
    // The 100-byte item an alarm plug-in filled.
    static LinkageItem FromBytes(std::span<const uint8_t> item);
};

class IAlarmDispatchHost {
public:
    virtual ~IAlarmDispatchHost() = default;

    // The event pane's lists; null while there is no pane.
    virtual IAlarmListSink* AlarmList() = 0;
    // Online (17) or offline (67) for the device tree.
    virtual void ApplyVehicleStatus(const CDevBase& device, const model::VehiAlarmRecord& record) = 0;
    virtual void RefreshRunningDevice(const CDevBase& device, bool online) = 0;
    // Type 127: the talk-back request tip (modeless, one per device; the dispatch goes on).
    virtual void ShowTalkbackRequestTip(const CDevBase& device, const model::VehiAlarmRecord& record) = 0;
    // Type 129: the preview's picture cells.
    virtual void DispatchToPreview(const CDevBase& device, const model::VehiAlarmRecord& record) = 0;
    // Type 113 sub-type 6: a device text message.
    virtual void ShowVehicleText(const CDevBase& device, const model::VehiAlarmRecord& record) = 0;
    // A type-113 or sub-type-21 record of a device the model does not hold.
    virtual void ShowJt808Page(const model::VehiAlarmRecord& record) = 0;
    // A vehicle-information record (kind 5127) for the model and the device tree.
    virtual void OnVehicleInfoRecord(std::span<const uint8_t> block) = 0;

    // Linkage.
    virtual void OpenLinkedChannel(const CVehicleBase& vehicle, const CDevBase& device,
                                   const model::VehiAlarmRecord& record, int channel, const LinkageItem& item) = 0;
    virtual void PlaySound(const QString& path, int count) = 0;
    virtual void CloseSound() = 0;
    virtual void MonitorVehicle(const CVehicleBase& vehicle) = 0;
    virtual void UpdateMonitorVehicle(const CVehicleBase& vehicle) = 0;
    // Local recording of a linked channel: started (with its event and toast) or stopped.
    virtual void StartLinkageRecord(int vehicleId, int channel, int seconds) = 0;
    virtual void StopLinkageRecord(int vehicleId, int channel) = 0;

    // Type 130: the alarm picture.
    virtual void ShowAlarmPicture(const model::VehiAlarmRecord& record) = 0;
    // A notice (the 65th recording, the type-162 notice): shown without waiting for the operator, once while
    // the same notice is still open.
    virtual void ShowMsgTip(const QString& text) = 0;
};

// What became of the records the dispatch received; every record lands in exactly one of the four outcomes.
struct AlarmCounts {
    uint64_t received = 0;
    uint64_t listed = 0;    // a row of the alarm, extended or special list
    uint64_t shielded = 0;  // a type of the shield set
    uint64_t handled = 0;   // handled without a row: online/offline, talk-back request, picture cell, device
                            // text, vehicle information, JT/T 808 page
    uint64_t dropped = 0;   // by rule: before the login, unknown device or vehicle, build variant, alarm plug-in,
                            // type 109, a short record, a list of another server version
    uint64_t Accounted() const { return listed + shielded + handled + dropped; }
};

class CAlarmDispatch {
public:
    enum class Outcome { Listed, Shielded, Handled, Dropped };

    explicit CAlarmDispatch(IAlarmDispatchHost& host);

    // Nothing is handled before the login has succeeded.
    void SetLoggedIn(bool loggedIn) { m_bLoggedIn = loggedIn; }
    // The local time of day in seconds (0..86399); tests inject theirs.
    void SetTimeOfDaySource(std::function<int()> source) { m_timeOfDay = std::move(source); }

    // WM_VEHICLE_ALARM: the kind and the posted copy, which the dispatch owns from here.
    void OnVehicleAlarm(int kind, std::unique_ptr<AlarmCopy> copy);
    void OnAlarmRecord(const model::VehiAlarmRecord& record);
    const AlarmCounts& Counts() const { return m_counts; }

    // The device's linkage record (its own or the default) when it is enabled and the time of day lies in
    // [start, end].
    bool GetActiveLinkage(int vehicleId, model::AlarmAction& out) const;
    // The linked channels of an item for the record: type 4 lists the set bits of its sub-type; others none
    // (then the item's mask decides).
    static std::vector<int> LinkedChannels(const model::VehiAlarmRecord& record);
    void RunAlarmLinkage(const CVehicleBase& vehicle, const CDevBase& device, const model::VehiAlarmRecord& record,
                         const LinkageItem& item, const std::vector<int>& channels, bool end);
    // The timer name of a linkage recording: "vehicle-channel-stream".
    static QString RecordTimerName(int vehicleId, int channel);

private:
    Outcome HandleVehicleAlarm(int kind, const AlarmCopy& copy);
    Outcome HandleAlarmRecord(const model::VehiAlarmRecord& record);
    void Count(Outcome outcome);
    void OnAlarmLinkage(const CVehicleBase& vehicle, const CDevBase& device, const model::VehiAlarmRecord& record);
    void RunPluginLinkage(const CVehicleBase& vehicle, const CDevBase& device, const model::VehiAlarmRecord& record);
    void LinkageRecord(int vehicleId, const LinkageItem& item, const std::vector<int>& channels, bool end);
    int TimeOfDay() const;

    IAlarmDispatchHost& m_host;
    bool m_bLoggedIn = false;
    std::function<int()> m_timeOfDay;
    AlarmCounts m_counts;
};
