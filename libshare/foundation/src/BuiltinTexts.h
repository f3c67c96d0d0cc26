#pragma once

// The shipped English language file (data/Language/english) as the build found it, built into the program: the
// texts shown when the language file is missing or holds none.

#include <string_view>

std::string_view BuiltinEnglishTexts();
