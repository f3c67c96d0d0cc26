/*
 * Builds the surroundings a shell benchmark runs in, then fills the model with one vehicle and its
 * device. The constructor redirects the environment and settings first, creates the application
 * next, and only then installs windows, controls and subsystem wiring. AddBenchVehicle writes to
 * the global registries, which outlive the call.
 */
#include "ShellBenchApp.h"

#include <cstdlib>

#include <memory>
#include <string>

#include "app/WireSubsystems.h"
#include "controls/ControlsEnv.h"
#include "model/DevMDVR.h"
#include "model/MgrConfig.h"
#include "model/ModelRecords.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/AppProfile.h"
#include "platform/SecretStore.h"
#include "platform/ui/Window.h"

ShellBenchApp::ShellBenchApp(int& argc, char** argv) {
    // The folder is removed with m_home, which is destroyed after m_app, so it outlasts the
    // application.
    const QString home = m_home.path();
    setenv("HOME", qPrintable(home), 1);
    setenv("XDG_CONFIG_HOME", qPrintable(home + "/.config"), 1);
    setenv("XDG_DATA_HOME", qPrintable(home + "/.local/share"), 1);
    // Qt picks its platform plugin while QApplication is constructed, so this must come before it.
    // A value set by the caller wins: xcb, for instance, shows real windows.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    platform::SecretStore::UseFileStore(home.toStdString() + "/data/", home.toStdString() + "/key/");
    platform::AppProfile::SetRegistryKey("orvane", "tarnvik");
    m_app = std::make_unique<QApplication>(argc, argv);
    platform::ui::InstallWindowLayer();
    controls::InstallControls();
    // The program's wiring of the subsystems to the main window's panes (the navigation pane's panes are made
    // through it).
    WireSubsystems();
    controls::SetMsgTipHook([](int, const QString&) { return IDOK; });
    g_MgrConfig.Init(0);
}

void AddBenchVehicle(int vehicleId, int channels) {
    model::DevListDevice device;
    device.SetI32(model::dev::kId, 1);
    device.SetText(model::dev::kIdno, model::dev::kIdnoSize, "D10001");
    device.SetI32(model::dev::kDevType, 1);
    device.SetU8(model::dev::kMainFlag, 1);
    model::DevListVehicle record;
    record.SetI32(model::veh::kId, vehicleId);
    record.SetText(model::veh::kIdno, model::veh::kIdnoSize, "TRUCK-01");
    record.SetText(model::veh::kName, model::veh::kNameSize, "Truck 01");
    if (channels > 0) {
        std::string list;
        // Channels are numbered from 1: for 4 the list is "1,2,3,4". The count below is narrowed
        // to 8 bits, so 256 would be stored as 0.
        for (int channel = 1; channel <= channels; ++channel)
            list += (channel > 1 ? "," : "") + std::to_string(channel);
        device.SetText(model::dev::kChannelList, model::dev::kListSize, list);
        record.SetU8(model::veh::kChannelCount, static_cast<uint8_t>(channels));
    }
    auto dev = std::make_shared<CDevMDVR>();
    dev->SetDevInfo(device);
    auto vehicle = std::make_shared<CVehicleBase>();
    vehicle->SetInfo(record);
    vehicle->SetIdno("TRUCK-01");
    vehicle->AdoptDevice(dev);
    g_VehicleBaseMgr.Merge({{"TRUCK-01", vehicle}}, {});
    // The key repeats the device id set above, and the pointer is the one given to the vehicle.
    g_VMgrDevice.Merge({{1, dev}});
}
