#pragma once

// What the fleet model asks of the rest of the program: language texts, feature switches, the lost-time
// setting and the local clock. The program installs its providers once at start-up; tests install their
// own. Without a provider the model asks the foundation: the language table, the feature switches of
// g_VersionsMgr, "DevLostTime" of the client settings and the system's local time.

#include <cstdint>
#include <functional>

#include <QString>

#include "model/ModelRecords.h"

namespace model {

struct ModelServices {
    std::function<QString(int id)> langText;   // language text by id; empty when unknown
    std::function<bool(int bit)> clientBit;    // feature switch bit n of the customer build
    std::function<int()> devLostHours;         // setting "DevLostTime" (hours); 0 or less: never lost
    std::function<int64_t()> localNowSeconds;  // local time now, in the form of LocalTimeToSeconds
};

// Replaces the providers; empty members fall back to the foundation. Call before other threads use
// the model (the providers are read without a lock).
void SetModelServices(ModelServices services);

QString LangText(int id);
bool ClientBit(int bit);
int DevLostHours();
int64_t LocalNowSeconds();

// The lost-time setting and the clock, read once for a pass over many devices: the setting is a file read.
struct LostClock {
    int hours = 0;
    int64_t nowSeconds = 0;
    static LostClock Now();
};

// Seconds since 1970 of a local calendar time, with daylight saving time marked off; -1 when the date
// cannot be represented.
int64_t LocalTimeToSeconds(const PackedTime& time);

}  // namespace model
