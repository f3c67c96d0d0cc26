/*
 * Sends one dispatch record per checked vehicle and leads each asynchronous result back to its
 * row. Dispatch registers a receiver and a context under a new sequence number, then calls the
 * library with that number as the user word. ResultCallback uses only the locked receiver table to
 * post the message to the window, whose handler is expected to pass it to OnResult. OnResult sets
 * the status and frees the context. The rows and contexts have no lock, so they belong to the
 * thread that calls Dispatch and OnResult.
 */
#include "command/messaging/DispatchRun.h"

#include <mutex>
#include <unordered_set>

#include "command/messaging/DispatchCmdRecord.h"
#include "command/messaging/EraseRows.h"
#include "command/messaging/MessagingCalls.h"
#include "command/messaging/TargetVehicles.h"
#include "foundation/Language.h"
#include "foundation/StringUtil.h"
#include "model/DevBase.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/WindowHooks.h"

namespace {

// Where each outstanding command's result goes: sequence -> (window, message). The library thread reads it.
struct Receiver {
    HWND window;
    UINT message;
};
// Guards both the receiver table and the sequence counter, which all runs share.
std::mutex g_receiversLock;
std::map<uintptr_t, Receiver> g_receivers;
// Incremented before use, so the first sequence is 1; numbers are shared by all runs and therefore
// do not collide between windows.
uintptr_t g_nextSequence = 0;

}  // namespace

// ReleaseContext erases the entry it is given, which is what ends this loop. Results arriving
// afterwards find no receiver and are released in ResultCallback.
CDispatchRun::~CDispatchRun() {
    while (!m_contexts.empty()) ReleaseContext(m_contexts.begin()->first);
}

void CDispatchRun::SetNotify(HWND window, UINT message) {
    m_hWnd = window;
    m_nMessage = message;
}

void CDispatchRun::SetPosition(int32_t longitude, int32_t latitude) {
    m_nLongitude = longitude;
    m_nLatitude = latitude;
}

void CDispatchRun::SetCommandId(const std::string& id) {
    // One byte of the id field stays free for the terminating zero, hence 40 - 1 = 39.
    m_strGivenId = id.substr(0, DispatchCmdRecord::kIdSize - 1);
}

void CDispatchRun::SetTargets(const std::vector<Target>& targets) {
    m_rows.clear();
    std::unordered_set<int32_t> seen;
    m_bRowsUnique = true;
    for (const Target& target : targets) {
        // Once false, the flag stays false for this list: vehicle ids 5, 5, 7 give true, false,
        // false.
        m_bRowsUnique = seen.insert(target.vehicleId).second && m_bRowsUnique;
        m_rows.push_back({target.vehicleId, target.name, true, {}});
    }
}

void CDispatchRun::AddVehicle(int32_t vehicleId) {
    auto listed = targetvehicles::Listed(m_rows, 1, [](const Row& row) { return row.vehicleId; });
    Add(vehicleId, listed);
}

void CDispatchRun::Add(int32_t vehicleId, std::unordered_set<int32_t>& listed) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(vehicleId);
    if (!vehicle || listed.count(vehicleId) != 0) return;
    bool takesText = false;
    // One device with feature bit 3 is enough, whichever of the vehicle's devices it is.
    for (const auto& device : vehicle->CopyDevices()) takesText = takesText || device->HasFeatureBit3();
    if (!takesText) return;
    listed.insert(vehicleId);
    m_rows.push_back({vehicleId, vehicle->GetDisplayName(), false, {}});
}

void CDispatchRun::AddTargets(int kind, int32_t value) {
    const std::vector<int32_t> ids = targetvehicles::Collect(kind, value);
    auto listed = targetvehicles::Listed(m_rows, ids.size(), [](const Row& row) { return row.vehicleId; });
    for (const int32_t id : ids) Add(id, listed);
}

void CDispatchRun::DeleteRows(std::vector<int> rows) {
    EraseRows(m_rows, rows);
}

// Returns the first problem found, so an empty text is reported before an empty list. Dispatch
// does not repeat these checks; the caller has to run them first.
int CDispatchRun::CheckSend(const QString& text) const {
    if (text.isEmpty()) return 39714;
    if (text.size() > kMaxChars) return 39716;
    if (m_rows.empty()) return 39715;
    return 0;
}

int CDispatchRun::Dispatch(const QString& text) {
    DispatchCmdRecord record;
    record.longitude = m_nLongitude;
    record.latitude = m_nLatitude;
    record.text = QStringToAnsi(text);
    int queued = 0;
    for (size_t index = 0; index < m_rows.size(); ++index) {
        Row& row = m_rows[index];
        // Cleared for unchecked rows too, so no status from an earlier dispatch remains beside the
        // new ones.
        row.status.clear();
        if (!row.checked) continue;
        const auto vehicle = g_VehicleBaseMgr.FindVehicleById(row.vehicleId);
        if (!vehicle) continue;
        // Without a given id each vehicle gets a fresh GUID; with one, all the records carry the
        // same id and only the sequence tells their results apart.
        record.commandId = m_bUseGivenId ? m_strGivenId : QStringToAnsi(MakeGuidString());
        const auto bytes = record.Serialize();
        uintptr_t sequence;
        {
            std::lock_guard<std::mutex> lock(g_receiversLock);
            sequence = ++g_nextSequence;
            // Registered before the library call, because the result may arrive on another thread
            // before that call returns. The window and message are copied, so a later SetNotify
            // affects only later commands.
            g_receivers[sequence] = {m_hWnd, m_nMessage};
        }
        // References into a std::map stay valid when other entries are added, so the library can
        // write the handle straight into the entry.
        Context& context = m_contexts[sequence];
        context.vehicleId = row.vehicleId;
        context.row = index;
        const int result =
            GetMessagingCalls().sendDispatch(vehicle->GetMainDevIdno().c_str(), bytes.data(),
                                             reinterpret_cast<void*>(sequence), &ResultCallback, &context.handle);
        if (result != 0) {
            // Refused (not logged in): no result will come, so the row says so now.
            ReleaseContext(sequence);
            row.status = CLanguage::Text(kTextFailed);
            continue;
        }
        row.status = CLanguage::Text(kTextQueued);
        ++queued;
    }
    return queued;
}

// Takes over the message: a successful post passes it on to the window, otherwise it is released
// here. The user word is a number rather than an object pointer, so a run that has been destroyed
// is never dereferenced.
void CDispatchRun::ResultCallback(CmdResultMsg* msg, void* user) {
    if (msg == nullptr) return;
    const auto sequence = reinterpret_cast<uintptr_t>(user);
    Receiver receiver{nullptr, 0};
    {
        std::lock_guard<std::mutex> lock(g_receiversLock);
        const auto it = g_receivers.find(sequence);
        // Copied out so that the post happens without holding the lock.
        if (it != g_receivers.end()) receiver = it->second;
    }
    if (receiver.window == nullptr ||
        !PostMessage(receiver.window, receiver.message, reinterpret_cast<WPARAM>(msg), static_cast<LPARAM>(sequence)))
        GetMessagingCalls().releaseMsg(msg);
}

// The message is released even when its context is already gone; an unknown sequence changes no
// row.
void CDispatchRun::OnResult(CmdResultMsg* msg, uintptr_t sequence) {
    if (msg == nullptr) return;
    const auto it = m_contexts.find(sequence);
    if (it != m_contexts.end()) {
        SetVehicleStatus(it->second, CLanguage::Text(msg->nResult != 0 ? kTextFailed : kTextSucceeded));
        ReleaseContext(sequence);
    }
    GetMessagingCalls().releaseMsg(msg);
}

void CDispatchRun::SetVehicleStatus(const Context& context, const QString& status) {
    // The row the command went out from, while the list is as it was then and lists the vehicle once; after
    // the rows changed, every row of the vehicle.
    if (context.row < m_rows.size() && m_rows[context.row].vehicleId == context.vehicleId && m_bRowsUnique) {
        m_rows[context.row].status = status;
        return;
    }
    // Also the path for lists set with duplicate vehicles, where a single result marks all the
    // rows of that vehicle.
    for (Row& row : m_rows)
        if (row.vehicleId == context.vehicleId) row.status = status;
}

void CDispatchRun::ReleaseContext(uintptr_t sequence) {
    const auto it = m_contexts.find(sequence);
    if (it == m_contexts.end()) return;
    {
        std::lock_guard<std::mutex> lock(g_receiversLock);
        // The receiver goes before the handle, so a callback that looks it up from now on posts
        // nothing. One that has already copied it may still post, which OnResult tolerates.
        g_receivers.erase(sequence);
    }
    if (it->second.handle != nullptr) GetMessagingCalls().releaseHandle(it->second.handle);
    m_contexts.erase(it);
}
