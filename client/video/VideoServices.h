#pragma once

// What the live streams and the players reach outside themselves, as one installable table: the media
// library's live channel, the decoding library's play handles, the device tree pane that hears about stream
// changes and the members of a polling group. The library calls are the default; tests install their own
// (a recorder, or platsim behind the real libraries). An empty function answers "none".

#include <QString>

#include <functional>
#include <vector>

#include "framix/framix.h"
#include "platform/WinTypes.h"
#include "streamora/streamora.h"

// One channel of a polling group: vehicle id and channel index (0-based); 8 bytes as the groups file has it.
struct PollingEntry {
    int nVehicleId = 0;
    int nChannel = 0;

    bool operator==(const PollingEntry&) const = default;
};

// The channel polling groups' answer (video/group): the online members of the named group, in group order.
std::vector<PollingEntry> CollectOnlinePollingMembers(const QString& groupName);

struct VideoServices {
    // ---- streamora: live channels
    int (*openRealPlay)(const char* pszDevIdno, int nChannel, int nStreamType, int nCntMode, int nReserved,
                        STREAMORA_HANDLE* phHandle) = &STREAMORA_OpenRealPlay;
    int (*setRealMsgCallBack)(STREAMORA_HANDLE, void* pUser, MediaMsgCallback) = &STREAMORA_SetRealMsgCallBack;
    int (*setRealDataCallBack)(STREAMORA_HANDLE, void* pUser, RealDataCallback) = &STREAMORA_SetRealDataCallBack;
    int (*startRealPlay)(STREAMORA_HANDLE, void* hWnd, int nMode) = &STREAMORA_StartRealPlay;
    int (*stopRealPlay)(STREAMORA_HANDLE) = &STREAMORA_StopRealPlay;
    int (*closeRealPlay)(STREAMORA_HANDLE) = &STREAMORA_CloseRealPlay;
    int (*playSound)(STREAMORA_HANDLE, int nOn) = &STREAMORA_PlaySound;
    int (*getFlowRate)(STREAMORA_HANDLE, int* pRate) = &STREAMORA_GetFlowRate;
    void* (*getDecHandle)(int nReserved) = &STREAMORA_GetDecHandle;

    // ---- framix: play handles
    int (*openPlayHandle)(void* pDecoder, DecoderHandle** ppHandle) = &FRAMIX_OpenPlayHandle;
    int (*closePlayHandle)(DecoderHandle*) = &FRAMIX_ClosePlayHandle;
    int (*openStream)(DecoderHandle*, int, int, int nBufferBytes, int nMode) = &FRAMIX_OpenStream;
    int (*setPlayWnd)(DecoderHandle*, HWND) = &FRAMIX_SetPlayWnd;
    int (*setDisplayCallBack)(DecoderHandle*, void* pUser, FRAMIX_DisplayCallback) = &FRAMIX_SetDisplayCallBack;
    int (*addPlayView)(DecoderHandle*, HWND, void* pUser, FRAMIX_DisplayCallback) = &FRAMIX_AddPlayView;
    int (*removePlayView)(DecoderHandle*, HWND) = &FRAMIX_RemovePlayView;
    int (*getFrmType)(void* pDecoder, int nStreamType, int* pBackendType) = &FRAMIX_GetFrmType;
    int (*inputFrameData)(DecoderHandle*, const void* pFrame, int nLength, int nFrameType, int nStampLow,
                          int nStampHigh) = &FRAMIX_InputFrameData;
    int (*resetStream)(DecoderHandle*) = &FRAMIX_ResetStream;
    int (*setStreamMode)(DecoderHandle*, int nMode) = &FRAMIX_SetStreamMode;
    int (*setDelayTime)(DecoderHandle*, int nMinMs, int nMaxMs) = &FRAMIX_SetDelayTime;
    int (*framixPlaySound)(DecoderHandle*) = &FRAMIX_PlaySound;
    int (*framixStopSound)(DecoderHandle*) = &FRAMIX_StopSound;
    int (*setVolume)(DecoderHandle*, int nVolume) = &FRAMIX_SetVolume;
    int (*setColorParams)(DecoderHandle*, int, int, int, int, int) = &FRAMIX_SetColorParams;
    int (*getColorParams)(DecoderHandle*, int*, int*, int*, int*) = &FRAMIX_GetColorParams;
    int (*showOSDText)(DecoderHandle*, int nLine, const char* pszText, int nX, int nY, int nFlags,
                       int nColour) = &FRAMIX_ShowOSDText;
    int (*captureBMP)(DecoderHandle*, const char* pszPath) = &FRAMIX_CaptureBMP;
    int (*captureJPEG)(DecoderHandle*, const char* pszPath) = &FRAMIX_CaptureJPEG;

    // ---- the program
    // The device tree pane's window, target of WM_STREAM_STATE; null when there is none.
    std::function<HWND()> devTreePane;
    // The event pane's window, target of WM_EVENT_RECORD; unset: the main window's event pane.
    std::function<HWND()> eventPane;
    // The members of the named polling group whose devices exist and are online now, in group order.
    std::function<std::vector<PollingEntry>(const QString& groupName)> collectOnlineMembers =
        &CollectOnlinePollingMembers;
};

// Installs the table for the whole process (on the UI thread, before any stream opens). The table is copied.
void SetVideoServices(VideoServices services);
const VideoServices& GetVideoServices();
