/*
 * Uploads an upgrade file to the server, then tells the listed vehicles, one after another, to
 * fetch it. ChooseFile starts the upload, OnUploadNotice marks the file as uploaded, and PressSend
 * enters Next, which sends to one vehicle and returns. An answer or a timeout goes through Finish
 * back to Next until the list ends. The answer may arrive on another thread, so ResultCallback
 * finds the run in a registry under g_sendLock and posts the result to the run's own thread.
 * m_nSendSequence names the send being waited for and is 0 when there is none.
 */
#include "command/transfer/DevUpgradeRun.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include "command/messaging/EraseRows.h"
#include "command/messaging/TargetVehicles.h"
#include "command/messaging/TextRequest.h"
#include "command/transfer/TransferCalls.h"
#include "command/transfer/TransferJob.h"
#include "foundation/StringUtil.h"
#include "model/DevBase.h"
#include "model/GpsText.h"
#include "model/LoginSvrInfo.h"
#include "model/ModelEnv.h"
#include "model/ModelRecords.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace {

constexpr int kResultNoAnswer = 101;
constexpr int kSelectedFileType = 0;  // the one entry of the file-type list
constexpr int kTextTooLong = 40062;   // the message is longer than its request takes (%d bytes)

TextCommandCalls& InstalledTextCommandCalls() {
    // Created on first use. Access takes no lock, so the calls have to be installed before a send
    // can start.
    static TextCommandCalls calls;
    return calls;
}

// Sends waiting for a result, by sequence number: the result callback may come on the command thread after
// its run is gone, so it finds the run here (under the lock) instead of through a pointer it was handed.
std::mutex g_sendLock;
std::map<uintptr_t, CDevUpgradeRun*> g_sends;
// Incremented before use, so the first send gets 1 and 0 stays free to mean that no send is
// waiting.
std::atomic<uintptr_t> g_nextSequence{0};

void Unregister(uintptr_t sequence) {
    std::lock_guard<std::mutex> lock(g_sendLock);
    // Erasing a number that is not registered, 0 included, does nothing, so callers need not check
    // first.
    g_sends.erase(sequence);
}

}  // namespace

void SetTextCommandCalls(const TextCommandCalls& calls) {
    InstalledTextCommandCalls() = calls;
}

CDevUpgradeRun::CDevUpgradeRun(View view)
    : m_view(std::move(view)),
      m_uploadNotifier(std::make_unique<CTransferNotifier>([this](int c, int v) { OnUploadNotice(c, v); })) {
    m_fill.OnSlice = [this] { Changed(); };
    // One shot per send: Next starts the timer again for every vehicle that accepted the command.
    m_wait.setSingleShot(true);
    m_wait.setInterval(kWaitMs);
    connect(&m_wait, &QTimer::timeout, this, &CDevUpgradeRun::OnWaitExpired);
}

void CDevUpgradeRun::OnWaitExpired() {
    if (m_nSendSequence != 0) Finish(model::LangText(40057) + model::GetResultCodeText(kResultNoAnswer), false);
}

CDevUpgradeRun::~CDevUpgradeRun() {
    {
        // ResultCallback holds this lock from the lookup until it has posted, so once this block
        // is left no callback can reach the object. A result already posted is dropped by Qt when
        // the receiver is destroyed.
        std::lock_guard<std::mutex> lock(g_sendLock);
        for (auto it = g_sends.begin(); it != g_sends.end();) it = it->second == this ? g_sends.erase(it) : ++it;
    }
    StopUpload();
}

void CDevUpgradeRun::AddTargets(int kind, int value) {
    // Every vehicle online or offline, a group's online vehicles; both of device types 1 and 3.
    const uint32_t online =
        kind == targetvehicles::kGroup ? targetvehicles::kOnline : targetvehicles::kOnlineAndOffline;
    const QString waiting = model::LangText(40045);
    m_fill.Add(targetvehicles::VehicleRowsJob(
        targetvehicles::CChooser(kind, value, online, targetvehicles::kTypes1And3), m_targets,
        [](const Target& t) { return t.vehicleId; },
        [this, waiting](const CVehicleBase& vehicle) {
            m_targets.push_back({vehicle.GetId(), vehicle.GetDisplayName(), waiting, {}});
        }));
}

void CDevUpgradeRun::DeleteTargets(std::vector<int> rows) {
    EraseRows(m_targets, rows);
    Changed();
}

void CDevUpgradeRun::DeleteAllTargets() {
    // The targets still to come were given before: they go too.
    m_fill.Stop();
    m_targets.clear();
    Changed();
}

void CDevUpgradeRun::Reset() {
    m_fill.Stop();
    StopUpload();
    m_wait.stop();
    // An answer arriving after this finds no entry, and one already posted fails the sequence
    // check in OnResultPosted.
    Unregister(m_nSendSequence);
    m_nSendSequence = 0;
    m_targets.clear();
    m_path.clear();
    m_uploadStatus.clear();
    m_nCurrentTarget = -1;
    m_nSendTextId = 40050;
    m_bBrowseEnabled = true;
    // The file list survives a reset, so sending stays possible when the selected file is already
    // on the server.
    m_bSendEnabled = m_nSelectedFile >= 0 && m_nSelectedFile < static_cast<int>(m_files.size()) &&
                     m_files[static_cast<size_t>(m_nSelectedFile)].uploaded;
    Changed();
}

void CDevUpgradeRun::ChooseFile(const QString& path) {
    m_path = path;
    // Choosing a file cancels earlier successes: a target whose done text still equalled kSuccess
    // would be skipped by Next.
    for (Target& target : m_targets) target.status = target.done = model::LangText(40045);
    const auto found =
        std::find_if(m_files.begin(), m_files.end(), [&path](const File& file) { return file.path == path; });
    if (found != m_files.end()) {
        if (found->uploaded) {
            Changed();
            return;
        }
        // The row uploaded again is the one the upload's notices mark.
        m_nCurrentFile = static_cast<int>(found - m_files.begin());
    } else {
        const QString name = devupgrade::FileNameOf(path);
        // Files are told apart by full path, so the same name from two folders gets two rows.
        m_files.push_back({name, devupgrade::VersionOf(name), model::LangText(40051), path, false});
        m_nCurrentFile = static_cast<int>(m_files.size()) - 1;
    }
    m_nSelectedFile = m_nCurrentFile;
    // The indexes are set first because the upload's notices mark the row at m_nCurrentFile. If
    // the upload does not start, the row stays with uploaded false and choosing the same path
    // again retries it.
    StartUpload();
    Changed();
}

void CDevUpgradeRun::StartUpload() {
    if (m_path.isEmpty()) {
        if (m_view.tip) m_view.tip(model::LangText(40047));
        return;
    }
    if (m_targets.empty()) {
        if (m_view.tip) m_view.tip(model::LangText(40048));
        return;
    }
    const TransferCalls& calls = GetTransferCalls();
    // Writes the handle straight into m_hUpload, so no upload may be running here; a handle still
    // null afterwards means that nothing was opened.
    calls.ulOpenFile2SvrMD5(&m_hUpload, QFile::encodeName(m_path).constData(), kSelectedFileType);
    if (m_hUpload == nullptr) return;
    StartOpenedUpload(m_hUpload, *m_uploadNotifier);
    m_nSendTextId = 39919;
    m_bBrowseEnabled = false;
    m_bSendEnabled = false;
}

void CDevUpgradeRun::StopUpload() {
    // Makes the call repeatable: the destructor, Reset, Close and the notices may all ask for a
    // stop, whether or not an upload is running.
    if (m_hUpload == nullptr) return;
    StopAndCloseUpload(m_hUpload);
    m_hUpload = nullptr;
    m_uploadNotifier->Discard();
}

void CDevUpgradeRun::OnUploadNotice(int nCode, int nValue) {
    // A notice that arrives after the upload was stopped is ignored, so it cannot change the state
    // of a later step.
    if (m_hUpload == nullptr) return;
    File* file = m_nCurrentFile >= 0 && m_nCurrentFile < static_cast<int>(m_files.size())
                     ? &m_files[static_cast<size_t>(m_nCurrentFile)]
                     : nullptr;
    switch (nCode) {
        case CTransferNotifier::kFailed:
            StopUpload();
            if (file) {
                file->uploadStatus = model::LangText(40057);
                file->uploaded = false;
            }
            // Sending is enabled after a failure too, but PressSend still turns away a file whose
            // uploaded flag is false.
            m_bBrowseEnabled = m_bSendEnabled = true;
            if (nValue == kTransferStopped) {
                Changed();
                if (m_view.tip) m_view.tip(model::LangText(40055) + model::GetResultCodeText(nValue));
                return;
            }
            m_uploadStatus = model::LangText(40052) + model::GetResultCodeText(nValue);
            m_nSendTextId = 40050;
            break;
        case CTransferNotifier::kCompleted:
            m_uploadStatus = model::LangText(40052) + QStringLiteral("100%");
            m_nSendTextId = 40050;
            if (file) {
                file->uploadStatus = model::LangText(40056);
                file->uploaded = true;
            }
            m_bBrowseEnabled = m_bSendEnabled = true;
            StopUpload();
            // Next increments before it reads, so -1 makes the following send begin with the first
            // target.
            m_nCurrentTarget = -1;
            break;
        case CTransferNotifier::kProgress:
            m_uploadStatus = model::LangText(40052) + QString::number(nValue) + u'%';
            break;
        default:
            return;
    }
    Changed();
}

void CDevUpgradeRun::PressSend() {
    // A send waits for the targets given to be listed.
    if (IsFilling()) return;
    if (m_nSelectedFile < 0 || m_nSelectedFile >= static_cast<int>(m_files.size())) {
        if (m_view.tip) m_view.tip(model::LangText(40047));
        return;
    }
    // Pressing again during a send is ignored without a tip, as a second pass would move
    // m_nCurrentTarget under the one that is waiting.
    if (!m_files[static_cast<size_t>(m_nSelectedFile)].uploaded || IsSending()) return;
    Next();
}

void CDevUpgradeRun::Next() {
    // Walks on until a send is accepted or the list ends. With three targets, the first done, the
    // second offline and the third online, one call passes over 0 and 1, sends to 2 and returns;
    // the next call reaches 3, ends the pass and rewinds to -1.
    for (;;) {
        ++m_nCurrentTarget;
        if (m_nCurrentTarget >= static_cast<int>(m_targets.size())) {
            m_nCurrentTarget = -1;
            m_bBrowseEnabled = m_bSendEnabled = true;
            if (m_view.finished) m_view.finished();
            Changed();
            if (m_view.tip) m_view.tip(model::LangText(40056));
            return;
        }
        Target& target = m_targets[static_cast<size_t>(m_nCurrentTarget)];
        // A new pass over the same file leaves out vehicles that already succeeded, so pressing
        // send again retries just the others.
        if (target.done == kSuccess) continue;
        // Looked up at the moment of sending, because the vehicle may have gone offline or left
        // the fleet since it was listed.
        const auto vehicle = g_VehicleBaseMgr.FindVehicleById(target.vehicleId);
        const auto device = vehicle ? vehicle->GetMainDevice() : nullptr;
        if (!vehicle || !device || !vehicle->IsOnline()) {
            // Only the status changes; done is left alone, so a later pass tries this vehicle
            // again.
            target.status = model::LangText(10544);
            continue;
        }
        // Built anew for every vehicle, so a changed account or server address applies from the
        // next send on. PressSend has checked m_nSelectedFile.
        const QString message = devupgrade::BuildMessage(devupgrade::CurrentFileServer(),
                                                         m_files[static_cast<size_t>(m_nSelectedFile)].name);
        // The request the server's text settings choose, as for every text command. A message cut to the
        // request's room would lose its password or address, or end inside an element: it is not sent.
        const TextRequest request = CurrentTextRequest();
        if (!TextRequestHolds(request, message)) {
            target.status =
                model::LangText(40057) + u' ' +
                model::LangText(kTextTooLong).replace(QStringLiteral("%d"), QString::number(TextRequestRoom(request)));
            continue;
        }
        m_bBrowseEnabled = m_bSendEnabled = false;
        target.status = model::LangText(40051);
        const uintptr_t sequence = ++g_nextSequence;
        {
            // Registered before the command goes out, since the answer may come before the send
            // call returns and would otherwise find no run. The lock is released before that call
            // because the callback takes it too, and a std::mutex cannot be locked twice by one
            // thread.
            std::lock_guard<std::mutex> lock(g_sendLock);
            g_sends[sequence] = this;
        }
        m_nSendSequence = sequence;
        const std::string text = EncodeTextRequest(request, message);
        const std::string idno = device->GetIdno();
        // The number itself travels as the user pointer and is never dereferenced, so a late
        // answer holds no address of a run that is gone.
        void* user = reinterpret_cast<void*>(sequence);
        int result;
        if (request == TextRequest::MoreEx)
            result = InstalledTextCommandCalls().sendTextMoreEx(idno.c_str(), text.c_str(), user, &ResultCallback);
        else if (request == TextRequest::Ex)
            result = InstalledTextCommandCalls().sendTextEx(idno.c_str(), text.c_str(), user, &ResultCallback);
        else
            result = InstalledTextCommandCalls().sendText(idno.c_str(), text.c_str(), user, &ResultCallback);
        if (result != 0) {
            // Refused at once: the next vehicle, in this loop (every start may be refused).
            Unregister(sequence);
            m_nSendSequence = 0;
            target.status = model::LangText(40057) + model::GetResultCodeText(result);
            continue;
        }
        // Started once the command is accepted, so each vehicle gets the full waiting time.
        m_wait.start();
        Changed();
        return;
    }
}

void CDevUpgradeRun::Finish(const QString& status, bool success) {
    m_wait.stop();
    // After a timeout the old number must leave the registry before Next sends again, so that a
    // late answer is not taken for the next vehicle's.
    Unregister(m_nSendSequence);
    m_nSendSequence = 0;
    // The targets may have been deleted during the wait; then there is no row to mark and Next
    // ends the pass.
    if (m_nCurrentTarget >= 0 && m_nCurrentTarget < static_cast<int>(m_targets.size())) {
        Target& target = m_targets[static_cast<size_t>(m_nCurrentTarget)];
        target.status = status;
        if (success) target.done = kSuccess;
    }
    Next();
}

void CDevUpgradeRun::ResultCallback(CmdResultMsg* pMsg, void* pUser) {
    if (pMsg == nullptr) return;
    // Read before the message is released, as it must not be touched afterwards.
    const int result = pMsg->nResult;
    InstalledTextCommandCalls().releaseMsg(pMsg);
    const auto sequence = reinterpret_cast<uintptr_t>(pUser);
    // Held until the end of the function, so the run cannot finish its destructor between being
    // found and being posted to.
    std::lock_guard<std::mutex> lock(g_sendLock);
    const auto found = g_sends.find(sequence);
    if (found == g_sends.end()) return;
    CDevUpgradeRun* run = found->second;
    // The entry is used up by the first answer; a second one for the same send finds nothing and
    // is dropped.
    g_sends.erase(found);
    run->m_result = result;
    run->m_nResultSequence = sequence;
    // Queued, so the result is handled on the run's own thread. The method is found by name, so it
    // has to stay a slot or invokable under exactly this name.
    QMetaObject::invokeMethod(run, "OnResultPosted", Qt::QueuedConnection);
}

void CDevUpgradeRun::OnResultPosted() {
    std::optional<int> result;
    uintptr_t sequence = 0;
    {
        std::lock_guard<std::mutex> lock(g_sendLock);
        // The swap takes the result and leaves none behind, so a repeated post without a new
        // result does nothing.
        result.swap(m_result);
        sequence = m_nResultSequence;
    }
    // A result can be posted just before its send times out. If send 7 was given up and 8 is
    // waiting, the number 7 does not match and the result is dropped.
    if (!result || sequence != m_nSendSequence) return;
    if (*result == 0)
        Finish(model::LangText(40056), true);
    else
        Finish(model::LangText(40057) + model::GetResultCodeText(*result), false);
}

bool CDevUpgradeRun::Close(const std::function<bool(const QString&)>& confirm) {
    if (m_hUpload != nullptr) {
        // Without a confirm function the upload is stopped unasked. Should it end while the
        // question is open, StopUpload finds a null handle and does nothing.
        if (confirm && !confirm(model::LangText(40049))) return false;
        StopUpload();
        m_bBrowseEnabled = true;
        m_nSendTextId = 40050;
        Changed();
    }
    return true;
}

void CDevUpgradeRun::Changed() {
    if (OnChanged) OnChanged();
}
