// The exported ARCHIVRA_ life-cycle functions: the decoder, the recording root and the language.

#include <mutex>
#include <string>

#include "archivra/archivra.h"
#include "platform/CodePage.h"
#include "platform/Paths.h"

namespace {

struct Manager {
    std::mutex lock;  // guards the members below
    bool bStarted = false;
    void* hDecoder = nullptr;
    std::u16string root;
    std::u16string language;
};

Manager& Mgr() {
    static Manager manager;
    return manager;
}

}  // namespace

ARCHIVRA_API int ARCHIVRA_Initialize(void* hDecoder, const char16_t* pszRootPath, int, int, int) {
    if (pszRootPath == nullptr || *pszRootPath == u'\0') return 1;
    std::string root = platform::NormalisePath(platform::Utf16ToUtf8(pszRootPath));
    if (root.back() != '/') root += '/';
    if (!platform::EnsureFolder(root)) return 1;
    Manager& mgr = Mgr();
    std::lock_guard<std::mutex> guard(mgr.lock);
    mgr.bStarted = true;
    mgr.hDecoder = hDecoder;
    mgr.root = platform::Utf8ToUtf16(root);
    return 0;
}

ARCHIVRA_API int ARCHIVRA_SetLanguage(const char16_t* pszLanguage) {
    if (pszLanguage == nullptr) return 1;
    Manager& mgr = Mgr();
    std::lock_guard<std::mutex> guard(mgr.lock);
    mgr.language = pszLanguage;
    return 0;
}

ARCHIVRA_API int ARCHIVRA_UnInitialize(void) {
    Manager& mgr = Mgr();
    std::lock_guard<std::mutex> guard(mgr.lock);
    mgr.bStarted = false;
    mgr.hDecoder = nullptr;
    mgr.root.clear();
    mgr.language.clear();
    return 0;
}
