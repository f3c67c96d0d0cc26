// The entry ARCHIVRA_ManageRec finds by name in the program: the window runs modally over its owner.

#include "ManageRecDlg.h"
#include "platform/ui/Window.h"

extern "C" __attribute__((visibility("default"))) int ArchivraManageWindow(HWND hOwner, const char* pszRootUtf8,
                                                                           const char* pszLanguage, int* pDeleted) {
    if (pszRootUtf8 == nullptr) return 1;
    const bool chinese =
        pszLanguage != nullptr && QString::fromUtf8(pszLanguage).compare(u"chinese", Qt::CaseInsensitive) == 0;
    CManageRecDlg dialog(pszRootUtf8, nullptr, chinese, platform::ui::WidgetOf(hOwner));
    dialog.exec();
    if (pDeleted != nullptr) *pDeleted = dialog.Deleted() ? 1 : 0;
    return 0;
}
