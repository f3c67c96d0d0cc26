#pragma once

// The plug-in's message box: the configuration plug-ins' tip with their button captions (types 0 OK,
// 1 OK and Cancel, 3 Yes, No and Cancel, 4 OK giving Yes). Tests install a handler in its place
// (config::SetMsgTipTextHandler).

#include <QString>

#include <cstdint>

// Texts of a set that cannot be carried: one text over 255 bytes, the whole list over 1024 bytes.
constexpr uint32_t kText808TextTooLong = 90220;
constexpr uint32_t kText808RequestTooLong = 90221;

// Runs the box modally with the message and an empty caption; returns how it ended (IDOK, IDYES ...).
int Jt808MessageBox(const QString& text, int type);
