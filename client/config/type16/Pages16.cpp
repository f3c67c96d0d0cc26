// The pages of the type-16 plug-in, by key.

#include "Dlg3G4GSetup.h"
#include "DlgAlarmSetup.h"
#include "config/DlgMainSetup.h"
#include "DlgNetworkSetup.h"
#include "DlgStopTimeSetup.h"
#include "DlgSysParamSetup.h"
#include "DlgVehicleInfoSetup.h"
#include "DlgVideoSetup.h"
#include "DlgWifiSetup.h"

namespace {

// Ties a page class to the key and dialog id of a table. The class picks its own table in its
// constructor, so the spec passed here must be that same one, or the page would open under
// another's key.
template <typename Page>
CDlgMainSetup::PageEntry Entry(const config::PageSpec& spec) {
    // Only a creator is stored; the page itself comes into being when the creator is called with
    // its parent.
    return {spec.key, spec.dialogId, [](QWidget* parent) -> CDlgCfgBase* { return new Page(parent); }};
}

}  // namespace

// The entries run through the keys 0 to 7, each pairing a class with the table its constructor
// uses.
std::vector<CDlgMainSetup::PageEntry> CDlgMainSetup::PluginPages() {
    return {Entry<CDlgSysParamSetup>(config::SystemPageSpec()), Entry<CDlgVehicleInfoSetup>(config::VehiclePageSpec()),
            Entry<CDlgVideoSetup>(config::VideoPageSpec()),     Entry<CDlgNetworkSetup>(config::NetworkPageSpec()),
            Entry<CDlgWifiSetup>(config::WifiPageSpec()),       Entry<CDlg3G4GSetup>(config::MobilePageSpec()),
            Entry<CDlgAlarmSetup>(config::AlarmPageSpec()),     Entry<CDlgStopTimeSetup>(config::StopTimePageSpec())};
}
