/*
 * Fills a table of function pointers with the addresses of linkara functions, so code that calls
 * through the table needs no direct reference to the library. Building the table only takes
 * addresses; no request is opened or started here.
 */
#pragma once

// The loader's requests bound to the linkara library. Header only: include it where linkara is linked (the
// program, tests) and pass the result to model::SetLoadThreadNetCalls.

#include "linkara/linkara.h"
#include "model/LoadThreadNet.h"

namespace model {

// Being inline, the definition may appear in several translation units without a duplicate-symbol
// error at link time.
inline LoadThreadNetCalls LinkaraLoadThreadNetCalls() {
    LoadThreadNetCalls c;
    // The entries are positional: open, register callback, start, stop, close. Two entries of the
    // same function type could be swapped without a compile error.
    c.appInfo = {&LINKARA_DOWNOpenAppInfo, &LINKARA_DOWNRegAppInfoCB, &LINKARA_DOWNStartAppInfo,
                 &LINKARA_DOWNStopAppInfo, &LINKARA_DOWNCloseAppInfo};
    c.mapTable = {&LINKARA_DEVOpenMapTabDown, &LINKARA_DEVRegMapTabDownCB, &LINKARA_DEVStartMapTabDown,
                  &LINKARA_DEVStopMapTabDown, &LINKARA_DEVCloseMapTabDown};
    c.status = {&LINKARA_DEVOpenDevStatusDown, &LINKARA_DEVRegDevStatusCB, &LINKARA_DEVStartDevStatusDown,
                &LINKARA_DEVStopDevStatusDown, &LINKARA_DEVCloseDevStatusDown};
    // Assigned by name because the five-entry group above has no place for the status request's
    // device call.
    c.setStatusDevice = &LINKARA_DEVSetStatusDevice;
    c.devListOpen = &LINKARA_DEVOpenDevDownEx;
    c.devListReg = &LINKARA_DEVRegDevDownCBEx;
    c.devListSetChar = &LINKARA_DEVSetCharEx;
    c.devListStart = &LINKARA_DEVStartDevDownEx;
    c.devListStop = &LINKARA_DEVStopDevDownEx;
    c.devListClose = &LINKARA_DEVCloseDevDownEx;
    c.userInfoOpen = &LINKARA_DEVOpenUserInfoDown;
    c.userInfoReg = &LINKARA_DEVRegUserInfoDownCB;
    c.userInfoSetParts = &LINKARA_DEVSetUserInfoConfigDown;
    c.userInfoStart = &LINKARA_DEVStartUserInfoDown;
    c.userInfoStop = &LINKARA_DEVStopUserInfoDown;
    c.userInfoClose = &LINKARA_DEVCloseUserInfoDown;
    c.queryOpen = &LINKARA_OpenQueryCustom;
    c.queryMsgCB = &LINKARA_SetCustomMsgCB;
    c.queryCountCB = &LINKARA_SetCustomCountCB;
    c.queryDataCB = &LINKARA_SetCustomDataCB;
    c.queryStart = &LINKARA_StartCustomQuery;
    c.queryStop = &LINKARA_StopCustomQuery;
    c.queryClose = &LINKARA_CloseCustomQuery;
    return c;
}

}  // namespace model
