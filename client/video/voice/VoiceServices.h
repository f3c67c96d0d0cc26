#pragma once

// The media library's talk-back, live-audio and broadcast calls as one installable table, so tests put a
// recorder (or platsim behind the real library) under the voice sessions. The library calls are the default.

#include "streamora/streamora.h"

struct VoiceServices {
    // ---- talk-back
    int (*tbOpen)(const char* pszDevIdno, int nChannel, int nExtra,
                  STREAMORA_HANDLE* phHandle) = &STREAMORA_TBOpenTalkback;
    int (*tbSetMsgCallBack)(STREAMORA_HANDLE, void* pUser, MediaMsgCallback) = &STREAMORA_TBSetTalkbackMsgCallBack;
    int (*tbStart)(STREAMORA_HANDLE) = &STREAMORA_TBStartTalkback;
    int (*tbStop)(STREAMORA_HANDLE) = &STREAMORA_TBStopTalkback;
    int (*tbClose)(STREAMORA_HANDLE) = &STREAMORA_TBCloseTalkback;
    int (*tbPlaySound)(STREAMORA_HANDLE, int nOn) = &STREAMORA_TBPlaySound;
    int (*tbSetVolume)(STREAMORA_HANDLE, int nVolume) = &STREAMORA_TBSetVolume;

    // ---- live audio (monitoring)
    int (*raOpen)(const char* pszDevIdno, int nChannel, int nStreamType, int nExtra, int nReserved,
                  STREAMORA_HANDLE* phHandle) = &STREAMORA_RAOpenRealAudio;
    int (*raSetMsgCallBack)(STREAMORA_HANDLE, void* pUser, MediaMsgCallback) = &STREAMORA_RASetRAudioMsgCallBack;
    int (*raStart)(STREAMORA_HANDLE) = &STREAMORA_RAStartRealAudio;
    int (*raStop)(STREAMORA_HANDLE) = &STREAMORA_RAStopRealAudio;
    int (*raClose)(STREAMORA_HANDLE) = &STREAMORA_RACloseRealAudio;
    int (*raPlaySound)(STREAMORA_HANDLE, int nOn) = &STREAMORA_RAPlaySound;
    int (*raSetVolume)(STREAMORA_HANDLE, int nVolume) = &STREAMORA_RASetVolume;

    // ---- broadcast
    int (*bcOpen)(STREAMORA_HANDLE* phHandle) = &STREAMORA_BCOpenBroadcast;
    int (*bcSetMsgCallBack)(STREAMORA_HANDLE, void* pUser, MediaMsgCallback) = &STREAMORA_BCSetBroadcastMsgCallBack;
    int (*bcAddDevice)(STREAMORA_HANDLE, const char* pszDevIdno, int nChannel) = &STREAMORA_BCAddDevice;
    int (*bcStart)(STREAMORA_HANDLE) = &STREAMORA_BCStartBroadcast;
    int (*bcStop)(STREAMORA_HANDLE) = &STREAMORA_BCStopBroadcast;
    int (*bcClose)(STREAMORA_HANDLE) = &STREAMORA_BCCloseBroadcast;
};

// Installs the table for the whole process (UI thread, while no session runs). The table is copied.
void SetVoiceServices(VoiceServices services);
const VoiceServices& GetVoiceServices();
