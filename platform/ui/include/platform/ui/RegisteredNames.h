#pragma once

// Process-wide numbers for names: registered window messages (messages between windows that do not know
// each other's private numbers) and clipboard formats (the kinds of data a drag carries). As on the system
// the program was written for, both share one table: a name gets one number in 0xC000..0xFFFF for the whole
// run, compared without regard to case, and registering it again (as either kind) returns the same number.
// Safe from any thread.

#include <QString>

#include "platform/WinTypes.h"

// The number of the name, or 0 for an empty name or when the table is full.
UINT RegisterWindowMessage(const QString& name);
UINT RegisterClipboardFormat(const QString& name);

namespace platform::ui {

constexpr UINT kFirstRegisteredNumber = 0xC000;

// The name a number was registered under (as first spelled), empty for a number that is not registered.
QString RegisteredName(UINT number);
// The MIME type under which a drag carries data of a registered clipboard format:
// "application/x-tarnvik-<name>"; empty for a number that is not registered.
QString ClipboardFormatMime(UINT format);

}  // namespace platform::ui
