#pragma once

// Installs the openers of the parameter windows and device setting prompts that the device tree and the map
// reach by handing over their calls ("CKestovaDlg::ShowParamConfig" with the device id and the encoding flag,
// ...) and the JT/T 808 set-up windows ("CDlgDB::DoModal"). Once, at start-up.

void RegisterParameterWindows();
