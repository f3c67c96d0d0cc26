#pragma once

// Reading a device's parameter reply: the text of the reply record and the two readers that scan it for single
// attributes. Plain functions over the reply's bytes, so the pages and the fuzz target use the same code.
//
// The readers match a key only as a whole attribute name (text start, blank, tab or '<' before it, blanks
// allowed around '='), so "Ip" never reads from IpType and `Password ="x"` reads x.

#include <QByteArray>
#include <QString>

#include <string_view>

#include "config/Mdvr.h"

namespace config {

// The reply's text: at most its length, at most 1024 bytes, ending at the first zero byte.
QByteArray ReplyText(const ParamBuf& reply);

// The decimal value of chars read from the last to the first: every character takes a decimal place, only
// '0' to '9' add their digit ("" -> 0, "-5" -> 5, "1a2" -> 102). Wraps like 32-bit arithmetic past its range.
int DigitsToInt(std::string_view chars);
// The quoted value of attribute key (a trailing '=' in key is allowed) through DigitsToInt; false and value
// untouched when the attribute is missing or not quoted.
bool GetIntAttr(const QByteArray& text, std::string_view key, int* value);
// The quoted value of attribute key from the 8-bit text; false and value untouched when missing, unquoted or
// empty.
bool GetStrAttr(const QByteArray& text, std::string_view key, QString* value);

}  // namespace config
