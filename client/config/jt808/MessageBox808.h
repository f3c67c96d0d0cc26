#pragma once

// The plug-in's messages, shown in its own box (CDlg808MsgBox). Tests install a handler in its place
// (config::SetMsgTipTextHandler).

#include <QString>

#include <cstdint>

// Texts of a set that cannot be carried: one text over 255 bytes, the whole list over 1024 bytes.
constexpr uint32_t kText808TextTooLong = 90220;
constexpr uint32_t kText808RequestTooLong = 90221;

// Runs the box modally with the message and an empty caption; returns how it ended (IDOK, IDYES ...).
int Jt808MessageBox(const QString& text, int type);
