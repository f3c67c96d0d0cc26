// ARCHIVRA_ManageRec: the management window is the one part of the manager that needs Qt, so it is not in this
// library: the program links it (manage/, a static library) and exports its entry ArchivraManageWindow, which
// is found here by name in the process. It runs on the program's own Qt and window layer; a process without
// it (the build without windows) gets 1.

#include <dlfcn.h>

#include "Manager.h"
#include "archivra/archivra.h"

namespace {

// The window module's entry: runs the window modally; *pDeleted 1 when something was deleted.
using ManageWindowEntry = int (*)(HWND hOwner, const char* pszRootUtf8, const char* pszLanguage, int* pDeleted);
constexpr const char* kWindowEntry = "ArchivraManageWindow";

ManageWindowEntry FindWindowEntry() {
    return reinterpret_cast<ManageWindowEntry>(dlsym(RTLD_DEFAULT, kWindowEntry));
}

}  // namespace

ARCHIVRA_API int ARCHIVRA_ManageRec(HWND hOwner, int* pResult) {
    if (pResult != nullptr) *pResult = 0;
    const archivra::Settings settings = archivra::CurrentSettings();
    if (!settings.bStarted) return 1;
    const ManageWindowEntry entry = FindWindowEntry();
    if (entry == nullptr) return 1;
    int deleted = 0;
    const int result = entry(hOwner, settings.root.c_str(), settings.language.c_str(), &deleted);
    if (pResult != nullptr) *pResult = deleted;
    return result;
}
