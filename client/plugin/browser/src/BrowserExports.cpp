// The thirteen VP_ exports of the web-browser plug-in.

#include <dlfcn.h>

#include <QWidget>

#include "BrowserApp.h"
#include "MyWebBrowser.h"
#include "WebKit.h"
#include "WebView.h"
#include "foundation/LogWriter.h"
#include "platform/WindowHooks.h"
#include "vessa/vessa_browser.h"

namespace {

// The library stays mapped once loaded, even after the host frees it: Qt keeps pointers into a widget library
// (its metaobjects) that an unmapped library would leave dangling.
__attribute__((constructor)) void PinLibrary() {
    // dladdr finds the library's path from the address of this very function, so no file name is
    // fixed here. RTLD_NOLOAD reopens only the copy already mapped, and RTLD_NODELETE marks that
    // copy to stay.
    Dl_info self;
    if (dladdr(reinterpret_cast<void*>(&PinLibrary), &self) != 0 && self.dli_fname != nullptr)
        dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

// With the library pinned, this runs at process exit and not when the host closes the library.
__attribute__((destructor)) void ReleasePluginSingletons() {
    CLogWriter::ReleaseInstance();
}

vessa::CBrowserBase* BrowserOf(VP_HANDLE handle) {
    // A cast from void* does not adjust the address, so the handle must have been stored from a
    // CBrowserBase pointer, as VP_OpenHandle does, and not from one to a derived class.
    return static_cast<vessa::CBrowserBase*>(handle);
}

}  // namespace

VP_EXPORT int VP_CloseHandle(VP_HANDLE handle) {
    vessa::CBrowserBase* browser = BrowserOf(handle);
    if (browser == nullptr) return 1;
    // Close takes the view down first; its result does not matter, as the object goes in any case.
    // Deleting the widget also removes it from the host's children. The call must come while the
    // host's window exists, because Qt deletes children with their parent.
    browser->Close();
    delete browser;
    return 0;
}

VP_EXPORT int VP_Initialize(void) {
    return 0;
}

VP_EXPORT int VP_UnInitialize(void) {
    return 0;
}

VP_EXPORT int VP_MSG(int, int, void*) {
    return 1;
}

VP_EXPORT int VP_MoveWnd(VP_HANDLE handle) {
    vessa::CBrowserBase* browser = BrowserOf(handle);
    return browser == nullptr ? 1 : browser->FitToParent();
}

VP_EXPORT int VP_OpenHandle(HWND parent, VP_HANDLE* handle) {
    if (parent == nullptr || handle == nullptr) return 1;
    auto* host = static_cast<QWidget*>(platform::WidgetOfWindow(parent));
    if (host == nullptr) return 1;
    vessa::PrepareEngine();
    const vessa::CVessa_browserApp& app = vessa::CVessa_browserApp::Instance();
    vessa::CBrowserBase* browser = nullptr;
    // The kind is read once per opening; a later VP_SetURL leaves browsers that are already open
    // as they are.
    if (app.GetKind() == 1)
        browser = new vessa::CWebKit();
    else
        browser = new vessa::CMyWebBrowser();
    const QRect client = host->rect();
    // RECT has exclusive right and bottom edges, while QRect::right() is one less than left +
    // width. An 800 by 600 client gives {0, 0, 800, 600}, from which AttachView gets 800 by 600
    // back.
    const RECT rect{client.left(), client.top(), client.left() + client.width(), client.top() + client.height()};
    constexpr DWORD kChildVisible = 0x40000000 | 0x10000000;  // WS_CHILD | WS_VISIBLE
    if (!browser->Create(app.GetURL(), kChildVisible, rect, host)) {
        // On this path *handle keeps the value it had.
        delete browser;
        return 1;
    }
    *handle = browser;
    return 0;
}

VP_EXPORT int VP_SetCompetence(int) {
    return 0;
}

VP_EXPORT int VP_SetLangPath(const char*) {
    return 0;
}

VP_EXPORT int VP_SetThemePath(const char*) {
    return 0;
}

VP_EXPORT int VP_SetDevGroup(VP_HANDLE, const void*, int) {
    return 1;
}

VP_EXPORT int VP_SetDevList(VP_HANDLE, const void*, int) {
    return 1;
}

VP_EXPORT int VP_SetDevState(VP_HANDLE, const void*, int) {
    return 1;
}

VP_EXPORT int VP_SetURL(const char16_t* url, int kind) {
    vessa::CVessa_browserApp::Instance().SetURL(url, kind);
    return 1;
}
