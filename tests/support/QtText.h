#pragma once

#include <QString>

#include <string>

// A UTF-8 std::string as QString, for the tests that compare the two.
inline QString Q(const std::string& text) {
    return QString::fromStdString(text);
}
