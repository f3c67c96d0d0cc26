#pragma once

/* The contract between the Qt-free library and the program's form module: the library looks the three entries
 * up by name in the running program (dlsym) and calls them on the UI thread from Dll_CreateWindow,
 * Dll_MoveWindow and Dll_DestroyWindow. */

#include <stdint.h>
#include <uchar.h>

#include "platform/WinTypes.h"

typedef struct Rigmora808FormInput {
    int kind;
    HWND parent;
    int width; /* the kind's preferred size */
    int height;
    const char* langPathUtf8; /* the library's language file ("" when none was set) */
    void* fleet;              /* 0x3401 */
    void* mapObjects;         /* 0x3402 */
    int vehicleId;            /* 0x3403 */
    const char16_t* alarmKey; /* 0x3404, NUL-terminated */
    const char16_t* user;     /* 0x3405, NUL-terminated */
    const uint8_t* page;      /* 0x3408, RIGMORA808_PAGE_BYTES bytes; NULL when none was handed over */
    const int32_t* deleted;   /* 0x3409: the ids of areas and routes deleted from the vehicle's terminal */
    int deletedCount;
} Rigmora808FormInput;

#define RIGMORA808_FORM_CREATE "Rigmora808FormCreate"
#define RIGMORA808_FORM_MOVE "Rigmora808FormMove"
#define RIGMORA808_FORM_DESTROY "Rigmora808FormDestroy"

typedef void* (*Rigmora808FormCreateFn)(const Rigmora808FormInput* input);
typedef void (*Rigmora808FormMoveFn)(void* form);
typedef void (*Rigmora808FormDestroyFn)(void* form);
