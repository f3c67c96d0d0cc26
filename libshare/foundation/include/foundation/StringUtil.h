#pragma once

// Text helpers: conversion between UTF-16 (the user interface), UTF-8 and the process's ANSI code page
// (device records and the network libraries), splitting, number texts, GUID text and input checks.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Buffer conversions. Each converts a NUL-terminated source with its terminator and returns the number of
// units written (terminator included), or 0 when source or destination is null or the destination is too
// small (it then holds an empty text when it has room for one).
int Utf8ToWide(const char* src, char16_t* dst, int nCapacityChars);
int WideToUtf8(const char16_t* src, char* dst, int nCapacityBytes);
int AnsiToWide(const char* src, char16_t* dst, int nCapacityChars);
int WideToAnsi(const char16_t* src, char* dst, int nCapacityBytes);
// Passes through 1024 UTF-16 units, so longer texts are cut there.
int Utf8ToAnsi(const char* src, char* dst, int nCapacityBytes);

// The same for whole texts.
QString AnsiToQString(std::string_view ansi);
std::string QStringToAnsi(const QString& text);
// Text of a fixed ANSI field (up to the first NUL or the field's end).
QString AnsiFieldToQString(const void* field, size_t nFieldBytes);

// The pieces between the separators; the piece after the last separator is always added (an empty text
// gives one empty piece).
void SplitStringA(const char* text, char separator, std::vector<std::string>& out);
// The same, except that a trailing empty piece is not added (an empty text gives none).
void SplitStringW(const QString& text, QChar separator, QStringList& out);
// SplitStringA over a string; returns the number of pieces.
int SplitString(const std::string& text, char separator, std::vector<std::string>& out);

std::string Int64ToString(int64_t value);
std::string IntToString(int value);
QString Int64ToWString(int64_t value);
QString Int64ToCString(int64_t value);

// True when every character is a digit 0-9; an empty text counts as true.
bool IsDigitString(const QString& text);
inline bool IsDigitsOrEmpty(const QString& text) {
    return IsDigitString(text);
}
// 32 upper-case hexadecimal digits of a new random GUID.
QString MakeGuidString();

// Checks that dialogs run on an input field's text (white space at both ends is ignored). The calling
// dialog focuses the field and shows its tip when a check fails.
bool CheckDigitsText(const QString& text);                             // non-empty and all digits
bool CheckRangeText(const QString& text, int64_t nMin, int64_t nMax);  // and within nMin..nMax
bool CheckPortText(const QString& text);                               // and within 1..65535
bool CheckHostText(const QString& text);                               // non-empty and resolvable
// True when the text resolves to a non-zero IPv4 address; a dotted address resolves to itself.
bool IsResolvableHost(const QString& text);

// Formats at most 511 characters and writes them with a line feed to the diagnostic output (stderr when the
// environment variable ORVANE_TRACE is set, else nowhere).
void DebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Starts a program without waiting for it; the command line is split like a shell does (no shell runs).
bool RunProcess(const QString& appPath, const QString& commandLine);
