#pragma once

// A window that logs the messages posted to it (found-file copies are taken over and freed), and a recorder
// of library calls installed in place of the media library and the local recording manager.

#include <QImage>
#include <QWidget>

#include <functional>

#include <memory>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "playback/core/PlaybackCalls.h"

namespace playbacktest {

struct Posted {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

class CMessageLog {
public:
    // Logs these message values; WM_SEARCH_FILE copies are freed into Files().
    explicit CMessageLog(std::vector<UINT> messages);
    HWND Hwnd() const { return m_hwnd; }
    // Delivers what is queued.
    const std::vector<Posted>& Pump();
    const std::vector<SearchFileRecord>& Files() const { return m_files; }

private:
    std::unique_ptr<QWidget> m_window;
    HWND m_hwnd = nullptr;
    std::vector<Posted> m_posted;
    std::vector<SearchFileRecord> m_files;
};

// Every library call as text ("sfStart 2016,5,7,0,-1,0,86399,0"), with the callbacks and user values the
// objects handed over, so a test can call them as the library's thread would. Results are set per test.
struct CallRecord {
    std::vector<std::string> calls;
    void* pUser = nullptr;
    TransMsgCallback sfMsg = nullptr;
    SearchFileCallback sfFile = nullptr;
    ARCHIVRA_SearchMsgCallback lsMsg = nullptr;
    ARCHIVRA_SearchDataCallback lsData = nullptr;
    MediaMsgCallback pbMsg = nullptr;
    int startResult = 0;
    // Non-zero: the session's code that pbStartDown reports through its callback before it returns, as the
    // library's thread does for a session that fails at once.
    int startDownCode = 0;
    int closeResult = 0;
    int captureResult = 0;
    int playTimeMs = 0;
    int downTimeMs = 0;
    SearchFileRecord played{};
    std::string devIdno;
};
CallRecord& Recorded();

// Installs the recorder (fresh) for the lifetime of the object and restores the real libraries after.
class CRecorderScope {
public:
    CRecorderScope();
    ~CRecorderScope();

private:
    PlaybackCalls m_saved;
};

std::vector<std::string> CallsStartingWith(const std::string& prefix);

// Runs the event loop until the condition holds; false after limitMs (a hung exchange, not a measured time).
bool PumpUntil(const std::function<bool()>& condition, int limitMs = 20000);
// The video fixture's picture: its top-left quarter is red.
bool ShowsFixture(const QImage& picture);

}  // namespace playbacktest
