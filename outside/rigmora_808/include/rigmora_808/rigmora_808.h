#pragma once

/* JT/T 808 set-up library stand-in: the roll call the device tree makes, and the set-up windows the program's
 * CDlgDB hosts. The library keeps what it was given (language path, the data of each message) and records
 * every call in a log, one line per call, that tests and the operator's diagnostics read back. Thread-safe.
 *
 * Its windows are small forms that show what they were handed. The library itself is Qt-free: the forms are
 * built by the program's form module (rigmora_808_window, linked into the program), found at run time by its
 * entry names (rigmora_808_form.h). Without that module a window is not made and the handle stays NULL. */

#include <wchar.h>

#include "platform/WinTypes.h"

#ifdef __cplusplus
#define RIGMORA808_API extern "C" __attribute__((visibility("default")))
#else
#define RIGMORA808_API __attribute__((visibility("default")))
#endif

/* Messages the host sends with VP808_Msg (message, 1, data). */
#define RIGMORA808_MSG_FLEET 0x3401       /* the fleet registry (CVehicleBaseMgr*) */
#define RIGMORA808_MSG_MAP_OBJECTS 0x3402 /* the user's map objects (CVMgrMyMapInfomation*) */
#define RIGMORA808_MSG_VEHICLE 0x3403     /* the vehicle id itself in place of the pointer */
#define RIGMORA808_MSG_ALARM_KEY 0x3404   /* 260 UTF-16 units, NUL-terminated: the alarm key */
#define RIGMORA808_MSG_USER 0x3405        /* 260 UTF-16 units, NUL-terminated: the login user name */
#define RIGMORA808_MSG_HANDLED 0x3406     /* sent by the alarm-handling window to its host: lParam = result */
#define RIGMORA808_MSG_TREE_IMAGES 0x3407 /* the device-tree images (CDevTreeImages*) */
#define RIGMORA808_MSG_PAGE 0x3408        /* the 556-byte page record of kind 32 */
/* Sent by an area- or route-deleting window (kinds 4-7) to its host: wParam = kind, lParam = the deleted area's
 * or route's id. The host hands it back with VP808_Msg, data = three ints: vehicle id, kind, id; the library
 * then sends the deletion to the vehicle's terminal and lists that area or route no more for the vehicle. */
#define RIGMORA808_MSG_DELETED 0x3409
#define RIGMORA808_KEY_UNITS 260
#define RIGMORA808_PAGE_BYTES 556

/* The language file the library's own windows read their texts from. Logged as "lang <path>". */
RIGMORA808_API int Dll_SetLangPath(const wchar_t* pszPath);

/* Hands the library one piece of data (the table above; any other number is kept as the roll-call message).
 * A NULL data pointer of a copied message copies nothing. Logged as "msg <number hex> <flag> <data>", data
 * being 0|1 for an address, the id for 0x3403, the text for 0x3404/0x3405, the device id text for 0x3408 and
 * "<vehicle> <kind> <id>" for 0x3409. */
RIGMORA808_API int VP808_Msg(unsigned int nMsg, int nFlag, void* pData);

/* The preferred size in pixels of a kind's window (NULL counts as kind 0). Logged as "width <kind>" and
 * "height <kind>". Kinds 11 and 32 are smaller forms than the area and command kinds. */
RIGMORA808_API int Dll_GetWindowWidth(const int* pKind);
RIGMORA808_API int Dll_GetWindowHeight(const int* pKind);

/* Makes the kind's window inside hParent from the data handed over so far and stores it in *phWindow (NULL
 * when it cannot be made). Logged as "create <kind>". 0 made, 1 not. */
RIGMORA808_API int Dll_CreateWindow(HWND hParent, void** phWindow, int nKind);
/* Lays the window out over its parent. Logged as "move". */
RIGMORA808_API int Dll_MoveWindow(void* hWindow);
/* Destroys the window. Logged as "destroy". */
RIGMORA808_API int Dll_DestroyWindow(void* hWindow);

/* Asks the terminal with this device IDNO to report (roll call). NULL counts as "". Logged as
 * "call <IDNO>". */
RIGMORA808_API int DLL808_CallName(const char* pszDevIdno);

/* The call log, lines separated by '\n', copied NUL-terminated into the buffer (truncated to fit).
 * @return the length of the whole log (without the NUL) */
RIGMORA808_API int RIGMORA808_GetCallLog(char* pszBuffer, int nSize);
RIGMORA808_API void RIGMORA808_ClearCallLog(void);

#ifdef __cplusplus
#include <string>

/* The whole call log as a string. */
inline std::string Rigmora808CallLog() {
    const int size = RIGMORA808_GetCallLog(nullptr, 0);
    std::string text(static_cast<size_t>(size) + 1, '\0');
    RIGMORA808_GetCallLog(text.data(), size + 1);
    text.resize(static_cast<size_t>(size));
    return text;
}
#endif
