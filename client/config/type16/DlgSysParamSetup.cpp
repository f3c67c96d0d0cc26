/*
 * Builds the system page from its table and hides the channel boxes beyond the configured count.
 * After a successful SET the chosen standard goes into the shared plug-in state; a refused or
 * failed SET leaves it as it was.
 */
#include "DlgSysParamSetup.h"

#include "config/PluginState.h"

CDlgSysParamSetup::CDlgSysParamSetup(QWidget* parent) : CParamPage(parent, config::SystemPageSpec()) {
    ShowChannelBoxes("Channel", config::State().channelCount);
}

void CDlgSysParamSetup::AfterSet(bool ok) {
    if (ok) config::State().standard = Values().Choice("Standard");
}
