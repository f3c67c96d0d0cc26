#pragma once

// The input rules of the device setting prompts, apart from their windows. Each gives 0 for accepted input or
// the language text the prompt shows.

#include <QString>

// GPS report interval in seconds: 64002 when empty, 64003 outside 0..3600; seconds set when accepted.
int CheckGpsInterval(const QString& text, int& seconds);
// Device time in minutes: the value, truncated to an integer, must lie in 1..60; else 10528.
int CheckDevTimeMinutes(const QString& text);
// Device login: only a-z, A-Z and 0-9 (39735; the user is checked before the password), neither empty
// (39733), each at most 6 characters (39734, shown with 6).
int CheckDevLogin(const QString& user, const QString& password);
constexpr int kDevLoginMaxChars = 6;
