#pragma once

// The upload of a configuration file to the server and its application to a device, shared by the parameter
// window and the multi-device application: each handle's notices are posted to the given window as
// WM_CFG_UPLOAD_MSG or WM_CFG_SETDEV_MSG (code in wParam, parameter in lParam). A closed handle is stopped
// first (its thread joined) and set to null; closing a null handle does nothing.

#include <QString>

#include <string>

#include "platform/WinTypes.h"

// Opens and starts the upload; null when no handle could be made. A file that cannot be read is reported as a
// failed upload (1, 101).
void* StartParamUpload(const QString& path, HWND notify);
void StopParamUpload(void*& upload);
// The server's number and name of a finished upload.
void TakeServerFile(void* upload, int& number, std::string& name);

void* StartParamApply(const std::string& devIdno, int number, const std::string& name, HWND notify);
void StopParamApply(void*& apply);
