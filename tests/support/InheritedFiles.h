#pragma once

#include <string>

namespace testsupport {

// What a program started now inherits: the listing ("ls -l") of the open files of a child started through the
// shell, one "n -> target" line each. A file opened close-on-exec is not in it.
std::string InheritedFiles();

}  // namespace testsupport
