/*
 * Leaves all of the page to the network table and CParamPage, which builds, loads and saves it.
 */
#include "DlgNetworkSetup.h"

CDlgNetworkSetup::CDlgNetworkSetup(QWidget* parent) : CParamPage(parent, config::NetworkPageSpec()) {}
