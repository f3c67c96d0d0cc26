// The main window's private messages, library and timer callbacks, snapshots, the alarm sound and the
// system events it writes.

#include <QDir>
#include <QTemporaryFile>

#include <vector>

#include "controls/ControlsEnv.h"
#include "controls/DlgDownload.h"
#include "controls/DownJob.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "foundation/LogWriter.h"
#include "frame/DlgMain.h"
#include "frame/KestovaDlg.h"

#include "services/EventPool.h"
#include "common/ShellHelpers.h"
#include "common/ShellMessages.h"
#include "frame/DlgTopTag.h"
#include "frame/KestovaHost.h"
#include "linkara/linkara.h"
#include "map/DlgPaneMap.h"
#include "model/DevBase.h"
#include "model/GpsText.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "video/panes/DlgPaneCam.h"
#include "devtree/panes/DlgPaneDev.h"
#include "alarm/panes/DlgPaneEvent.h"
#include "video/panes/DlgPanePreview.h"
#include "platform/CodePage.h"
#include "platform/WindowHooks.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "services/KestovaServices.h"
#include "services/LocalRecord.h"
#include "video/group/DlgViewMgr.h"

static_assert(sizeof(WPARAM) >= 8, "WM_CHANNEL_TIMER carries the whole vehicle id beside the channel");

namespace {

// Text of a message word that points at 8-bit text in the thread code page; empty for none.
QString WordText(intptr_t word, size_t maxBytes = 2048) {
    // A null word gives empty text. Otherwise the bytes are copied out through the code page, so
    // the returned text no longer depends on the message that carried the pointer.
    const auto* text = reinterpret_cast<const char*>(word);
    if (!text) return {};
    // The scan ends at maxBytes even when no terminator turns up, so longer text is cut there: 64
    // bytes for an id, 2048 unless the caller says otherwise.
    size_t length = 0;
    while (length < maxBytes && text[length] != '\0') ++length;
    return QString::fromStdU16String(platform::AnsiToUtf16(std::string_view(text, length)));
}

std::string WordIdno(intptr_t word) {
    return WordText(word, 64).toStdString();
}

QString Line(uint32_t labelId, const QString& value) {
    return CLanguage::Text(labelId) + u':' + value;
}

HWND WindowOf(void* pUser) {
    // The callbacks get the window handle itself as pUser, not a pointer to the dialog, so another
    // thread can post without touching the object.
    return static_cast<HWND>(pUser);
}

}  // namespace

void CKestovaDlg::InstallMessageHandlers() {
    InstallAlarmHandlers();
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    // A menu command sent to the main window runs as the top bar's (its menus carry the program's commands).
    target->SetHandler(WM_COMMAND, [this](WPARAM wParam, LPARAM) -> LRESULT {
        if (m_pTopTag != nullptr) m_pTopTag->OnCommand(static_cast<int>(LOWORD(wParam)));
        return 0;
    });
    target->SetHandler(WM_LOGIN_STATE, [this](WPARAM wParam, LPARAM) -> LRESULT {
        // Narrowing to 32 bits first and then to int brings a negative code back whole: 0xFFFFFFFF
        // in the low half of the word becomes -1, whatever the upper half holds.
        OnLoginStatus(static_cast<int>(static_cast<uint32_t>(wParam)));
        return 0;
    });
    target->SetHandler(WM_OPEN_TALKBACK, [this](WPARAM wParam, LPARAM) -> LRESULT {
        OnOpenTalkback(static_cast<int>(static_cast<uint32_t>(wParam)));
        return 0;
    });
    target->SetHandler(WM_MC_MESSAGE, [this](WPARAM wParam, LPARAM) -> LRESULT {
        // The record's ownership travels with the message: OnMcMessage gives it back after use,
        // the discard below when the message is dropped, and McMsgCallback when the post fails.
        OnMcMessage(reinterpret_cast<CmdResultMsg*>(wParam));
        return 0;
    });
    // A message that never reaches the handler still gives its record back.
    target->SetDiscard(WM_MC_MESSAGE, [](WPARAM wParam, LPARAM) {
        const KestovaServices& services = GetKestovaServices();
        if (services.mcReleaseMsg) services.mcReleaseMsg(reinterpret_cast<CmdResultMsg*>(wParam));
    });
    target->SetHandler(WM_CHANNEL_TIMER, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        // The low half is the vehicle and the high half the channel, as TimerCallback packed them:
        // 0x000000020000000F is vehicle 15, channel 2. lParam carries the span in milliseconds.
        const auto vehicleId = static_cast<int32_t>(static_cast<uint32_t>(wParam & 0xFFFFFFFFu));
        const auto channel = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(wParam) >> 32));
        OnChannelTimer(vehicleId, channel, static_cast<DWORD>(lParam));
        return 0;
    });
    target->SetHandler(WM_SNAPSHOT_DONE, [this](WPARAM wParam, LPARAM) -> LRESULT {
        OnSnapshotDone(static_cast<int>(wParam));
        return 0;
    });
    target->SetHandler(MM_MCINOTIFY, [this](WPARAM wParam, LPARAM) -> LRESULT {
        OnMciNotify(wParam);
        return 0;
    });
    target->SetHandler(WM_VIDEO_IDLE, [this](WPARAM, LPARAM) -> LRESULT {
        CloseAllPreviewVideo();
        return 0;
    });
    target->SetHandler(WM_LOGOUT_IDLE, [this](WPARAM, LPARAM) -> LRESULT {
        // The timer manager asks again every second while the idle time lasts: one tip at a time.
        if (m_bIdleTipShown || !m_pHost) return 0;
        // ShowTip runs modally, so its message loop can bring the next WM_LOGOUT_IDLE into this
        // handler before the call returns. The flag must therefore be set before the call and
        // cleared after it.
        m_bIdleTipShown = true;
        m_pHost->ShowTip(4, 0, 0, QString(), QString());
        m_bIdleTipShown = false;
        return 0;
    });
}

// ---- callbacks (library and timer threads: they only post)

void CKestovaDlg::McMsgCallback(CmdResultMsg* pMsg, void* pUser) {
    if (!pMsg) return;
    // A failed post leaves nobody to take the record over, so it is released here. After a
    // successful post it must not be touched, since the UI thread may already have given it back.
    if (!PostMessage(WindowOf(pUser), WM_MC_MESSAGE, reinterpret_cast<WPARAM>(pMsg), 0)) {
        const KestovaServices& services = GetKestovaServices();
        if (services.mcReleaseMsg) services.mcReleaseMsg(pMsg);
    }
}

void CKestovaDlg::TimerCallback(void* pUser, const QString& name, DWORD* pSpanMs) {
    std::vector<int> numbers;
    // The timer's name carries the vehicle and the channel joined by a dash: "15-2" gives 15 and
    // 2. A name with fewer than two numbers posts nothing.
    model::SplitToInts(name, QStringLiteral("-"), numbers);
    if (numbers.size() < 2) return;
    // Each number goes through uint32_t before it is widened; a negative vehicle id would
    // otherwise be sign-extended and overwrite the channel in the upper half.
    const WPARAM word = static_cast<WPARAM>(static_cast<uint32_t>(numbers[0])) |
                        (static_cast<WPARAM>(static_cast<uint32_t>(numbers[1])) << 32);
    // The span is read now and sent by value, so the UI thread never follows the timer's pointer.
    // A null pointer is sent as 0.
    PostMessage(WindowOf(pUser), WM_CHANNEL_TIMER, word, static_cast<LPARAM>(pSpanMs ? *pSpanMs : 0));
}

void CKestovaDlg::VideoIdleCallback(void* pUser) {
    PostMessage(WindowOf(pUser), WM_VIDEO_IDLE, 0, 0);
}

void CKestovaDlg::LogoutIdleCallback(void* pUser) {
    PostMessage(WindowOf(pUser), WM_LOGOUT_IDLE, 0, 0);
}

// ---- login state and talk-back

void CKestovaDlg::OnLoginStatus(int nCode) {
    if (!m_bLoggedIn) return;
    switch (nCode) {
        case LINKARA_LOGIN_SUCCESS:
            // Only a login after a lost link reaches here: the first one came before m_bLoggedIn.
            if (CLogWriter* log = CLogWriter::GetInstance()) log->Print(2, "CKestovaDlg: logged in again");
            RaiseServerStateEvent(1);
            break;
        case LINKARA_LOGIN_DISCONNECT:
            if (CLogWriter* log = CLogWriter::GetInstance())
                log->Print(2, "CKestovaDlg: the link to the platform is lost");
            RaiseServerStateEvent(0);
            break;
        case LINKARA_LOGIN_ENDED:
        case LINKARA_LOGIN_ELSEWHERE:
        case LINKARA_LOGIN_DISABLED:
        case LINKARA_LOGIN_NOT_ALLOWED:
        case LINKARA_LOGIN_LICENCE:
        case LINKARA_LOGIN_MAINTENANCE: {
            // Kicked off or refused: no later code is delivered; the tip closes every window when it ends.
            const KestovaServices& services = GetKestovaServices();
            // The registration is taken back before the tip, because the tip's modal loop goes on
            // dispatching messages and a further login code could otherwise start a second tip on
            // top of this one.
            if (services.regLoginMsg) services.regLoginMsg(platform::ui::HwndOf(this), nullptr);
            if (m_pHost) m_pHost->ShowTip(3, nCode, 0, QString(), QString());
            // Posted rather than sent, so this handler returns before the window begins to close.
            // The close is asked for even when there is no host to show the tip.
            PostMessage(platform::ui::HwndOf(this), WM_CLOSE, 0, 0);
            break;
        }
        default:
            break;
    }
}

void CKestovaDlg::OnOpenTalkback(int nDeviceId) {
    // The voice panel takes a vehicle: the one that carries the device.
    const auto device = g_VMgrDevice.FindDeviceById(nDeviceId);
    const auto vehicle = device ? device->FindVehicle() : nullptr;
    // An unknown device and a device without a vehicle both end here, and no voice call is
    // started.
    if (!vehicle) return;
    if (CDlgPaneCam* cam = GetPaneCam()) cam->StartVoice(vehicle->GetId(), 2, 98);
}

void CKestovaDlg::RaiseServerStateEvent(int bConnected) {
    if (bConnected)
        RaiseSystemEvent(kEventConnected, CLanguage::Text(31052), 0);
    else
        RaiseSystemEvent(kEventDisconnected, CLanguage::Text(31051), 1);
}

void CKestovaDlg::RaiseSystemEvent(int nType, const QString& text, int nFlag) {
    // The event has one taker: the event pane when it exists, otherwise the pool, so that it is
    // not lost while there is no pane to show it.
    _tagEventInfo* event = MakeSystemEvent(nType, text, nFlag);
    if (CDlgPaneEvent* pane = GetPaneEvent())
        pane->AddSystemEvent(event);
    else
        g_EventPool.Put(event);
}

void CKestovaDlg::RaiseVehicleEvent(int nVehicleId, int nChannel) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(nVehicleId);
    const QString name = vehicle ? vehicle->GetDisplayName() : QString();
    QString value = name;
    // Channel -1 stands for the vehicle as a whole and adds nothing. For a vehicle "A1" whose
    // channel 0 is named "CH1", channel 0 gives "A1,CH1" and channel -1 gives "A1".
    if (nChannel != -1) value += u',' + (vehicle ? vehicle->GetChannelName(nChannel) : QString());
    RaiseSystemEvent(kEventVehicle, FillPlaces(CLanguage::Text(31058), {value}), 0);
}

// ---- message centre

void CKestovaDlg::OnMcMessage(CmdResultMsg* pMsg) {
    if (!pMsg) return;
    const CmdResultMsg& msg = *pMsg;
    const std::string idno = WordIdno(msg.nWord[0]);
    // Every case leaves by break and none by return: the release after the switch must run for
    // each record, including kinds that are not handled and ids that match nothing.
    switch (msg.nKind) {
        case 1: {  // SMS: only a failure is told
            const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(idno);
            if (vehicle && msg.nResult != 0) {
                const QString title = CLanguage::Text(61020);
                // Word 2 is limited twice, to 64 bytes when read and then to 24 characters for
                // display. Word 3 is read with the default limit of 2048 bytes.
                const QString body = Line(LangId(39782), vehicle->GetDisplayName()) + QStringLiteral("\r\n") +
                                     CLanguage::Text(61018) + WordText(msg.nWord[2], 64).left(24) +
                                     QStringLiteral("\r\n") + CLanguage::Text(61017) + WordText(msg.nWord[3]) +
                                     QStringLiteral("\r\n") +
                                     Line(LangId(39629), model::GetResultCodeText(msg.nResult));
                ShowPopupTip(body, title);
                RaiseSystemEvent(kEventSms, title, 0);
            }
            break;
        }
        case 3:  // pan-tilt-zoom
            // As with SMS, success is silent; a failure writes an event but opens no popup.
            if (g_VehicleBaseMgr.FindVehicleByIdno(idno) && msg.nResult != 0)
                RaiseSystemEvent(kEventCommand, CLanguage::Text(31059) + model::GetResultCodeText(msg.nResult), 0);
            break;
        case 4:  // device control
            if (g_VMgrDevice.FindDeviceByIdno(idno)) ShowControlResult(msg);
            break;
        case 6:  // password
            // No vehicle or device is looked up for this answer, and both outcomes are written;
            // only a failure adds the text of its result code.
            RaiseSystemEvent(kEventCommand,
                             msg.nResult == 0 ? CLanguage::Text(33036)
                                              : CLanguage::Text(33042) + QStringLiteral(": ") +
                                                    model::GetResultCodeText(msg.nResult),
                             0);
            break;
        case 7:  // GPS interval
            if (g_VehicleBaseMgr.FindVehicleByDevIdno(idno)) ShowGpsIntervalResult(msg);
            break;
        default:
            break;
    }
    const KestovaServices& services = GetKestovaServices();
    // The release comes last because the cases above, and the functions they call, still read the
    // record and the texts its words point at.
    if (services.mcReleaseMsg) services.mcReleaseMsg(pMsg);
}

void CKestovaDlg::ShowControlResult(const CmdResultMsg& msg) {
    const auto device = g_VMgrDevice.FindDeviceByIdno(WordIdno(msg.nWord[0]));
    if (!device) return;
    const bool ok = msg.nResult == 0;
    const auto word = static_cast<int>(msg.nWord[1]);
    QString status;
    static constexpr uint32_t kDone[6] = {LangId(16084), LangId(16085), LangId(16086),
                                          LangId(16087), LangId(16088), LangId(16089)};
    static constexpr uint32_t kFailed[6] = {LangId(16090), LangId(16091), LangId(16092),
                                            LangId(16093), LangId(16094), LangId(16095)};
    // Words 1 to 6 select entries 0 to 5: word 3 with a failure takes kFailed[2], text 16092. Any
    // other word leaves the status empty, and the tip and the event still go out.
    if (word >= 1 && word <= 6) status = CLanguage::Text((ok ? kDone : kFailed)[word - 1]);
    const QString name = device->GetVehicleName();
    QString body = Line(LangId(39782), name);
    if (!ok) body += QStringLiteral("\r\n") + Line(LangId(39629), model::GetResultCodeText(msg.nResult));
    ShowPopupTip(body, status);
    if (ok) {
        CDlgPaneDev* tree = GetPaneDev();
        CDlgPanePreview* preview = GetPanePreview();
        // The cells hold vehicle ids: a device of a version-2 server has an id of its own.
        const auto vehicle = device->FindVehicle();
        // The tree remembers whether its last command cleared an alarm; only then does a
        // successful answer stop the vehicle's previews, on channels 0 to 3.
        if (tree && preview && vehicle && tree->LastCtrlWasClearAlarm()) {
            for (int channel = 0; channel < 4; ++channel) preview->StopPreviewAll(vehicle->GetId(), channel, 0);
        }
    }
    RaiseSystemEvent(kEventCommand, name + u',' + status, ok ? 0 : 1);
}

void CKestovaDlg::ShowGpsIntervalResult(const CmdResultMsg& msg) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(WordIdno(msg.nWord[0]));
    if (!vehicle) return;
    const bool ok = msg.nResult == 0;
    // Result 2 has a title of its own but is still a failure for the body, because only 0 counts
    // as success: it gets text 64005 and the line with the result code.
    const QString title = CLanguage::Text(msg.nResult == 2 ? LangId(39743) : LangId(31066));
    // Word 4 is a plain number here, not a pointer to text as word 0 is, so it is printed
    // directly.
    QString body = Line(LangId(64004), CLanguage::Text(ok ? LangId(64006) : LangId(64005))) + QStringLiteral("\r\n") +
                   Line(LangId(39782), vehicle->GetDisplayName()) + QStringLiteral("\r\n") +
                   Line(LangId(64007), QString::number(static_cast<int>(msg.nWord[4])) + CLanguage::Text(39066));
    if (!ok) body += QStringLiteral("\r\n") + Line(LangId(39629), model::GetResultCodeText(msg.nResult));
    ShowPopupTip(body, title);
    RaiseSystemEvent(kEventCommand, vehicle->GetDisplayName() + u',' + title, 1);
}

// ---- recording timers

void CKestovaDlg::OnChannelTimer(int nVehicleId, int nChannel, DWORD nSpanMs) {
    // The timer thread only posted: the recording stops and the tree refreshes here.
    RecordChannel(nVehicleId, nChannel, 0);
    // The refresh follows the stop so that the tree is asked to update after the recorder has been
    // told. A vehicle that has left the list in the meantime is still stopped, but has no items to
    // refresh.
    if (g_VehicleBaseMgr.FindVehicleById(nVehicleId)) {
        if (CDlgPaneDev* tree = GetPaneDev()) tree->UpdateVehicleItems(nVehicleId);
    }
    // Whole seconds are shown and the rest is dropped: 10500 ms gives 10.
    ShowRecordTip(nVehicleId, nChannel, static_cast<int>(nSpanMs / 1000), 0);
}

void CKestovaDlg::RecordChannel(int nVehicleId, int nChannel, int bStart) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(nVehicleId);
    const QString name = vehicle ? vehicle->GetDisplayName() : QString();
    // The event is written before the recorder is asked, so it records the request and not its
    // outcome. Channels count from 0 in the code and from 1 in the text: channel 0 is written as
    // 1.
    RaiseSystemEvent(
        kEventCommand,
        FillPlaces(CLanguage::Text(bStart ? LangId(39705) : LangId(39706)), {name, QString::number(nChannel + 1)}), 0);
    const LocalRecordKey key = MakeLocalRecordKey(nVehicleId, nChannel);
    const LocalRecordServices& recorder = GetLocalRecordServices();
    if (!bStart) {
        if (recorder.stop) recorder.stop(key);
        return;
    }
    // A channel that is already recording is left alone, so a repeated start does not restart it.
    if (IsLocalRecording(key)) return;
    // The timed start is preferred; the plain one is used only when the recorder offers no timed
    // start.
    if (recorder.startTimed) {
        recorder.startTimed(key);
    } else if (recorder.start) {
        recorder.start(key);
    }
}

void CKestovaDlg::RunOnlineLinkage(int, bool) {
    ++m_nOnlineLinkages;
}

bool CKestovaDlg::IsMapLoaded() const {
    // Without a map pane there is nothing to wait for.
    const CDlgPaneMap* map = GetPaneMap();
    return map == nullptr || map->IsMapLoaded();
}

bool CKestovaDlg::StartLocalRecord(const LocalRecordKey& key) {
    // The count is taken before the new recording is added, so the start is refused as soon as
    // kMaxLocalRecordings are running. The operator gets a tip and the caller gets false.
    if (LocalRecordCount() >= kMaxLocalRecordings) {
        ::ShowMsgTip(FillPlaces(CLanguage::Text(LangId(39704)), {QString::number(kMaxLocalRecordings)}), MsgTipType(0));
        return false;
    }
    if (const LocalRecordServices& recorder = GetLocalRecordServices(); recorder.start) recorder.start(key);
    return true;
}

void CKestovaDlg::ShowRecordTip(int nVehicleId, int nChannel, int nSeconds, int bStart) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(nVehicleId);
    if (!vehicle) return;
    const QString title = CLanguage::Text(bStart ? LangId(39707) : LangId(39709));
    const QString line =
        FillPlaces(CLanguage::Text(bStart ? LangId(39708) : LangId(39710)), {QString::number(nSeconds)});
    const QString body = Line(LangId(39782), vehicle->GetDisplayName()) + QStringLiteral("\r\n") +
                         vehicle->GetChannelName(nChannel) + u':' + line;
    ShowPopupTip(body, title);
}

// ---- polling settings

void CKestovaDlg::ShowViewMgr(CDlgPaneView* pGrid, int nWindow) {
    if (m_bViewMgrOpen) return;
    // DoModal keeps dispatching messages until the dialog ends, so a second request can arrive
    // meanwhile; the flag turns it away instead of stacking another dialog.
    m_bViewMgrOpen = true;
    CDlgViewMgr dialog(pGrid, nWindow, this);
    dialog.DoModal();
    m_bViewMgrOpen = false;
}

// ---- snapshots

void CKestovaDlg::RequestSnapshot(int nVehicleId, int nChannel) {
    if (m_bBusy) return;
    // Two flags with different spans: m_bBusy covers only the run of this function and of
    // OnSnapshotDone, and a request that meets it is dropped silently. m_bSnapshotRunning lasts
    // until FinishSnapshot, and a request that meets it gets a tip.
    m_bBusy = true;
    if (m_bSnapshotRunning) {
        controls::ShowMsgTipById(0, 24011);
        m_bBusy = false;
        return;
    }
    const KestovaServices& services = GetKestovaServices();
    m_bSnapshotRunning = true;
    // The event pane follows a snapshot by the number in wParam: 2 here at the start, then 1 for a
    // failure or 3 for a finished picture from OnSnapshotDone.
    if (CDlgPaneEvent* pane = GetPaneEvent()) PostMessage(platform::ui::HwndOf(pane), WM_SNAPSHOT_EVENT, 2, 0);

    QString file;
    {
        // The object serves only to reserve a unique name. Its destructor closes the file at the
        // end of this block, and with auto-removal off the file itself stays for the job to use by
        // path.
        QTemporaryFile temp(QDir::tempPath() + QStringLiteral("/tarnvikbmpXXXXXX"));
        temp.setAutoRemove(false);
        if (temp.open()) file = temp.fileName();
    }
    // Kept for OnSnapshotDone, whose message brings only a result code and not the vehicle or
    // channel.
    m_nSnapshotVehicle = nVehicleId;
    m_nSnapshotChannel = nChannel;
    m_pSnapshotJob =
        services.makeSnapshotJob ? services.makeSnapshotJob(file.left(259), nVehicleId, nChannel) : nullptr;
    if (!m_pSnapshotJob) {
        // Nothing can take the picture: the request ends as failed.
        QFile::remove(file);
        m_bBusy = false;
        // Ending through the normal path tells the event pane and clears m_bSnapshotRunning;
        // without that, every later request would be refused.
        OnSnapshotDone(1);
        return;
    }
    m_pSnapshotWindow = new CDlgDownload(this);
    m_pSnapshotWindow->Create();
    m_pSnapshotWindow->hide();
    // The window receives a bare pointer while m_pSnapshotJob keeps ownership, so the job must
    // stay alive as long as the window does.
    PostMessage(platform::ui::HwndOf(m_pSnapshotWindow), WM_DLGDOWNLOAD_SETJOB, 0,
                reinterpret_cast<LPARAM>(m_pSnapshotJob.get()));
    m_bBusy = false;
}

void CKestovaDlg::OnSnapshotDone(int nResult) {
    m_bBusy = true;
    CDlgPaneEvent* pane = GetPaneEvent();
    const HWND paneWnd = pane ? platform::ui::HwndOf(pane) : nullptr;
    if (nResult == 1) {
        PostMessage(paneWnd, WM_SNAPSHOT_EVENT, 1, 0);
    } else if (nResult == 3) {
        PostMessage(paneWnd, WM_SNAPSHOT_EVENT, 3, 0);
        const KestovaServices& services = GetKestovaServices();
        // The viewer gets the job itself, so it has to be called before FinishSnapshot destroys
        // it.
        if (services.showSnapshot) services.showSnapshot(m_nSnapshotVehicle, m_nSnapshotChannel, m_pSnapshotJob.get());
    }
    FinishSnapshot();
}

void CKestovaDlg::FinishSnapshot() {
    m_bBusy = false;
    m_bSnapshotRunning = false;
    // The window stops the job when it goes; then the job goes.
    delete m_pSnapshotWindow;
    m_pSnapshotWindow = nullptr;
    m_pSnapshotJob.reset();
}

// ---- alarm sound

void CKestovaDlg::PlaySound(const QString& file, int nCount) {
    m_strSoundFile = file;
    // nCount is the total number of plays. With 3, one starts here and two remain for OnMciNotify;
    // with 0, the call merely closes whatever sound is open.
    m_nSoundRepeat = nCount;
    const KestovaServices& services = GetKestovaServices();
    if (services.closeSound) services.closeSound();
    if (m_nSoundRepeat >= 1) {
        --m_nSoundRepeat;
        if (services.playSound) services.playSound(m_strSoundFile, platform::ui::HwndOf(this));
    }
}

void CKestovaDlg::OnMciNotify(WPARAM code) {
    // Only a play that ran to its end leads to the next one; after any other code the remaining
    // count stays as it is and nothing is started.
    if (code != MCI_NOTIFY_SUCCESSFUL) return;
    const KestovaServices& services = GetKestovaServices();
    // The finished sound is closed before the same file is played again. When the count has
    // reached 0, this close is the last step of the series.
    if (services.closeSound) services.closeSound();
    if (m_nSoundRepeat >= 1) {
        --m_nSoundRepeat;
        if (services.playSound) services.playSound(m_strSoundFile, platform::ui::HwndOf(this));
    }
}
