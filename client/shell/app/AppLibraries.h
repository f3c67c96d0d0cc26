#pragma once

// The library calls of start-up, login, after-login work and exit (linkara, framix, streamora, cartola,
// archivra), bound once: the program uses the libraries themselves, tests install their own table (to record
// the order or to stand in for a library). Install before start-up; read without a lock afterwards.

#include <functional>

#include "platform/WinTypes.h"

namespace shell {

using LoginMsgProc = void (*)(int nCode, void* pUser);

struct AppLibraries {
    // linkara
    std::function<int(int)> linkaraInitialize;
    std::function<int()> linkaraUnInitialize;
    std::function<int()> mcStartWork;
    std::function<int()> mcStopWork;
    std::function<int(void* pUser, LoginMsgProc pfn)> regLoginMsg;
    std::function<int(const char* server, unsigned short port, const char* account, const char* user,
                      const char* password, int type)>
        loginDirSvr;
    std::function<int()> logoutDirSvr;
    std::function<int()> getSvrVersion;
    // framix and streamora
    std::function<void*()> framixDecHandle;
    std::function<void(void* decoder, int enable)> framixSetWater;
    std::function<int(void* decoder, int value)> framixSetDDrawParam;
    std::function<void*(int)> streamoraDecHandle;
    // Live video: the media library's start and end, and its connection to the user server of the login
    // (address, port and session from linkara). Empty entries are skipped.
    std::function<int(int)> streamoraInitialize;
    std::function<int()> streamoraUnInitialize;
    std::function<void()> streamoraConnect;
    // cartola
    std::function<int()> mapInitialize;
    std::function<int(const char16_t* language)> mapInitLanguage;
    std::function<int(int skin)> mapLoadSkin;
    std::function<int()> mapUnInitialize;
    // archivra
    std::function<int(void* decoder, const char16_t* root, int, int, int)> archivraInitialize;
    std::function<int(const char16_t* language)> archivraSetLanguage;
    std::function<int()> archivraUnInitialize;
};

// The libraries themselves.
AppLibraries RealAppLibraries();
void SetAppLibraries(AppLibraries libraries);
const AppLibraries& Libs();

}  // namespace shell
