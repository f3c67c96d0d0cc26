#pragma once

// The platform's web pages that the client opens: the upgrade notes (by language folder, "?lang=english" or
// "?lang=chinese") and the client download page, and the client version the platform publishes.

#include <cstdint>
#include <string>

namespace platsim {

// The integer value of the shipped upgrade manifest's [PRODUCT] VERSION (data/upgrade.ini): a client built
// from this tree finds the platform neither newer nor older. A test ties the two.
constexpr int32_t kShippedClientVersion = 100;

// Page paths without the leading '/', as the application information carries them.
inline const char* const kUpgradeNotesPath = "upgrade/notes.html";
inline const char* const kDownloadPath = "download.html";
// The platform's logo and its logo settings (system name, logo placement), which clients without a logo of
// their own show in their top bar.
inline const char* const kLogoPath = "product/orvane/install/logo.png";
inline const char* const kLogoIniPath = "product/orvane/install/logo.ini";
constexpr uint32_t kLogoWidth = 132;
constexpr uint32_t kLogoHeight = 48;

std::string UpgradeNotesPage(const std::string& query, int32_t version);
std::string DownloadPage(const std::string& query, int32_t version);
// The logo as a PNG file: a badge with a bus, and a camera lens.
std::string LogoPng();
// The logo settings file (UTF-8 INI): [NAME] NAME, [LOGO] LEFTRIGHT.
std::string LogoIni();

}  // namespace platsim
