// The exported MAP_ functions outside the map window: handle table of the geocoders, the service URL, datum
// conversion, the library's life cycle and the map server address.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "cartola/cartola.h"
#include "Degrees.h"
#include "Geocoder.h"
#include "GpsDatum.h"
#include "MapTexts.h"
#include "TileSource.h"
#include "platform/CodePage.h"
#include "platform/Paths.h"
#include "platform/Profile.h"

namespace cartola {
namespace {

constexpr size_t kServiceUrlChars = 1024;

// State shared by the exported functions. The mutex is not recursive: code that holds it must not
// call FindGeocoder, which locks it again.
struct Library {
    std::mutex lock;  // guards the members below
    bool bServiceSet = false;
    std::string serviceUrl;
    uintptr_t nLastHandle = 0;
    // Handles are counter values, not addresses, so a stale or invented one is merely not found
    // and is never dereferenced.
    std::map<uintptr_t, std::shared_ptr<CGeocoder>> geocoders;
    int nStarts = 0;  // MAP_Initialize calls since the last MAP_UnInitialize
    std::u16string language;
    int nSkin = 0;
};

Library& Lib() {
    static Library lib;
    return lib;
}

std::string UrlWithSlash(std::string url) {
    // An empty URL stays empty, because it stands for "no service"; a slash added here would make
    // it look like a base URL.
    if (!url.empty() && url.back() != '/') url += '/';
    return url;
}

// Caller holds Lib().lock.
std::string ServiceUrlLocked(Library& lib) {
    // The ini file is read at most once. The flag is set even when the entry is missing, so later
    // edits to the file go unnoticed.
    if (!lib.bServiceSet) {
        // The address of an exported function tells LibraryFolder which module to locate. The file
        // name is appended directly, so the folder has to end in a separator.
        std::string ini = platform::LibraryFolder(reinterpret_cast<const void*>(&MAP_OpenGeocoder)) + "cartola.ini";
        char buf[kServiceUrlChars] = {};
        GetPrivateProfileString("GEOCODER", "URL", "", buf, sizeof(buf), ini.c_str());
        lib.serviceUrl = UrlWithSlash(buf);
        lib.bServiceSet = true;
    }
    return lib.serviceUrl;
}

// Returns a shared reference and releases the lock, so slow work runs unlocked and a close on
// another thread cannot destroy the geocoder during the call.
std::shared_ptr<CGeocoder> FindGeocoder(void* handle) {
    Library& lib = Lib();
    std::lock_guard<std::mutex> guard(lib.lock);
    auto it = lib.geocoders.find(reinterpret_cast<uintptr_t>(handle));
    return it == lib.geocoders.end() ? nullptr : it->second;
}

int LookupText(void* hGeocoder, const char16_t* pszFirst, const char16_t* pszSecond, char16_t* pBuffer, int nMaxChars,
               bool bCity) {
    // A negative length must be refused here, since the cast to size_t below would turn it into a
    // huge one. Every failure path leaves pBuffer untouched.
    if (!pBuffer || nMaxChars < 0) return 1;
    auto geocoder = FindGeocoder(hGeocoder);
    auto lon = ParseDegrees(pszFirst);
    auto lat = ParseDegrees(pszSecond);
    if (!geocoder || !lon || !lat) return 1;
    ReverseAnswer answer;
    if (!geocoder->Lookup(*lon, *lat, answer)) return 1;
    std::u16string text = platform::Utf8ToUtf16(bCity ? answer.city : answer.address);
    // A position can have an address but no city; the city look-up then fails although the service
    // answered.
    if (text.empty()) return 1;
    // Longer texts are cut and still count as found: with nMaxChars 5, five characters and the
    // zero are written, with 0 only the zero.
    size_t n = std::min(text.size(), static_cast<size_t>(nMaxChars));
    text.copy(pBuffer, n);
    pBuffer[n] = 0;
    return 0;
}

}  // namespace
}  // namespace cartola

using namespace cartola;

CARTOLA_API int MAP_SetGeocoderService(const char* pszBaseUrl) {
    Library& lib = Lib();
    std::lock_guard<std::mutex> guard(lib.lock);
    // Null becomes "" because a std::string cannot be built from a null pointer. Setting the flag
    // below, even for an empty URL, keeps cartola.ini from being read afterwards.
    lib.serviceUrl = UrlWithSlash(pszBaseUrl ? pszBaseUrl : "");
    lib.bServiceSet = true;
    return 0;
}

CARTOLA_API int MAP_OpenGeocoder(int nEngine, int nQueueSize, int /*nMode*/, void** phGeocoder) {
    if (!phGeocoder) return 1;
    Library& lib = Lib();
    // Held to the end: ServiceUrlLocked needs it, and so do the handle counter and the table.
    std::lock_guard<std::mutex> guard(lib.lock);
    std::string language = (nEngine == 3 || nEngine == 9) ? "zh-CN" : "en";
    auto geocoder = std::make_shared<CGeocoder>(ServiceUrlLocked(lib), language,
                                                nQueueSize > 0 ? static_cast<size_t>(nQueueSize) : 1);
    geocoder->Start();
    // Counting starts at 1, so a null handle never matches an entry. The geocoder is already
    // started when its handle becomes known.
    uintptr_t handle = ++lib.nLastHandle;
    lib.geocoders[handle] = geocoder;
    *phGeocoder = reinterpret_cast<void*>(handle);
    return 0;
}

CARTOLA_API int MAP_SetGeocoderCBEx(void* hGeocoder, void* pUser, MAP_GeocoderCB pfnCallback) {
    auto geocoder = FindGeocoder(hGeocoder);
    if (!geocoder) return 1;
    geocoder->SetCallback(pUser, pfnCallback);
    return 0;
}

CARTOLA_API int MAP_GeocoderAddress(void* hGeocoder, const char16_t* pszFirst, const char16_t* pszSecond, void* pKey) {
    auto geocoder = FindGeocoder(hGeocoder);
    auto lon = ParseDegrees(pszFirst);
    auto lat = ParseDegrees(pszSecond);
    // Bad texts are refused before anything is queued, so a caller that gets 1 must not wait for a
    // callback to release what pKey refers to.
    if (!geocoder || !lon || !lat) return 1;
    return geocoder->Enqueue(*lon, *lat, pKey) ? 0 : 1;
}

CARTOLA_API int MAP_GetCeoAddress(void* hGeocoder, const char16_t* pszFirst, const char16_t* pszSecond,
                                  char16_t* pBuffer, int nMaxChars) {
    return LookupText(hGeocoder, pszFirst, pszSecond, pBuffer, nMaxChars, false);
}

CARTOLA_API int MAP_GetCeoCity(void* hGeocoder, const char16_t* pszFirst, const char16_t* pszSecond, char16_t* pBuffer,
                               int nMaxChars) {
    return LookupText(hGeocoder, pszFirst, pszSecond, pBuffer, nMaxChars, true);
}

CARTOLA_API int MAP_CloseGeocoder(void* hGeocoder) {
    std::shared_ptr<CGeocoder> geocoder;
    {
        Library& lib = Lib();
        std::lock_guard<std::mutex> guard(lib.lock);
        auto it = lib.geocoders.find(reinterpret_cast<uintptr_t>(hGeocoder));
        if (it == lib.geocoders.end()) return 1;
        // Taking the entry out under the lock makes the handle invalid at once: a second close,
        // even a simultaneous one, finds nothing and returns 1.
        geocoder = std::move(it->second);
        lib.geocoders.erase(it);
    }
    // Called without the lock, because a callback still running may itself call functions here
    // that need it; holding it while waiting for that callback would deadlock.
    geocoder->Close();
    return 0;
}

CARTOLA_API int MAP_ConvertGps(int nKind, double dX, double dY, int nFlag, double* pX, double* pY) {
    if (!pX || !pY) return 1;
    LonLat out;
    // The result goes through a local, so *pX and *pY keep their old values when the conversion is
    // refused.
    if (!ConvertDatum(nKind, nFlag != 0, {dX, dY}, out)) return 1;
    *pX = out.lon;
    *pY = out.lat;
    return 0;
}

CARTOLA_API int MAP_Initialize(void) {
    Library& lib = Lib();
    std::lock_guard<std::mutex> guard(lib.lock);
    ++lib.nStarts;
    return 0;
}

CARTOLA_API int MAP_InitLangague(const char16_t* pszLanguage) {
    if (!pszLanguage) return 1;
    Library& lib = Lib();
    std::lock_guard<std::mutex> guard(lib.lock);
    lib.language = pszLanguage;
    // Done under the lock so that simultaneous calls cannot leave the stored language and the map
    // texts set to different ones.
    SetMapLanguage(lib.language);
    return 0;
}

CARTOLA_API int MAP_LoadSkin(int nSkin) {
    Library& lib = Lib();
    std::lock_guard<std::mutex> guard(lib.lock);
    lib.nSkin = nSkin;
    return 0;
}

CARTOLA_API int MAP_UnInitialize(void) {
    Library& lib = Lib();
    std::lock_guard<std::mutex> guard(lib.lock);
    // Reset rather than decremented: one call ends the library however often it was started. Open
    // geocoders and the service URL are not touched.
    lib.nStarts = 0;
    lib.language.clear();
    lib.nSkin = 0;
    return 0;
}

CARTOLA_API int MAP_SetMapIPPort(const char16_t* pszAddress, int nPort) {
    if (!pszAddress) return 1;
    // The address is not kept in Library but handed straight on, so the library lock is not taken
    // and MAP_UnInitialize does not reset it.
    SetMapServer(pszAddress, nPort);
    return 0;
}
