#include "CommaDecimals.h"

#include <clocale>
#include <cstdlib>

namespace testsupport {

namespace {
constexpr const char* kLocaleName = "xx_XX";
}  // namespace

ScopedCommaDecimals::ScopedCommaDecimals() {
    WriteFile(m_dir / "comma.def",
              "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\nEND LC_NUMERIC\n");
    // localedef warns about the categories the definition leaves out and says so in its exit code; the files
    // are written all the same (-c).
    const std::string command = "localedef -c -f ANSI_X3.4-1968 -i '" + (m_dir / "comma.def").string() + "' '" +
                                (m_dir / kLocaleName).string() + "' >/dev/null 2>&1";
    (void)std::system(command.c_str());
    if (const char* locPath = std::getenv("LOCPATH")) {
        m_hadLocPath = true;
        m_savedLocPath = locPath;
    }
    m_savedNumeric = std::setlocale(LC_NUMERIC, nullptr);
    setenv("LOCPATH", m_dir.Path().c_str(), 1);
    m_active = std::setlocale(LC_NUMERIC, kLocaleName) != nullptr;
}

ScopedCommaDecimals::~ScopedCommaDecimals() {
    std::setlocale(LC_NUMERIC, m_savedNumeric.c_str());
    if (m_hadLocPath)
        setenv("LOCPATH", m_savedLocPath.c_str(), 1);
    else
        unsetenv("LOCPATH");
}

}  // namespace testsupport
