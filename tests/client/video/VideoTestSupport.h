#pragma once

// A recorder behind the video call table: every media and decoder call is logged as a line of text, live
// channels and play handles are fake handles, and the tests fire the registered stream callbacks themselves.
// A fixture installs it over the model fixture (a fleet of vehicles with devices in the registries), and
// offscreen cells receive what the players post.

#include <QString>
#include <QWidget>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ModelTestSupport.h"
#include "TempDir.h"
#include "platform/WinTypes.h"
#include "video/player/PVPlayerCell.h"
#include "video/stream/PVDataProc.h"

namespace videotest {

struct Recorder {
    std::mutex lock;
    std::vector<std::string> calls;
    // Live channels: the callbacks registered on each fake handle.
    struct Channel {
        void* msgUser = nullptr;
        MediaMsgCallback msg = nullptr;
        void* dataUser = nullptr;
        RealDataCallback data = nullptr;
    };
    std::vector<Channel> channels;  // handle n is channels[n - 1]
    int openPlayHandles = 0;
    // What FRAMIX_InputFrameData answers next (then 0 again).
    int nextInputResult = 0;
    // Frames fed to the decoders: (handle, mapped type, length).
    struct Input {
        int handle;
        int type;
        int length;
        int stampLow;
        int stampHigh;
    };
    std::vector<Input> inputs;
    // Tick count of every play handle opened (polling tests).
    std::vector<unsigned> openTicks;
    std::vector<int> openVehicles;

    std::vector<std::string> Calls();
    std::vector<Input> Inputs();
    std::vector<unsigned> OpenTicks();
    int Count(const std::string& prefix);
};

Recorder& Rec();

// Fires the live channel's callbacks (handle counted from 1).
void FireMessage(int handle, int code);
void FireData(int handle, int frameType, int length, int stampLow = 0, int stampHigh = 0);

// A subscriber that records what it receives.
class RecordingSubscriber : public CPVDataProc {
public:
    struct Event {
        int type;   // frame type, or 'M' for a message
        int value;  // length or code
    };
    void OnStreamMessage(int nCode) override;
    void OnStreamData(const BYTE* pData, int nLength, int nFrameType, int nStampLow, int nStampHigh) override;
    std::vector<Event> Events();

private:
    std::mutex m_lock;
    std::vector<Event> m_events;
};

// An offscreen cell: a window with a message target and the texts a player changes.
class TestCell : public QWidget, public IPVPlayerCell {
public:
    explicit TestCell(int viewNumber = 1, int cellIndex = 2, int paneMode = 0);
    HWND GetCellWindow() const override;
    HWND GetVideoWindow() const override;
    void SetCellTitle(const QString& title) override { m_title = title; }
    void SetSurfaceText(const QString& text) override { m_surface = text; }
    QString GetSurfaceText() const override { return m_surface; }
    int GetCellIndex() const override { return m_cellIndex; }
    int GetViewNumber() const override { return m_viewNumber; }
    int GetPaneMode() const override { return m_paneMode; }

    QString m_title;
    QString m_surface;
    // Calls of GetCellWindow and GetVideoWindow on another thread than the one that made the cell (a window
    // handle taken there would read the widget tree while the UI thread changes it).
    mutable std::atomic<int> m_offThreadCalls{0};
    // WM_PV_PLAYER_MSG received: (player, code).
    std::vector<std::pair<WPARAM, int>> m_playerMsgs;

private:
    void CountThread() const;

    int m_viewNumber;
    int m_cellIndex;
    int m_paneMode;
    std::thread::id m_uiThread = std::this_thread::get_id();
};

// The device tree pane's stand-in: the vehicle ids of WM_STREAM_STATE.
class TestDevPane : public QWidget {
public:
    TestDevPane();
    std::vector<int> m_streamStates;
};

// Delivers posted messages.
void Pump();

// Vehicles "Truck <id>" with one online device "D<id>" holding channels 1-4, into the model's registries.
void AddVehicles(std::initializer_list<int> ids);

// Each test keeps the client settings ("config.ini") in a folder of its own, empty at first, so what one test
// writes there never reaches another; the program folder stays as it was.
class VideoTest : public modeltest::ModelTest {
protected:
    void SetUp() override;
    void TearDown() override;

    TestDevPane* m_pDevPane = nullptr;

private:
    testsupport::TempDir m_settingsDir;
    QString m_savedDataFolder;
    QString m_savedAppDir;
};

}  // namespace videotest
