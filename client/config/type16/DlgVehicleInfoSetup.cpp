/*
 * Passes the vehicle table to CParamPage, which makes the controls and runs GET and SET.
 */
#include "DlgVehicleInfoSetup.h"

CDlgVehicleInfoSetup::CDlgVehicleInfoSetup(QWidget* parent) : CParamPage(parent, config::VehiclePageSpec()) {}
