/*
 * Wraps the library's upload and apply handles in matching start and stop functions. The callbacks
 * do no work of their own: they post code and parameter to the window that was registered as their
 * user pointer. The number and name from TakeServerFile are what StartParamApply takes next.
 */
#include "command/parameters/ParamTransfers.h"

#include <QFile>

#include <cstring>

#include "command/CommandMessages.h"
#include "linkara/linkara.h"
#include "platform/WindowHooks.h"

namespace {

void PostUploadNotice(int code, int param, void* user) {
    PostMessage(static_cast<HWND>(user), WM_CFG_UPLOAD_MSG, static_cast<WPARAM>(code), param);
}

void PostApplyNotice(int code, int param, void* user) {
    PostMessage(static_cast<HWND>(user), WM_CFG_SETDEV_MSG, static_cast<WPARAM>(code), param);
}

}  // namespace

void* StartParamUpload(const QString& path, HWND notify) {
    void* upload = nullptr;
    LINKARA_ULOpenDevParamFile(&upload, QFile::encodeName(path).constData());
    if (upload == nullptr) return nullptr;
    LINKARA_ULSetUploadMsgCB(upload, notify, &PostUploadNotice);
    // A refused start is posted like any other notice and the handle is still returned, so the
    // caller still has to close it.
    if (LINKARA_ULStartUpload(upload) != 0) PostMessage(notify, WM_CFG_UPLOAD_MSG, 1, 101);
    return upload;
}

void StopParamUpload(void*& upload) {
    if (upload == nullptr) return;
    LINKARA_ULStopUpload(upload);
    LINKARA_ULCloseUpload(upload);
    upload = nullptr;
}

void TakeServerFile(void* upload, int& number, std::string& name) {
    char text[260] = {};
    LINKARA_ULGetDestFileName(upload, &number, text);
    // The length is bounded by the buffer, so a name that fills all 260 bytes without a terminator
    // is not read past its end.
    name.assign(text, strnlen(text, sizeof text));
}

void* StartParamApply(const std::string& devIdno, int number, const std::string& name, HWND notify) {
    void* apply = nullptr;
    LINKARA_ULOpenSetDevCfg(&apply, devIdno.c_str(), number, name.c_str());
    if (apply == nullptr) return nullptr;
    LINKARA_ULSetSetDCfgMsgCB(apply, notify, &PostApplyNotice);
    LINKARA_ULStartSetDevCfg(apply);
    return apply;
}

// Takes the handle by reference to null it, so a repeated call returns at once.
void StopParamApply(void*& apply) {
    if (apply == nullptr) return;
    LINKARA_ULStopSetDevCfg(apply);
    LINKARA_ULCloseSetDevCfg(apply);
    apply = nullptr;
}
