/*
 * Hands the parking-timeout table, quiet flag included, to CParamPage, which does everything else.
 */
#include "DlgStopTimeSetup.h"

CDlgStopTimeSetup::CDlgStopTimeSetup(QWidget* parent) : CParamPage(parent, config::StopTimePageSpec()) {}
