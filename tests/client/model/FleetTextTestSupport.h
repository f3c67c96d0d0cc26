#pragma once

// Fixture of the text formatters: language text n is "[n]" unless a test gives it a text of its own, the
// settings and providers of FleetTextEnv are test values, and the registries start empty. Header only: the
// test folder builds every *Test.cpp with the shared ModelTestSupport.cpp.

#include <map>
#include <ostream>
#include <set>
#include <span>

#include <QString>

#include "ModelTestSupport.h"
#include "model/FleetTextEnv.h"
#include "model/ModelEnv.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace modeltest {

struct FleetTextState {
    int speedUnit = 0;
    int disk = 1;
    uint32_t clientBits = 0;
    std::map<int, QString> texts;         // overrides of "[n]"
    std::map<int32_t, QString> mapNames;  // user map objects
    std::set<int> shielded;
    QString pluginType;
    QString pluginInfo;
};

class FleetTextTest : public ModelTest {
protected:
    static FleetTextState& State() {
        static FleetTextState state;
        return state;
    }

    void SetUp() override {
        ModelTest::SetUp();
        State() = FleetTextState();
        model::ModelServices services;
        services.langText = [](int id) {
            const auto it = State().texts.find(id);
            return it != State().texts.end() ? it->second : QStringLiteral("[%1]").arg(id);
        };
        services.clientBit = [](int bit) { return ((State().clientBits >> bit) & 1u) != 0; };
        services.devLostHours = [] { return 72; };
        services.localNowSeconds = [] { return int64_t{1773477005}; };
        model::SetModelServices(std::move(services));

        model::FleetTextServices text;
        text.speedUnit = [] { return State().speedUnit; };
        text.diskSetting = [] { return State().disk; };
        text.mapObjectName = [](int32_t id) {
            const auto it = State().mapNames.find(id);
            return it != State().mapNames.end() ? it->second : QString();
        };
        text.alarmShielded = [](int type) { return State().shielded.count(type) != 0; };
        text.liveAddress = [](int32_t, int32_t) { return QStringLiteral("live <addr>"); };
        text.pluginAlarmTexts = [](std::span<const uint8_t>, QString& type, QString& info) {
            type = State().pluginType;
            info = State().pluginInfo;
        };
        model::SetFleetTextServices(std::move(text));
    }

    void TearDown() override {
        model::SetFleetTextServices({});
        ModelTest::TearDown();
    }
};

}  // namespace modeltest
