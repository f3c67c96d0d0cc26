#pragma once

// Private messages of the device tree's windows (absolute values; WM_USER is 0x400).

#include "model/LoaderMessages.h"
#include "platform/WinTypes.h"

// To the device tree pane.
constexpr UINT WM_DEVTREE_BEGINDRAG = 0x1500;     // the tree: item / TreeDragData*
constexpr UINT WM_DEVTREE_CONTEXTMENU = 0x1501;   // the tree: 0 / 0
constexpr UINT WM_VEHI_STATUS = 0x1502;           // the status callback: StatusBatch* (owned) / 0
constexpr UINT WM_DEVICE_CHANGE = 0x1503;         // the device-change callback: change code / 0
constexpr UINT WM_DEVLIST_STAGE = 0x1504;         // the download callback: stage (2 failed, 3 finished) in the
                                                  // low 32 bits, the download's generation above / 0
constexpr UINT WM_FLEET_BUILT = 0x1505;           // a reload's worker: CFleetReload* (owned) / the reload's number
constexpr UINT WM_STREAM_STATE = 0x1405;          // players and recorders: vehicle id / change flag
constexpr UINT WM_RECORD_ERROR = 0x1406;          // the local recorder: recorder key / code
constexpr UINT WM_DEVTREE_UNUSED = 0x1407;        // answered with 0
constexpr UINT WM_DEVTREE_CHECKCHANGED = 0x1408;  // the tree: item / new check index
constexpr UINT WM_DEVTREE_ITEMCLICK = 0x1409;     // the tree: item / 1 on the check box
constexpr UINT WM_DEVCOMBO_SELVEHICLE = 0x1633;   // the combo: vehicle id (-1 none) / 0
constexpr UINT WM_DEVCOMBO_SELOTHER = 0x1634;     // the combo: vehicle id (-1 none) / 0
constexpr UINT WM_DEVPANE_CLEARALARM = 0x1635;    // a preview cell: 0 / 0
// The loader's WM_LOADER_DATA (model/LoaderMessages.h) comes to the pane too.

// To the device information page.
constexpr UINT WM_DEVINFO_STATUS = 0x2500;  // the status request's callback: CmdResultMsg* (released by the page) / 0

// Timer of the device tree pane: waits for the map to load, then fills the monitor list.
constexpr UINT_PTR kDevTreeMapTimer = 255;
constexpr UINT kDevTreeMapTimerMs = 500;
// The monitor fill's next slice (0 ms: once the events waiting are through).
constexpr UINT_PTR kDevTreeMonitorFillTimer = 256;
// The next slice of the status batches (0 ms, as the monitor fill).
constexpr UINT_PTR kDevTreeStatusTimer = 257;
