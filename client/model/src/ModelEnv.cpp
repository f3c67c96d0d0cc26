#include "model/ModelEnv.h"

#include <ctime>
#include <utility>

#include "platform/Time.h"

namespace model {

namespace {
ModelServices& Services() {
    static ModelServices services;
    return services;
}
}  // namespace

void SetModelServices(ModelServices services) {
    Services() = std::move(services);
}

QString LangText(int id) {
    const auto& f = Services().langText;
    return f ? f(id) : QString();
}

bool ClientBit(int bit) {
    const auto& f = Services().clientBit;
    return f ? f(bit) : false;
}

int DevLostHours() {
    const auto& f = Services().devLostHours;
    return f ? f() : 72;
}

int64_t LocalNowSeconds() {
    const auto& f = Services().localNowSeconds;
    if (f) return f();
    SYSTEMTIME now;
    GetLocalTime(&now);
    PackedTime t;
    t.year = now.wYear;
    t.month = now.wMonth;
    t.day = now.wDay;
    t.hour = now.wHour;
    t.minute = now.wMinute;
    t.second = now.wSecond;
    return LocalTimeToSeconds(t);
}

int64_t LocalTimeToSeconds(const PackedTime& time) {
    std::tm tm{};
    tm.tm_year = static_cast<int>(time.year) - 1900;
    tm.tm_mon = static_cast<int>(time.month) - 1;
    tm.tm_mday = static_cast<int>(time.day);
    tm.tm_hour = static_cast<int>(time.hour);
    tm.tm_min = static_cast<int>(time.minute);
    tm.tm_sec = static_cast<int>(time.second);
    tm.tm_isdst = 0;
    const std::time_t t = std::mktime(&tm);
    return t == static_cast<std::time_t>(-1) ? -1 : static_cast<int64_t>(t);
}

}  // namespace model
