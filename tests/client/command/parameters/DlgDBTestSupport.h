#pragma once

// The 808 set-up host's tests: the library stand-in's call log, a form's text, and the fixture (the small fleet
// loaded, the call log empty).

#include <gtest/gtest.h>

#include <QLabel>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>

#include "FleetTestSupport.h"
#include "ShellTestSupport.h"
#include "foundation/LangMgr.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "rigmora_808/rigmora_808.h"

namespace dlgdbtest {

inline std::string Log() {
    return Rigmora808CallLog();
}

inline QString FormText(const QWidget& dialog, const char* name) {
    const auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
    return label != nullptr ? label->text() : QStringLiteral("<none>");
}

class DlgDBTest : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::PrepareEnvironment();
        fleettest::LoadFleet(fleettest::SmallFleet());
        VehicleMap vehicles;
        g_VehicleBaseMgr.GetVehicles(vehicles);
        ASSERT_FALSE(vehicles.empty());
        m_vehicle = vehicles.begin()->second;
        // Emptied last, so nothing that loading the fleet may have logged reaches the test.
        RIGMORA808_ClearCallLog();
    }
    void TearDown() override { fleettest::ClearModel(); }
    // Builds the log line expected for the language path, from the path the manager gives at the
    // time of the call.
    static std::string LangLine() {
        return "lang " + g_LangMgr.GetPluginLangPath(QStringLiteral("808")).toStdString() + "\n";
    }
    std::shared_ptr<CVehicleBase> m_vehicle;
};

}  // namespace dlgdbtest
