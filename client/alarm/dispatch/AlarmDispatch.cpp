/*
 * Takes alarm copies and records, books one outcome for each and starts what the alarm is linked
 * to. The public entry points count the arrival and pass the outcome of the private handlers to
 * Count. The order of checks in HandleAlarmRecord matters, since an early return skips linkage and
 * listing alike. Linkage settings come either from the vehicle's stored record or from the alarm
 * plug-in; both ways meet in RunAlarmLinkage, which leaves recording to LinkageRecord and its
 * named timers. The login flag starts false, so nothing passes until SetLoggedIn(true).
 */
#include "alarm/dispatch/AlarmDispatch.h"

#include <QTime>

#include "alarm/dispatch/AlarmSlots.h"
#include "common/ShellHelpers.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/LangMgr.h"
#include "foundation/Language.h"
#include "foundation/PluginAlarmMgr.h"
#include "foundation/TimerManager.h"
#include "foundation/VersionsMgr.h"
#include "model/DevBase.h"
#include "model/GpsConvert.h"
#include "model/MgrConfig.h"
#include "model/SvrVersion.h"
#include "model/UserPrivilegeManger.h"
#include "model/VMgrDevice.h"
#include "model/VMgrDeviceUserAlarmShield.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "services/LocalRecord.h"

namespace {

constexpr int kTypeTalkbackRequest = 127;
constexpr int kTypePictureCell = 129;
constexpr int kTypePicture = 130;
constexpr int kTypeIgnored = 109;
constexpr int kTypeNotice162 = 162;
constexpr int kType808SubType = 21;
constexpr int kSubTypeText = 6;
constexpr int kTypeChannelMask = 4;
constexpr int kLastLinkedType = 50;
constexpr int kChannelBits = 12;

constexpr int kPrivilegePreview = 621;
constexpr int kPrivilegeSound = 622;
constexpr int kPrivilegeMonitor = 613;
constexpr int kPrivilegeRecord = 627;

bool IsExtendedLinkageType(int type) {
    return type == 151 || type == 153 || type == 155 || type == 157 || type == 159;
}

}  // namespace

LinkageItem LinkageItem::FromBytes(std::span<const uint8_t> bytes) {
    const model::AlarmActionItem item = model::ReadAlarmActionItemBytes(bytes);
    LinkageItem out;
    out.openVideo = item.nPreview != 0;
    out.channelMask = static_cast<int>(item.nChannelMask);
    out.previewValue = item.nStream;
    out.playSound = item.nSound != 0;
    out.soundFile = QString::fromLocal8Bit(item.soundFile);
    out.soundRepeats = item.nPlayCount;
    out.monitor = item.nMapLock != 0;
    out.record = item.nRecord != 0;
    // The cast restores the sign: a stored 0xFFFF becomes -1, which LinkageRecord turns into a
    // timer of 0 ms.
    out.recordSeconds = static_cast<int16_t>(item.nRecordSeconds);
    out.closeVideo = item.nCloseVideo != 0;
    out.closeSeconds = item.nCloseSeconds;
    return out;
}

LinkageItem LinkageItem::FromRecord(const model::AlarmAction& record, int slot) {
    // A slot outside the table gives a default item with all actions off, so running it does
    // nothing.
    if (slot < 0 || slot >= static_cast<int>(model::kAlarmActionItemCount)) return {};
    return FromBytes(std::span<const uint8_t>(record).subspan(model::AlarmActionItemOffset(static_cast<size_t>(slot)),
                                                              model::kAlarmActionItemSize));
}

CAlarmDispatch::CAlarmDispatch(IAlarmDispatchHost& host) : m_host(host) {}

int CAlarmDispatch::TimeOfDay() const {
    // An injected source replaces the clock and must also give seconds since midnight, as
    // GetActiveLinkage compares them with the stored window.
    if (m_timeOfDay) return m_timeOfDay();
    return QTime::currentTime().msecsSinceStartOfDay() / 1000;
}

void CAlarmDispatch::Count(Outcome outcome) {
    switch (outcome) {
        case Outcome::Listed:
            ++m_counts.listed;
            break;
        case Outcome::Shielded:
            ++m_counts.shielded;
            break;
        case Outcome::Handled:
            ++m_counts.handled;
            break;
        case Outcome::Dropped:
            ++m_counts.dropped;
            break;
    }
}

void CAlarmDispatch::OnVehicleAlarm(int kind, std::unique_ptr<AlarmCopy> copy) {
    // A null copy leaves before the arrival is counted, so received stays equal to the sum of the
    // outcomes.
    if (!copy) return;
    ++m_counts.received;
    Count(HandleVehicleAlarm(kind, *copy));
}

void CAlarmDispatch::OnAlarmRecord(const model::VehiAlarmRecord& record) {
    ++m_counts.received;
    Count(HandleAlarmRecord(record));
}

CAlarmDispatch::Outcome CAlarmDispatch::HandleVehicleAlarm(int kind, const AlarmCopy& copy) {
    switch (kind) {
        case ALARM_KIND_EVENT:
            // No login test here because HandleAlarmRecord makes it itself; the other kinds test
            // the flag in their own case.
            if (auto record = model::VehiAlarmRecord::Parse(copy)) return HandleAlarmRecord(*record);
            return Outcome::Dropped;
        case ALARM_KIND_VEHICLE_INFO:
            if (!m_bLoggedIn) return Outcome::Dropped;
            m_host.OnVehicleInfoRecord(copy);
            return Outcome::Handled;
        case ALARM_KIND_EXTENDED:
        case ALARM_KIND_SPECIAL: {
            // Only servers of version 2 have these lists; elsewhere the copy is dropped.
            if (!m_bLoggedIn || !g_SvrVersion.IsVersion2()) return Outcome::Dropped;
            IAlarmListSink* list = m_host.AlarmList();
            auto record = model::VehiAlarmRecord::Parse(copy);
            if (list == nullptr || !record) return Outcome::Dropped;
            const bool listed = kind == ALARM_KIND_EXTENDED ? list->AddExtendedAlarmRow(std::move(*record))
                                                            : list->AddSpecialAlarmRow(std::move(*record));
            return listed ? Outcome::Listed : Outcome::Dropped;
        }
        default:
            return Outcome::Dropped;
    }
}

// Runs one record through the checks and returns the outcome for the caller to count; it does not
// touch the counters itself. Login, device and vehicle come first because the later steps need
// both objects.
CAlarmDispatch::Outcome CAlarmDispatch::HandleAlarmRecord(const model::VehiAlarmRecord& record) {
    if (!m_bLoggedIn) return Outcome::Dropped;
    const int type = record.AlarmType();
    const auto device = g_VMgrDevice.FindDeviceByIdno(record.DevIdno());
    if (!device) {
        // Only these records are of use without a known device. They go out as received, since the
        // position is converted further down.
        if (type == model::alarmtype::kPlugin || record.SubType() == kType808SubType) {
            m_host.ShowJt808Page(record);
            return Outcome::Handled;
        }
        return Outcome::Dropped;
    }
    const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(record.DevIdno());
    if (!vehicle) return Outcome::Dropped;
    // The caller's record is const, so the converted position goes into a copy. Host, linkage and
    // list get this copy from here on.
    model::VehiAlarmRecord converted = record;
    model::GpsRecord gps = record.Gps();
    g_GpsConvert.ConvertDevicePosition(record.DevIdno(), gps);
    converted.SetGps(gps);

    // These types are finished here: they skip the shield set and the linkage and get no row in
    // the alarm list.
    switch (type) {
        case model::alarmtype::kOnline:
        case model::alarmtype::kOffline:
            m_host.ApplyVehicleStatus(*device, converted);
            m_host.RefreshRunningDevice(*device, type == model::alarmtype::kOnline);
            return Outcome::Handled;
        case kTypeTalkbackRequest:
            m_host.ShowTalkbackRequestTip(*device, converted);
            return Outcome::Handled;
        case kTypePictureCell:
            m_host.DispatchToPreview(*device, converted);
            return Outcome::Handled;
        case kTypeIgnored:
            return Outcome::Dropped;
        default:
            break;
    }
    if (g_VersionsMgr.TestClientBit(0) && (type == model::alarmtype::kStatusBit7 || type == 68))
        return Outcome::Dropped;
    if (type == model::alarmtype::kPlugin) {
        if (record.SubType() == kSubTypeText) {
            m_host.ShowVehicleText(*device, converted);
            return Outcome::Handled;
        }
        // The language is set anew for each plug-in record before the plug-in is asked, so a
        // language change takes effect with the next one.
        g_PluginAlarmMgr.SetLangType(g_LangMgr.GetCurLang());
        if (!g_PluginAlarmMgr.IsShowAlarm(converted.Body().data())) return Outcome::Dropped;
    } else if (g_VersionsMgr.TestClientBit(13)) {
        return Outcome::Dropped;
    }
    // Stands before linkage and listing, so a shielded type opens no video, plays no sound and
    // adds no row.
    if (g_VMgrDeviceUserAlarmShield.IsShielded(type)) return Outcome::Shielded;

    // Types up to 50 and the five extended ones use the vehicle's stored linkage, plug-in records
    // the plug-in's own. Other types, such as 130, run no linkage but are still listed.
    if (type <= kLastLinkedType || IsExtendedLinkageType(type)) {
        OnAlarmLinkage(*vehicle, *device, converted);
    } else if (type == model::alarmtype::kPlugin) {
        RunPluginLinkage(*vehicle, *device, converted);
    }

    IAlarmListSink* list = m_host.AlarmList();
    // Without an event pane the linkage above has already run and the steps below still follow;
    // only the outcome changes to Dropped.
    if (list != nullptr) list->AddAlarmRow(converted);
    m_host.UpdateMonitorVehicle(*vehicle);

    if (type == kTypePicture && g_ConfigLumivoINI.GetAutoShowPictureDlg() != 0) m_host.ShowAlarmPicture(converted);
    if (type == kTypeNotice162 && device->IsSubType(18)) {
        m_host.ShowMsgTip(CLanguage::Text(35018) + vehicle->GetDisplayName() + u',' + CLanguage::Text(31158));
    }
    return list != nullptr ? Outcome::Listed : Outcome::Dropped;
}

bool CAlarmDispatch::GetActiveLinkage(int vehicleId, model::AlarmAction& out) const {
    // The record is fetched before the checks, so out means something only when the result is
    // true. Both ends of the window count: 28800 to 64800 is active from 08:00:00 up to and
    // including 18:00:00.
    g_ArmAction.Get(vehicleId, out);
    if (model::ReadI32(out, model::arm::kEnabled) == 0) return false;
    const int now = TimeOfDay();
    return now >= model::ReadI32(out, model::arm::kStartSecond) && now <= model::ReadI32(out, model::arm::kEndSecond);
}

std::vector<int> CAlarmDispatch::LinkedChannels(const model::VehiAlarmRecord& record) {
    std::vector<int> channels;
    if (record.AlarmType() != kTypeChannelMask) return channels;
    // Sub-type 5 has bits 0 and 2 set and gives channels 0 and 2. Bits 12 and up are ignored, and
    // with no usable bit the list stays empty, which hands the choice to the item's mask.
    const auto mask = static_cast<uint16_t>(record.SubType());
    for (int channel = 0; channel < kChannelBits; ++channel) {
        if (mask & (1u << channel)) channels.push_back(channel);
    }
    return channels;
}

void CAlarmDispatch::OnAlarmLinkage(const CVehicleBase& vehicle, const CDevBase& device,
                                    const model::VehiAlarmRecord& record) {
    model::AlarmAction linkage{};
    if (!GetActiveLinkage(vehicle.GetId(), linkage)) return;
    const int slot = LinkageItemSlot(record.AlarmType());
    // Some types may have no slot in the linkage record; they end here without action.
    if (slot == kNoLinkageSlot) return;
    RunAlarmLinkage(vehicle, device, record, LinkageItem::FromRecord(linkage, slot), LinkedChannels(record), false);
}

void CAlarmDispatch::RunPluginLinkage(const CVehicleBase& vehicle, const CDevBase& device,
                                      const model::VehiAlarmRecord& record) {
    std::array<uint8_t, model::kAlarmActionItemSize> item{};
    int32_t end = 0;
    if (!g_PluginAlarmMgr.GetAlarmAction(record.Body().data(), item.data(), &end)) return;
    std::vector<int> channels;
    // Names all of the device's channels, so the item's own mask matters only for a device that
    // reports none.
    for (int channel = 0; channel < device.GetChannelCount(); ++channel) channels.push_back(channel);
    RunAlarmLinkage(vehicle, device, record, LinkageItem::FromBytes(item), channels, end != 0);
}

// Carries out one linkage item. Each action needs its own privilege as well as its switch in the
// item, so a user without preview rights can still get sound or recording. A non-empty channel
// list takes precedence over the item's mask; end marks the end of an alarm and comes only from
// the plug-in way.
void CAlarmDispatch::RunAlarmLinkage(const CVehicleBase& vehicle, const CDevBase& device,
                                     const model::VehiAlarmRecord& record, const LinkageItem& item,
                                     const std::vector<int>& channels, bool end) {
    if (g_UserPrivilegeManger.HasPrivilege(kPrivilegePreview) && item.openVideo && !end) {
        if (!channels.empty()) {
            for (int channel : channels) m_host.OpenLinkedChannel(vehicle, device, record, channel, item);
        } else {
            for (int channel = 0; channel < kChannelBits; ++channel) {
                if (item.channelMask & (1 << channel)) m_host.OpenLinkedChannel(vehicle, device, record, channel, item);
            }
        }
    }
    if (g_UserPrivilegeManger.HasPrivilege(kPrivilegeSound) && item.playSound && !item.soundFile.isEmpty()) {
        // The end of an alarm closes the sound only if its item has sound switched on and names a
        // file, the same conditions that started it.
        if (end) {
            m_host.CloseSound();
        } else {
            m_host.PlaySound(g_MgrConfig.GetAlarmWavDir() + item.soundFile, item.soundRepeats);
        }
    }
    if (g_UserPrivilegeManger.HasPrivilege(kPrivilegeMonitor) && item.monitor) m_host.MonitorVehicle(vehicle);
    if (g_UserPrivilegeManger.HasPrivilege(kPrivilegeRecord) && item.record) {
        LinkageRecord(vehicle.GetId(), item, channels, end);
    }
}

QString CAlarmDispatch::RecordTimerName(int vehicleId, int channel) {
    return MakeLocalRecordKey(vehicleId, channel).TimerName();
}

// Starts or, when end is set, stops the recording of the linked channels. The channel choice
// follows the same rule as for video: the list if it has entries, else bits 0 to 11 of the mask,
// so mask 6 gives channels 1 and 2.
void CAlarmDispatch::LinkageRecord(int vehicleId, const LinkageItem& item, const std::vector<int>& channels, bool end) {
    std::vector<int> linked = channels;
    if (linked.empty()) {
        for (int channel = 0; channel < kChannelBits; ++channel) {
            if (item.channelMask & (1 << channel)) linked.push_back(channel);
        }
    }
    for (int channel : linked) {
        if (channel < 0) break;
        const QString name = RecordTimerName(vehicleId, channel);
        if (end) {
            // While a timer of this name exists, no stop is sent for the channel; the loop then
            // goes on to the next one.
            if (!g_TimerManager.HasTimer(name)) m_host.StopLinkageRecord(vehicleId, channel);
            continue;
        }
        // The limit holds whichever way the channels were chosen.
        if (LocalRecordCount() >= kMaxLocalRecordings) {
            m_host.ShowMsgTip(FillPlaces(CLanguage::Text(39704), {QString::number(kMaxLocalRecordings)}));
            break;
        }
        // Seconds become milliseconds, 30 giving 30000. A negative length is raised to 0 first, as
        // the unsigned cast would turn it into a huge time; the 16-bit source keeps the product
        // within a DWORD.
        g_TimerManager.AddTimer(name, static_cast<DWORD>(std::max(item.recordSeconds, 0)) * 1000u);
        m_host.StartLinkageRecord(vehicleId, channel, item.recordSeconds);
    }
}
