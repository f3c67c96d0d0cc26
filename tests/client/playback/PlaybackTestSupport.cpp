/*
 * Lets tests watch what the playback objects ask of their libraries and feed answers back.
 * CRecorderScope swaps the installed call table for recording stubs, which capture nothing and
 * meet the tests in the single CallRecord behind Recorded(). Results set there steer the stubs,
 * and the callbacks stored there let a test speak as the library. What the objects then post to a
 * CMessageLog window arrives only when Pump or PumpUntil runs the event loop.
 */
#include "PlaybackTestSupport.h"

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstring>

#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "playback/core/PlaybackMessages.h"

namespace playbacktest {

// The handlers capture this, so a log must stay at its address for as long as its window can
// receive messages.
CMessageLog::CMessageLog(std::vector<UINT> messages) : m_window(std::make_unique<QWidget>()) {
    m_hwnd = platform::ui::HwndOf(m_window.get());
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(m_window.get());
    for (UINT message : messages) {
        target->SetHandler(message, [this, message](WPARAM wParam, LPARAM lParam) -> LRESULT {
            // The wParam of WM_SEARCH_FILE is an owned pointer. The record is copied to m_files
            // and freed here, so the wParam kept in m_posted must not be dereferenced afterwards.
            if (message == WM_SEARCH_FILE) {
                std::unique_ptr<SearchFileRecord> file(reinterpret_cast<SearchFileRecord*>(wParam));
                m_files.push_back(*file);
            }
            m_posted.push_back({message, wParam, lParam});
            return 0;
        });
    }
}

// The reference is to the live list, which keeps growing, so a test may hold it while PumpUntil
// delivers more. The second pass picks up events queued during the first.
const std::vector<Posted>& CMessageLog::Pump() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return m_posted;
}

CallRecord& Recorded() {
    static CallRecord record;
    return record;
}

namespace {

void Log(std::string text) {
    Recorded().calls.push_back(std::move(text));
}

std::string Join(std::initializer_list<int> values) {
    std::string text;
    // The separator is left out only before the first value: {2, 1} gives "2,1" and an empty list
    // gives "".
    for (int v : values) text += (text.empty() ? "" : ",") + std::to_string(v);
    return text;
}

int g_playbackHandle = 0;  // any non-null address serves as a handle
void* Handle() {
    return &g_playbackHandle;
}

PlaybackCalls RecorderCalls() {
    PlaybackCalls c;
    c.sfOpen = [](STREAMORA_HANDLE* h, const char* idno, int location, int type) {
        // The device id is kept apart from the call text, so location 2 and type 1 give just
        // "sfOpen 2,1".
        Recorded().devIdno = idno;
        Log("sfOpen " + Join({location, type}));
        *h = Handle();
        return 0;
    };
    // The callback setters leave no text in the call list. pUser is one slot shared by the three
    // message setters, so the last one to run wins.
    c.sfSetMsgCB = [](STREAMORA_HANDLE, void* user, TransMsgCallback cb) {
        Recorded().pUser = user;
        Recorded().sfMsg = cb;
        return 0;
    };
    // The file callback's own user value is dropped. Tests pass pUser to it instead, which works
    // as long as an object registers the same value for both callbacks.
    c.sfSetFileCB = [](STREAMORA_HANDLE, void*, SearchFileCallback cb) {
        Recorded().sfFile = cb;
        return 0;
    };
    c.sfStart = [](STREAMORA_HANDLE, int a, int b, int d, int e, int f, int g, int h, int i) {
        Log("sfStart " + Join({a, b, d, e, f, g, h, i}));
        return Recorded().startResult;
    };
    c.sfStop = [](STREAMORA_HANDLE) {
        Log("sfStop");
        return 0;
    };
    c.sfClose = [](STREAMORA_HANDLE) {
        Log("sfClose");
        return Recorded().closeResult;
    };
    c.lsOpen = [](void** h) {
        Log("lsOpen");
        *h = Handle();
        return 0;
    };
    c.lsSetMsgCB = [](void*, void* user, ARCHIVRA_SearchMsgCallback cb) {
        Recorded().pUser = user;
        Recorded().lsMsg = cb;
        return 0;
    };
    c.lsSetDataCB = [](void*, void*, ARCHIVRA_SearchDataCallback cb) {
        Recorded().lsData = cb;
        return 0;
    };
    c.lsStart = [](void*, const char16_t* idno, int a, int b, int d, int e, int f, int g, int h) {
        Recorded().devIdno = QString::fromUtf16(idno).toStdString();
        Log("lsStart " + Join({a, b, d, e, f, g, h}));
        return Recorded().startResult;
    };
    c.lsStop = [](void*) {
        Log("lsStop");
        return 0;
    };
    c.lsClose = [](void*) {
        Log("lsClose");
        return Recorded().closeResult;
    };
    c.pbOpen = [](STREAMORA_HANDLE* h) {
        Log("pbOpen");
        *h = Handle();
        return 0;
    };
    c.pbSetMsgCB = [](STREAMORA_HANDLE, void* user, MediaMsgCallback cb) {
        Recorded().pUser = user;
        Recorded().pbMsg = cb;
        return 0;
    };
    c.pbStartPlay = [](STREAMORA_HANDLE, const SearchFileRecord* file, int channel, unsigned begin, int end, int iframe,
                       void* window, int) {
        // A copy is kept because the caller's record may be gone when a test looks. The file must
        // not be null.
        Recorded().played = *file;
        // The window is logged as 1 or 0, since its address can differ between runs.
        Log("pbStartPlay " + std::string(file->szFile) + " " +
            Join({channel, static_cast<int>(begin), end, iframe, window != nullptr ? 1 : 0}));
        return Recorded().startResult;
    };
    c.pbStartDown = [](STREAMORA_HANDLE, const SearchFileRecord* file, int channel, int begin, int end, int flag,
                       const char* path, int last) {
        Log("pbStartDown " + std::string(file->szFile) + " " + Join({channel, begin, end, flag, last}) + " " + path);
        // The callback runs inside the start call on the caller's thread, so the object hears the
        // code before it has the start result.
        if (Recorded().startDownCode != 0 && Recorded().pbMsg != nullptr)
            Recorded().pbMsg(Recorded().startDownCode, Recorded().pUser);
        return Recorded().startResult;
    };
    c.pbStopPlay = [](STREAMORA_HANDLE) {
        Log("pbStopPlay");
        return 0;
    };
    c.pbStopDown = [](STREAMORA_HANDLE) {
        Log("pbStopDown");
        return 0;
    };
    c.pbClose = [](STREAMORA_HANDLE) {
        Log("pbClose");
        return 0;
    };
    c.pbSetPlayTime = [](STREAMORA_HANDLE, int ms) {
        Log("pbSetPlayTime " + std::to_string(ms));
        return 0;
    };
    // Time queries are answered from the record and not logged, so polling does not disturb an
    // expected call list.
    c.pbGetPlayTime = [](STREAMORA_HANDLE, int* ms) {
        *ms = Recorded().playTimeMs;
        return 0;
    };
    c.pbGetDownTime = [](STREAMORA_HANDLE, int* ms) {
        *ms = Recorded().downTimeMs;
        return 0;
    };
    c.pbGetFlowRate = [](STREAMORA_HANDLE, int* rate) {
        *rate = 42;
        return 0;
    };
    c.pbPause = [](STREAMORA_HANDLE, int pause) {
        Log("pbPause " + std::to_string(pause));
        return 0;
    };
    c.pbPlaySound = [](STREAMORA_HANDLE, int on) {
        Log("pbPlaySound " + std::to_string(on));
        return 0;
    };
    c.pbSetVolume = [](STREAMORA_HANDLE, int volume) {
        Log("pbSetVolume " + std::to_string(volume));
        return 0;
    };
    c.pbSetIFrame = [](STREAMORA_HANDLE, int on) {
        Log("pbSetIFrame " + std::to_string(on));
        return 0;
    };
    c.pbCaptureBMP = [](STREAMORA_HANDLE, const char* path) {
        // Building a string from a null pointer is undefined, so a null path is logged as empty
        // text.
        Log(std::string("pbCaptureBMP ") + (path != nullptr ? path : ""));
        return Recorded().captureResult;
    };
    return c;
}

}  // namespace

// The old table is saved before the stubs replace it. Create the scope ahead of the object under
// test: locals are destroyed in reverse order, so that object's closing calls still reach the
// recorder.
CRecorderScope::CRecorderScope() : m_saved(GetPlaybackCalls()) {
    Recorded() = CallRecord{};
    SetPlaybackCalls(RecorderCalls());
}

// The record is not cleared here, so Recorded() stays readable until the next scope begins.
CRecorderScope::~CRecorderScope() {
    SetPlaybackCalls(m_saved);
}

std::vector<std::string> CallsStartingWith(const std::string& prefix) {
    std::vector<std::string> out;
    // Only a match at position 0 counts, and call order is kept. A short prefix such as "pbStop"
    // would select both pbStopPlay and pbStopDown.
    for (const auto& call : Recorded().calls)
        if (call.rfind(prefix, 0) == 0) out.push_back(call);
    return out;
}

bool PumpUntil(const std::function<bool()>& condition, int limitMs) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so success in the last pass counts even if that
    // pass overran the limit.
    while (!condition()) {
        if (timer.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

bool ShowsFixture(const QImage& picture) {
    if (picture.isNull()) return false;
    // The sample is the middle of the top-left quarter, pixel (80, 60) in a 320 by 240 picture.
    // The thresholds accept shades near pure red, which lossy coding seldom returns exactly.
    const QColor c = picture.pixelColor(picture.width() / 4, picture.height() / 4);
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

}  // namespace playbacktest
