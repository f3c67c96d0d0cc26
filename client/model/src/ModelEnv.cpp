/*
 * Supplies texts, client bits, the lost-device hours and the clock through replaceable functions,
 * each falling back on a built-in source when its entry is empty. SetModelServices replaces the
 * whole set, so an entry left empty in the new set returns to its default.
 */
#include "model/ModelEnv.h"

#include <utility>

#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "foundation/TimeUtil.h"
#include "foundation/VersionsMgr.h"
#include "platform/Time.h"

namespace model {

namespace {
// Being local to the function, the set is built on first use, so globals in other translation
// units can reach it while they are being constructed.
ModelServices& InstalledModelServices() {
    static ModelServices services;
    return services;
}
}  // namespace

void SetModelServices(ModelServices services) {
    InstalledModelServices() = std::move(services);
}

QString LangText(int id) {
    const auto& f = InstalledModelServices().langText;
    return f ? f(id) : CLanguage::Text(static_cast<uint32_t>(id));
}

bool ClientBit(int bit) {
    const auto& f = InstalledModelServices().clientBit;
    return f ? f(bit) : g_VersionsMgr.TestClientBit(bit) != 0;
}

int DevLostHours() {
    const auto& f = InstalledModelServices().devLostHours;
    return f ? f() : g_ConfigLumivoINI.GetDevLostTime();
}

int64_t LocalNowSeconds() {
    const auto& f = InstalledModelServices().localNowSeconds;
    if (f) return f();
    SYSTEMTIME now;
    GetLocalTime(&now);
    return SystemTimeToTime(now);
}

LostClock LostClock::Now() {
    return {DevLostHours(), LocalNowSeconds()};
}

// Uses the same conversion as the default LocalNowSeconds, so the two results can be subtracted
// directly.
int64_t LocalTimeToSeconds(const PackedTime& time) {
    SYSTEMTIME st;
    st.wYear = static_cast<WORD>(time.year);
    st.wMonth = static_cast<WORD>(time.month);
    st.wDay = static_cast<WORD>(time.day);
    st.wHour = static_cast<WORD>(time.hour);
    st.wMinute = static_cast<WORD>(time.minute);
    st.wSecond = static_cast<WORD>(time.second);
    return SystemTimeToTime(st);
}

}  // namespace model
