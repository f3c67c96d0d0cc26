// The exported ARCHIVRA_ life-cycle functions: the decoder, the recording root and the language.

#include "Manager.h"
#include "archivra/archivra.h"
#include "platform/CodePage.h"
#include "platform/Paths.h"

using archivra::Settings;
using archivra::UpdateSettings;

// The folder is created before the settings change, so a failing call leaves the earlier settings
// in force. The language is not touched and may be set before or after.
ARCHIVRA_API int ARCHIVRA_Initialize(void* hDecoder, const char16_t* pszRootPath, int, int, int) {
    if (pszRootPath == nullptr || *pszRootPath == u'\0') return 1;
    std::string root = platform::NormalisePath(platform::Utf16ToUtf8(pszRootPath));
    if (root.back() != '/') root += '/';
    if (!platform::EnsureFolder(root)) return 1;
    UpdateSettings([&](Settings& settings) {
        settings.bStarted = true;
        settings.hDecoder = hDecoder;
        settings.root = root;
    });
    return 0;
}

ARCHIVRA_API int ARCHIVRA_SetLanguage(const char16_t* pszLanguage) {
    if (pszLanguage == nullptr) return 1;
    const std::string language = platform::Utf16ToUtf8(pszLanguage);
    UpdateSettings([&](Settings& settings) { settings.language = language; });
    return 0;
}

// Resets root, decoder and language together. A recording with an open file goes on with the
// decoder it stored, but starting another file fails until the next ARCHIVRA_Initialize.
ARCHIVRA_API int ARCHIVRA_UnInitialize(void) {
    UpdateSettings([](Settings& settings) { settings = Settings{}; });
    return 0;
}
