/*
 * Replaces the media and decoder calls with fakes that write each call worth checking into one
 * shared recorder. VideoTest::SetUp clears the recorder and installs the fakes as the video
 * services; code under test then runs against them, and tests read the log through Rec().
 * FireMessage and FireData go the other way and call the callbacks the code has registered.
 * Everything in the recorder is guarded by its lock, since calls may come from several threads.
 */
#include "VideoTestSupport.h"

#include <QCoreApplication>

#include <cstring>

#include "devtree/DevTreeMessages.h"
#include "foundation/ConfigLumivoINI.h"
#include "model/FleetDownload.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBaseMgr.h"
#include "platform/Time.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "video/VideoMessages.h"
#include "video/VideoServices.h"
#include "video/stream/VideoDataRecv.h"

namespace videotest {

namespace {
// One recorder serves all tests in the program, so whatever a test leaves here stays until the
// next SetUp clears it.
Recorder g_rec;

// Takes the lock itself and the mutex is not recursive, so a fake that already holds it must
// append to calls directly, as OpenRealPlay does.
void Log(std::string line) {
    std::lock_guard lock(g_rec.lock);
    g_rec.calls.push_back(std::move(line));
}

// The folder a settings path was made of (with its trailing '/'), empty where the settings name no file.
QString SettingsFolderOf(const QString& path, const char* fileName) {
    // Cuts off as many characters as the file name has, so "/x/config.ini" gives "/x/". The path
    // must end in that name, because only its length is used.
    return path.isEmpty() ? QString() : path.chopped(static_cast<qsizetype>(std::strlen(fileName)));
}

// Handles are small numbers held in pointers, so the log can say "close 1" and tests can compare
// plain text.
std::string HandleText(const void* handle) {
    return std::to_string(reinterpret_cast<uintptr_t>(handle));
}

int OpenRealPlay(const char* idno, int channel, int type, int cntMode, int reserved, STREAMORA_HANDLE* out) {
    std::lock_guard lock(g_rec.lock);
    // The new channel is added before the handle is formed, so the first handle is 1 and no valid
    // handle is null.
    g_rec.channels.emplace_back();
    *out = reinterpret_cast<STREAMORA_HANDLE>(g_rec.channels.size());
    g_rec.calls.push_back("open " + std::string(idno) + " " + std::to_string(channel) + " " + std::to_string(type) +
                          " " + std::to_string(cntMode) + " " + std::to_string(reserved));
    return 0;
}

int SetMsg(STREAMORA_HANDLE h, void* user, MediaMsgCallback cb) {
    {
        std::lock_guard lock(g_rec.lock);
        // Turns the handle back into an index, 1 into 0; at() throws for a null or unknown handle.
        auto& c = g_rec.channels.at(reinterpret_cast<uintptr_t>(h) - 1);
        c.msgUser = user;
        c.msg = cb;
    }
    // Logged after the block has released the lock, since Log takes it again. A null callback is
    // logged as a clear, which lets tests check that callbacks go before the stop.
    Log(std::string(cb != nullptr ? "msgcb " : "msgcb clear ") + HandleText(h));
    return 0;
}

int SetData(STREAMORA_HANDLE h, void* user, RealDataCallback cb) {
    {
        std::lock_guard lock(g_rec.lock);
        auto& c = g_rec.channels.at(reinterpret_cast<uintptr_t>(h) - 1);
        c.dataUser = user;
        c.data = cb;
    }
    Log(std::string(cb != nullptr ? "datacb " : "datacb clear ") + HandleText(h));
    return 0;
}

int Start(STREAMORA_HANDLE h, void* wnd, int) {
    Log("start " + HandleText(h) + (wnd == nullptr ? " nowindow" : " window"));
    return 0;
}

int StopRP(STREAMORA_HANDLE h) {
    Log("stop " + HandleText(h));
    return 0;
}

int CloseRP(STREAMORA_HANDLE h) {
    // The channel's entry stays in the list after the close, so later handles keep counting up and
    // are never reused within a test.
    Log("close " + HandleText(h));
    return 0;
}

int Sound(STREAMORA_HANDLE h, int on) {
    Log("sound " + HandleText(h) + " " + std::to_string(on));
    return 0;
}

int Flow(STREAMORA_HANDLE h, int* rate) {
    // A null handle fails and leaves the caller's rate untouched; any other reports a constant
    // 128.
    if (h == nullptr) return 1;
    *rate = 128;
    return 0;
}

void* DecHandle(int) {
    // Any non-null value will do: the fakes ignore it, and it is never dereferenced here.
    return reinterpret_cast<void*>(0xDEC);
}

int OpenPlay(void*, DecoderHandle** out) {
    std::lock_guard lock(g_rec.lock);
    // Decoder handles start at 1001, which keeps them apart from the channel handles starting at 1
    // when both appear in the log.
    ++g_rec.openPlayHandles;
    *out = reinterpret_cast<DecoderHandle*>(static_cast<uintptr_t>(1000 + g_rec.openPlayHandles));
    g_rec.calls.push_back("openplay " + HandleText(*out));
    // The tick lets a test check how far apart decoders were opened.
    g_rec.openTicks.push_back(GetTickCount());
    return 0;
}

int ClosePlay(DecoderHandle* h) {
    Log("closeplay " + HandleText(h));
    return 0;
}

int OpenStream(DecoderHandle*, int, int, int bytes, int) {
    Log("openstream " + std::to_string(bytes));
    return 0;
}

int SetWnd(DecoderHandle*, HWND) {
    // Succeeds without a log entry, so tests that compare the tail of the log are not disturbed by
    // it.
    return 0;
}

int SetDisplay(DecoderHandle* h, void*, FRAMIX_DisplayCallback cb) {
    Log(std::string(cb != nullptr ? "display " : "display clear ") + HandleText(h));
    return 0;
}

int AddView(DecoderHandle* h, HWND, void*, FRAMIX_DisplayCallback) {
    Log("addview " + HandleText(h));
    return 0;
}

int RemoveView(DecoderHandle* h, HWND) {
    Log("removeview " + HandleText(h));
    return 0;
}

int FrmType(void*, int type, int* out) {
    // The back-end's code: the stream's own, so the tests can read it back.
    *out = type;
    return 0;
}

int Input(DecoderHandle* h, const void*, int length, int type, int low, int high) {
    std::lock_guard lock(g_rec.lock);
    // Inputs go into a list of their own and not into the call log, so frames can be compared
    // field by field.
    g_rec.inputs.push_back({static_cast<int>(reinterpret_cast<uintptr_t>(h)), type, length, low, high});
    // A result set by a test applies to one call only; it falls back to 0 here, so the frame after
    // a forced failure succeeds.
    const int result = g_rec.nextInputResult;
    g_rec.nextInputResult = 0;
    return result;
}

int Reset(DecoderHandle* h) {
    Log("reset " + HandleText(h));
    return 0;
}

int Mode(DecoderHandle*, int mode) {
    Log("mode " + std::to_string(mode));
    return 0;
}

int Delay(DecoderHandle*, int minMs, int maxMs) {
    Log("delay " + std::to_string(minMs) + " " + std::to_string(maxMs));
    return 0;
}

int PlaySnd(DecoderHandle*) {
    Log("playsound");
    return 0;
}

int StopSnd(DecoderHandle*) {
    Log("stopsound");
    return 0;
}

int Volume(DecoderHandle*, int) {
    return 0;
}

int SetColour(DecoderHandle*, int, int, int, int, int) {
    return 0;
}

int GetColour(DecoderHandle*, int*, int*, int*, int*) {
    return 0;
}

int Osd(DecoderHandle*, int line, const char*, int, int, int, int) {
    Log("osd " + std::to_string(line));
    return 0;
}

int Capture(DecoderHandle* h, const char* path) {
    Log(std::string("capture ") + (path != nullptr ? path : "null"));
    // No file is written. The call succeeds whenever there is a decoder handle, and a null handle
    // gives 1.
    return h != nullptr ? 0 : 1;
}
}  // namespace

Recorder& Rec() {
    return g_rec;
}

std::vector<std::string> Recorder::Calls() {
    // Returns a copy made under the lock, so a test can go through it while other threads keep
    // logging.
    std::lock_guard l(lock);
    return calls;
}

std::vector<Recorder::Input> Recorder::Inputs() {
    std::lock_guard l(lock);
    return inputs;
}

std::vector<unsigned> Recorder::OpenTicks() {
    std::lock_guard l(lock);
    return openTicks;
}

int Recorder::Count(const std::string& prefix) {
    std::lock_guard l(lock);
    int n = 0;
    // Matches the start of each line, so the blank in "open " matters: without it "openplay 1001"
    // would count too. In the same way "close 1" would also match "close 10".
    for (const auto& c : calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

void FireMessage(int handle, int code) {
    // The callback is copied under the lock and called outside it, because the code it runs may
    // call fakes that lock again. A cleared callback makes the call do nothing.
    Recorder::Channel c;
    {
        std::lock_guard lock(g_rec.lock);
        c = g_rec.channels.at(static_cast<size_t>(handle - 1));
    }
    if (c.msg != nullptr) c.msg(code, c.msgUser);
}

void FireData(int handle, int frameType, int length, int stampLow, int stampHigh) {
    Recorder::Channel c;
    {
        std::lock_guard lock(g_rec.lock);
        c = g_rec.channels.at(static_cast<size_t>(handle - 1));
    }
    // The contents are filler; only length, type and stamps count. The buffer ends with this
    // function, so a receiver that needs the bytes later must copy them.
    std::vector<unsigned char> bytes(static_cast<size_t>(length), 0x5A);
    if (c.data != nullptr) c.data(bytes.data(), length, frameType, stampLow, stampHigh, c.dataUser);
}

void RecordingSubscriber::OnStreamMessage(int nCode) {
    std::lock_guard lock(m_lock);
    m_events.push_back({'M', nCode});
}

void RecordingSubscriber::OnStreamData(const BYTE*, int nLength, int nFrameType, int, int) {
    // The header is handed over before the frame is noted, so in the list it stands ahead of the
    // first frame that follows it.
    HandOverHeader([&](const BYTE*, int nHeaderLength) { m_events.push_back({kFrameTypeHeader, nHeaderLength}); });
    std::lock_guard lock(m_lock);
    m_events.push_back({nFrameType, nLength});
}

std::vector<RecordingSubscriber::Event> RecordingSubscriber::Events() {
    std::lock_guard lock(m_lock);
    return m_events;
}

TestCell::TestCell(int viewNumber, int cellIndex, int paneMode)
    : m_viewNumber(viewNumber), m_cellIndex(cellIndex), m_paneMode(paneMode) {
    auto* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_PV_PLAYER_MSG, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        // Both parameters are kept in order of arrival, and only once events are processed, so
        // tests call Pump before they look.
        m_playerMsgs.emplace_back(wParam, static_cast<int>(lParam));
        return 0;
    });
    target->SetHandler(WM_PV_CELL_TEXT, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        ApplyPostedCellText(*this, wParam, lParam);
        return 0;
    });
    // A posted text that is dropped before it reaches the handler still has to be released, and
    // this does it.
    target->SetDiscard(WM_PV_CELL_TEXT, &DiscardPostedCellText);
}

void TestCell::CountThread() const {
    // Counts calls from other threads instead of failing on the spot, which leaves the verdict to
    // the test on its own thread.
    if (std::this_thread::get_id() != m_uiThread) ++m_offThreadCalls;
}

HWND TestCell::GetCellWindow() const {
    CountThread();
    // The const_cast is needed because the getter is const while the window lookup takes a plain
    // widget pointer.
    return platform::ui::HwndOf(const_cast<TestCell*>(this));
}

HWND TestCell::GetVideoWindow() const {
    CountThread();
    return platform::ui::HwndOf(const_cast<TestCell*>(this));
}

TestDevPane::TestDevPane() {
    platform::ui::MessageTargetOf(this)->SetHandler(WM_STREAM_STATE, [this](WPARAM wParam, LPARAM) -> LRESULT {
        m_streamStates.push_back(static_cast<int>(wParam));
        return 0;
    });
}

void Pump() {
    // Several rounds, because handling one message may post another. Three rounds carry a chain of
    // that kind to its end without looping forever.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

void VideoTest::SetUp() {
    ModelTest::SetUp();
    // The old folders are read before Init replaces them, and TearDown puts them back. Only the
    // data folder moves to the temporary one; the application folder stays as it was.
    m_savedDataFolder = SettingsFolderOf(g_ConfigLumivoINI.GetConfigPath(), "config.ini");
    m_savedAppDir = SettingsFolderOf(g_ConfigLumivoINI.GetAppPath(), "app.ini");
    g_ConfigLumivoINI.Init(QString::fromStdString(m_settingsDir.Folder()), m_savedAppDir);
    {
        std::lock_guard lock(g_rec.lock);
        // Clearing the channels also restarts the handles, so each test can count on its first
        // channel being 1.
        g_rec.calls.clear();
        g_rec.channels.clear();
        g_rec.inputs.clear();
        g_rec.openTicks.clear();
        g_rec.openPlayHandles = 0;
        g_rec.nextInputResult = 0;
    }
    // Owned by the fixture through a plain pointer and deleted in TearDown, once the messages for
    // it have been processed.
    m_pDevPane = new TestDevPane;
    VideoServices s;
    s.openRealPlay = &OpenRealPlay;
    s.setRealMsgCallBack = &SetMsg;
    s.setRealDataCallBack = &SetData;
    s.startRealPlay = &Start;
    s.stopRealPlay = &StopRP;
    s.closeRealPlay = &CloseRP;
    s.playSound = &Sound;
    s.getFlowRate = &Flow;
    s.getDecHandle = &DecHandle;
    s.openPlayHandle = &OpenPlay;
    s.closePlayHandle = &ClosePlay;
    s.openStream = &OpenStream;
    s.setPlayWnd = &SetWnd;
    s.setDisplayCallBack = &SetDisplay;
    s.addPlayView = &AddView;
    s.removePlayView = &RemoveView;
    s.getFrmType = &FrmType;
    s.inputFrameData = &Input;
    s.resetStream = &Reset;
    s.setStreamMode = &Mode;
    s.setDelayTime = &Delay;
    s.framixPlaySound = &PlaySnd;
    s.framixStopSound = &StopSnd;
    s.setVolume = &Volume;
    s.setColorParams = &SetColour;
    s.getColorParams = &GetColour;
    s.showOSDText = &Osd;
    s.captureBMP = &Capture;
    // Both picture formats share one fake, so the log tells them apart only by the path.
    s.captureJPEG = &Capture;
    // Copied into a local so that the lambda holds the pane itself and not the fixture. The
    // services must therefore be replaced once the pane is gone.
    TestDevPane* pane = m_pDevPane;
    s.devTreePane = [pane] { return platform::ui::HwndOf(pane); };
    SetVideoServices(std::move(s));
}

void VideoTest::TearDown() {
    // Streams are closed first, while the fakes are still installed to take the calls. Pump then
    // delivers what was posted to the pane, and only after that can the pane be deleted.
    g_VideoDataRecv.Clear();
    Pump();
    delete m_pDevPane;
    SetVideoServices(VideoServices{});
    g_ConfigLumivoINI.Init(m_savedDataFolder, m_savedAppDir);
    ModelTest::TearDown();
}

// Makes one vehicle and one online device per id with names derived from it: 5 gives V5, Truck 5
// and D5. The device refers to its vehicle by the same V5, which ties the two together.
void AddVehicles(std::initializer_list<int> ids) {
    CFleetDownload d;
    for (int id : ids) {
        const std::string n = std::to_string(id);
        d.AddVehicleRecord(
            modeltest::MakeVehicle({.id = id, .idno = "V" + n, .name = "Truck " + n, .channels = 4}).Span());
        model::DevListDevice device = modeltest::MakeDevice(
            {.id = id, .vehicleIdno = "V" + n, .idno = "D" + n, .channels = "1,2,3,4", .online = 1});
        // Sets the low eight feature bits, so that no test is held back by one of them being off.
        device.SetU32(model::dev::kFeatureWord, 0xFF);
        d.AddDeviceRecord(device.Span());
    }
    // All records are collected first and merged into both global managers in one go.
    d.MergeInto(g_VehicleBaseMgr, g_VMgrDevice);
}

}  // namespace videotest
