#pragma once

// Steps of the after-login loader: the wParam of the loader's message to its owner (WM_LOGIN_LOADSTEP at the
// login dialog; lParam: the step's value). A login dialog drives them in this order: LOAD_APP_INFO_SUC,
// LOAD_USER_INFO_SUC, LOAD_DOWN_DEV_SUC, [LOAD_VARIANT_SUC, LOAD_TASKS_SUC], LOAD_DOWN_ARMSHILED_SUC,
// LOAD_MAY_MAP_SUC, the status step, then its own LOAD_FINISHED.
enum LoadStep : int {
    LOAD_FINISHED = 0,            // posted by the owner once everything is loaded
    LOAD_OPENING = 1,             // a request is about to be opened
    LOAD_FAILED = 2,              // any failure
    LOAD_APP_INFO_SUC = 3,        // value: the client version that the server publishes
    LOAD_DOWN_DEV_SUC = 4,        // the device list
    LOAD_DOWN_ARMSHILED_SUC = 5,  // the alarm-shield step (nothing is downloaded)
    LOAD_MAY_MAP_SUC = 7,         // the user's map tables
    LOAD_DOWN_STATUS_SUC = 11,    // the device status, as other loaders end it
    LOAD_USER_INFO_SUC = 12,
    LOAD_STATUS_SUC = 14,   // the device status handed over
    LOAD_TASKS_SUC = 15,    // the task query (first custom query)
    LOAD_VARIANT_SUC = 16,  // the variant query
};
