#pragma once

#include <string>

#include "TempDir.h"

namespace testsupport {

// The process reads numbers as a German user's does while the object lives: LC_NUMERIC is a locale whose
// decimal point is a comma. The locale is made with localedef from a few lines of definition in a folder of its
// own (found through LOCPATH), so no installed locale is needed.
class ScopedCommaDecimals {
public:
    ScopedCommaDecimals();
    ~ScopedCommaDecimals();
    ScopedCommaDecimals(const ScopedCommaDecimals&) = delete;
    ScopedCommaDecimals& operator=(const ScopedCommaDecimals&) = delete;

    // False when the locale could not be made or set (the process reads numbers as before).
    bool Active() const { return m_active; }

private:
    TempDir m_dir;
    std::string m_savedNumeric;
    std::string m_savedLocPath;
    bool m_hadLocPath = false;
    bool m_active = false;
};

}  // namespace testsupport
