/*
 * Routes the shell's library calls through one process-wide table of function objects. The first
 * use, through Libs() or SetAppLibraries, fills it with the real bindings; SetAppLibraries then
 * replaces it as a whole.
 */
#include "app/AppLibraries.h"

#include "archivra/archivra.h"
#include "cartola/cartola.h"
#include "framix/framix.h"
#include "linkara/linkara.h"
#include "streamora/streamora.h"

namespace shell {

namespace {
AppLibraries& Table() {
    static AppLibraries table = RealAppLibraries();
    return table;
}
}  // namespace

AppLibraries RealAppLibraries() {
    AppLibraries l;
    l.linkaraInitialize = &LINKARA_Initialize;
    l.linkaraUnInitialize = &LINKARA_UnInitialize;
    l.mcStartWork = &LINKARA_MCStartWork;
    l.mcStopWork = &LINKARA_MCStopWork;
    l.regLoginMsg = [](void* user, LoginMsgProc pfn) { return LINKARA_RegLoginMsg(user, pfn); };
    l.loginDirSvr = &LINKARA_LoginDirSvr;
    l.logoutDirSvr = &LINKARA_LogoutDirSvr;
    l.getSvrVersion = &LINKARA_GetSvrVersion;
    l.framixDecHandle = [] { return FRAMIX_GetDecHandle(); };
    l.framixSetWater = &FRAMIX_SetWaterEable;
    l.framixSetDDrawParam = &FRAMIX_SetDDrawParam;
    l.streamoraDecHandle = &STREAMORA_GetDecHandle;
    l.streamoraInitialize = &STREAMORA_Initialize;
    l.streamoraUnInitialize = &STREAMORA_UnInitialize;
    l.streamoraConnect = [] {
        // Takes the server and session from linkara's login, so it has to run after that login. If
        // linkara reports failure, streamora's server and session are left untouched.
        char addr[80] = {};
        char session[64] = {};
        unsigned short port = 0;
        if (LINKARA_GetDirSvr(addr, sizeof addr, &port, session, sizeof session) != 0) return;
        STREAMORA_SetDirSvr(addr, port);
        STREAMORA_SetSession(session);
    };
    l.mapInitialize = &MAP_Initialize;
    l.mapInitLanguage = &MAP_InitLangague;
    l.mapLoadSkin = &MAP_LoadSkin;
    l.mapUnInitialize = &MAP_UnInitialize;
    l.archivraInitialize = &ARCHIVRA_Initialize;
    l.archivraSetLanguage = &ARCHIVRA_SetLanguage;
    l.archivraUnInitialize = &ARCHIVRA_UnInitialize;
    return l;
}

void SetAppLibraries(AppLibraries libraries) {
    // The table is overwritten in place, so a reference taken earlier from Libs() sees the new
    // entries. A caller that wants to change one entry can start from RealAppLibraries(), since
    // entries left out become empty.
    Table() = std::move(libraries);
}

const AppLibraries& Libs() {
    return Table();
}

}  // namespace shell
