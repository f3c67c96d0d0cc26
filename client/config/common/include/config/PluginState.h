#pragma once

// The process-wide state of one configuration plug-in (each plug-in library has its own copy): what the host
// set through the exports, and the page host that the navigation column reaches. UI thread only.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

#include "config/Mdvr.h"

namespace config {

struct PluginState {
    ParamCallback param = nullptr;
    CfgFileCallback file = nullptr;
    void* user = nullptr;
    int channelCount = 4;
    int standard = 0;  // 0 PAL, 1 NTSC
    // The last page host created; cleared by itself when that window goes, so a later call never reaches a
    // destroyed one.
    QPointer<QWidget> pageHost;
    QString logModule = QStringLiteral("unknow");
};

PluginState& State();
// Back to the values a freshly loaded library has (for tests).
void ResetState();

// The channel counts a device may report (MDVR_SetDevChannelNum, the start-up reply).
constexpr bool IsValidChannelCount(int count) {
    return count >= 1 && count <= 15;
}

// Hands request to the host's parameter callback after zeroing reply. 0 without a callback (nothing sent);
// else the callback's result. A non-zero result leaves reply->nLength within 0..1024.
int CallParam(int type, ParamBuf* request, ParamBuf* reply);

// A button of the navigation column: the page key it shows, its control id and caption.
struct NavButton {
    int key;
    int id;
    uint32_t captionId;
};

// What each plug-in supplies to the common exports and the window skeleton.
struct PluginTraits {
    int displayWidth = 735;
    int displayHeight = 500;
    // Makes the root window as a child of parent (not yet shown); the parent owns it.
    QWidget* (*createRoot)(QWidget* parent) = nullptr;
    std::vector<NavButton> navigation;
    // The page host asks the device for channel count and video standard when it is made.
    bool startupRequest = true;
    // Pixels of every page above the page host's top edge.
    int pageTopOverlap = 15;
    // The page host and the pages are painted white (else the system's dialog colours show).
    bool whitePages = true;
    // The page host tells of a failed load (12049); otherwise the page does.
    bool tipOnFailedLoad = false;
};
// Defined once in each plug-in.
const PluginTraits& Traits();

// Marks w as a root window of this plug-in, so Tab handling finds the plug-in's own windows.
void MarkRoot(QWidget* w);
// The root window of this plug-in that holds w, or null.
QWidget* RootOf(QWidget* w);
// The plug-in's own Tab navigation: a Tab key message (down, up or character) is consumed when the focus
// lies in one of the plug-in's windows, the key-down moving the focus; every other message gives 0.
int TranslateTabInPlugin(const MSG& message);

}  // namespace config
