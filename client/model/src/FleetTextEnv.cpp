/*
 * Gives the fleet text formatters their settings and lookups through a set of replaceable
 * functions. A function that is installed answers the call; without one, the answer comes from the
 * configuration, the alarm plug-in or a neutral default such as an empty text.
 */
#include "model/FleetTextEnv.h"

#include <utility>
#include <vector>

#include "foundation/ConfigLumivoINI.h"
#include "foundation/PluginAlarmMgr.h"

namespace model {

namespace {
FleetTextServices& InstalledFleetTextServices() {
    // Built at the first call, so it can be used from other static initialisers whatever their
    // order.
    static FleetTextServices services;
    return services;
}

// The plug-in fills a buffer of 20480 bytes of UTF-16 text.
constexpr int kPluginBufferBytes = 20480;

QString PluginText(bool (CPluginAlarmMgr::*call)(const void*, char16_t*, int), const void* body) {
    // The size is in bytes but the vector counts 16-bit units: 20480 bytes are 10240 characters.
    std::vector<char16_t> buffer(kPluginBufferBytes / 2, u'\0');
    (g_PluginAlarmMgr.*call)(body, buffer.data(), kPluginBufferBytes);
    buffer.back() = u'\0';  // a plug-in that fills the whole buffer still ends inside it
    return QString::fromUtf16(buffer.data());
}
}  // namespace

void SetFleetTextServices(FleetTextServices services) {
    // Replaces the whole set: a function left empty in the new one goes back to its fallback.
    InstalledFleetTextServices() = std::move(services);
}

int SpeedUnit() {
    const auto& f = InstalledFleetTextServices().speedUnit;
    return f ? f() : g_ConfigLumivoINI.GetSpeedUnit();
}

int DiskSetting() {
    const auto& f = InstalledFleetTextServices().diskSetting;
    return f ? f() : g_ConfigLumivoINI.GetDisk();
}

QString MapObjectName(int32_t id) {
    const auto& f = InstalledFleetTextServices().mapObjectName;
    return f ? f(id) : QString();
}

bool IsAlarmShielded(int alarmType) {
    const auto& f = InstalledFleetTextServices().alarmShielded;
    return f ? f(alarmType) : false;
}

QString LiveAddress(int32_t first, int32_t second) {
    const auto& f = InstalledFleetTextServices().liveAddress;
    return f ? f(first, second) : QString();
}

void PluginAlarmTexts(std::span<const uint8_t> body, QString& type, QString& info) {
    const auto& f = InstalledFleetTextServices().pluginAlarmTexts;
    // An installed function fills both texts, and the plug-in is then not asked at all.
    if (f) {
        f(body, type, info);
        return;
    }
    type = PluginText(&CPluginAlarmMgr::GetAlarmType, body.data());
    info = PluginText(&CPluginAlarmMgr::GetAlarmInfo, body.data());
}

}  // namespace model
