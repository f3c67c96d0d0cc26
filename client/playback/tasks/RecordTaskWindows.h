#pragma once

// Installs the openers the device tree reaches by handing over their calls: "CDlgTaskQuery::DoModal"
// (vehicle id) and "CDlgOflTask::DoModal" (vehicle id, the vehicle's IDNO as text). Once, at start-up.

void RegisterRecordTaskWindows();
