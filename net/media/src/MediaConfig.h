#pragma once

// The library's own INI file: beside the library, named after it ("streamora.ini" for libstreamora.so, as
// "streamora.dll" has "streamora.ini"), section "CONFIG", read key by key when needed and never written.

#include <string>

namespace streamora {

std::string GetModuleIniPath();
// Tests point the library at a file of their own; an empty path restores the module's.
void SetModuleIniPathOverride(const std::string& path);

int ReadConfigInt(const char* pszKey, int nDefault);

// The stream type live video asks for: the caller's, or "RealPlayStreamType" (default 1) when
// "RealPlayStreamEnable" is non-zero.
int ConfigRealPlayStreamType(int nCallerType);
// "RecSearchMBSize": file sizes of search results are divided by 1024 when non-zero.
bool ConfigRecSearchMBSize();
// "PlaybackDelayMinSecond" (milliseconds despite its name, default 10000): negative becomes 1000, above
// 10000 becomes 10000.
int ConfigPlaybackDelayMinMs();

}  // namespace streamora
