/*
 * Cycles a cell through the online channels of a group on a worker thread, while other calls edit
 * the list. LoadGroup fills the list and StartPolling launches Run, which in each round closes the
 * previous channel, takes the entry at the cursor, opens it and waits for the period or a change.
 * Entries, cursor, changed flag and group name are shared under m_listLock, and after a pick the
 * cursor stands one past the entry shown. StopPolling ends the worker before it touches the
 * decoder and forgets the group, so polling again needs LoadGroup.
 */
#include "video/player/PVPolling.h"

#include <QMenu>

#include <algorithm>

#include "foundation/AutoLock.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "foundation/TimeUtil.h"
#include "platform/Time.h"
#include "services/MenuManager.h"

namespace {
std::atomic<DWORD> g_nTicksPerRealMs{1};
}  // namespace

void CPVPolling::SetTicksPerRealMs(DWORD nTicks) {
    // At least 1, because WaitTicks divides by this value.
    g_nTicksPerRealMs = std::max<DWORD>(nTicks, 1);
}

CPVPolling::~CPVPolling() {
    // The cell stops polling before it destroys the player; a worker still held is stopped here all the same.
    StopPolling();
}

DWORD CPVPolling::PeriodMs() {
    int seconds = g_ConfigLumivoINI.GetPolling();
    // A value outside 20 to 300 seconds is replaced by 30, not clamped: 10 and 301 both give 30000
    // ms, while 300 gives 300000.
    if (seconds < 20 || seconds > 300) seconds = 30;
    return static_cast<DWORD>(seconds) * 1000;
}

// ---------------------------------------------------------------------------------------------------------------
// Group and list (UI thread)

int CPVPolling::LoadGroup(const QString& groupName) {
    const VideoServices& s = GetVideoServices();
    // Collected before the lock is taken, so the worker is not held up while the callback runs;
    // without a callback the list is empty.
    std::vector<PollingEntry> members =
        s.collectOnlineMembers ? s.collectOnlineMembers(groupName) : std::vector<PollingEntry>{};
    {
        CAutoLock lock(&m_listLock);
        m_entries = std::move(members);
        m_groupName = groupName.left(kMaxGroupChars);
    }
    // While a worker already runs this does nothing, and that worker goes on in the new list from
    // its present cursor.
    StartPolling();
    return 1;
}

int CPVPolling::StartPolling() {
    if (IsRunning()) return 0;
    {
        CAutoLock lock(&m_listLock);
        if (m_groupName.isEmpty()) return 0;
        // Reset before the thread starts, so the worker's first round takes entry 0.
        m_nCursor = 0;
        m_nChanged = 0;
    }
    if (m_thread.Start(&CPVPolling::ThreadProc, this) == 0) return 0;
    m_nRunning = 1;
    return 1;
}

int CPVPolling::StopPolling() {
    if (!IsRunning()) return 0;
    // The worker never waits for the UI thread (its texts are posted), so this wait ends within one wait step,
    // one pause and one close.
    m_thread.Stop(INFINITE);
    // Only after the worker has ended, which could otherwise open another channel behind this
    // close.
    CloseDecoder();
    m_nRunning = 0;
    CAutoLock lock(&m_listLock);
    m_groupName.clear();
    return 1;
}

int CPVPolling::Stop() {
    StopPolling();
    return 1;
}

void CPVPolling::AddEntry(const PollingEntry& entry, const QString& groupName) {
    CAutoLock lock(&m_listLock);
    if (groupName.left(kMaxGroupChars) != m_groupName) return;
    m_entries.push_back(entry);
}

void CPVPolling::RemoveEntry(const PollingEntry& entry, const QString& groupName) {
    CAutoLock lock(&m_listLock);
    if (groupName.left(kMaxGroupChars) != m_groupName) return;
    const auto found = std::find(m_entries.begin(), m_entries.end(), entry);
    if (found == m_entries.end()) return;
    const int nIndex = static_cast<int>(found - m_entries.begin());
    m_entries.erase(m_entries.begin() + nIndex);
    // The entry shown is at cursor - 1.
    if (nIndex < m_nCursor - 1) {
        // Keeps the cursor one past the entry shown: with cursor 3 (index 2 shown), removing index
        // 0 moves the shown entry to index 1 and the cursor to 2. Removing an index behind the
        // shown one needs no change.
        --m_nCursor;
    } else if (nIndex == m_nCursor - 1) {
        // The entry shown is gone: move on at once to the one that took its place.
        --m_nCursor;
        // With cursor 3 and index 2 removed, the cursor becomes 2, where the follower now stands;
        // the flag makes WaitForNextEntry return before the period is over.
        m_nChanged = 1;
    }
}

void CPVPolling::ReloadEntries(const QString& groupName) {
    if (!IsGroup(groupName)) return;
    const VideoServices& s = GetVideoServices();
    std::vector<PollingEntry> members =
        s.collectOnlineMembers ? s.collectOnlineMembers(groupName) : std::vector<PollingEntry>{};
    CAutoLock lock(&m_listLock);
    // Tested again because the lock was free while the members were collected.
    if (groupName.left(kMaxGroupChars) != m_groupName) return;
    m_entries = std::move(members);
    // The entry shown is at cursor - 1: the next one follows it in the new order.
    const auto shown = std::find(m_entries.begin(), m_entries.end(), m_current);
    // If the shown entry is now at index 4, the cursor becomes 5; if it is gone, the next round
    // starts at 0. The changed flag is left alone, so this does not cut short the channel on
    // screen.
    m_nCursor = shown != m_entries.end() ? static_cast<int>(shown - m_entries.begin()) + 1 : 0;
}

QString CPVPolling::GetGroupName() const {
    CAutoLock lock(&m_listLock);
    return m_groupName;
}

bool CPVPolling::IsGroup(const QString& groupName) const {
    CAutoLock lock(&m_listLock);
    return !m_groupName.isEmpty() && groupName.left(kMaxGroupChars) == m_groupName;
}

bool CPVPolling::HasGroup() const {
    CAutoLock lock(&m_listLock);
    return !m_groupName.isEmpty();
}

bool CPVPolling::IsGroupEmpty() const {
    CAutoLock lock(&m_listLock);
    return m_entries.empty();
}

std::vector<PollingEntry> CPVPolling::GetEntries() const {
    CAutoLock lock(&m_listLock);
    return m_entries;
}

int CPVPolling::GetCursor() const {
    CAutoLock lock(&m_listLock);
    return m_nCursor;
}

PollingEntry CPVPolling::GetCurrentEntry() const {
    CAutoLock lock(&m_listLock);
    return m_current;
}

// ---------------------------------------------------------------------------------------------------------------
// The worker

DWORD CPVPolling::ThreadProc(void* pUser) {
    static_cast<CPVPolling*>(pUser)->Run();
    return 0;
}

bool CPVPolling::WaitTicks(DWORD nStartTick, DWORD nTicks) {
    const DWORD scale = g_nTicksPerRealMs.load();
    while (!HasTickElapsed(&nStartTick, nTicks)) {
        const DWORD passed = GetTickCount() - nStartTick;
        // The unsigned subtraction stays right when the tick count wraps. With 200 ticks to wait,
        // 50 passed and a scale of 10, the stop event is waited on for 15 ms; the minimum of 1 ms
        // keeps the loop from spinning.
        const DWORD remaining = nTicks > passed ? nTicks - passed : 0;
        if (m_thread.WaitStop(std::max<DWORD>(remaining / scale, 1))) return true;
    }
    return m_thread.IsStopSignalled();
}

void CPVPolling::Run() {
    while (!m_thread.IsStopSignalled()) {
        CloseDecoder();
        SetSource(0, 0);
        PollingEntry entry;
        QString groupName;
        bool bNoEntry = false;
        {
            CAutoLock lock(&m_listLock);
            bNoEntry = m_entries.empty();
            if (bNoEntry) {
                // The flag limits the title to the first empty round; it is cleared once an entry
                // has been opened.
                if (m_nNoChannel == 0) {
                    SetTitleText(m_groupName);
                    m_nNoChannel = 1;
                }
            } else {
                // Wraps the cycle: with 3 entries a cursor of 3 becomes 0. This also covers a list
                // that shrank since the last round.
                if (m_nCursor < 0 || m_nCursor >= static_cast<int>(m_entries.size())) m_nCursor = 0;
                entry = m_entries[static_cast<size_t>(m_nCursor)];
                m_nChanged = 0;
                ++m_nCursor;
                m_current = entry;
                groupName = m_groupName;
            }
        }
        // Waits without the list: the cell's calls from the UI thread never wait out a step of an empty group.
        if (bNoEntry) {
            // The result can be ignored, since the loop condition tests the stop signal again.
            WaitTicks(GetTickCount(), kWaitStepMs);
            continue;
        }
        SetSource(entry.nVehicleId, entry.nChannel);
        Open(entry.nVehicleId, entry.nChannel, 1);
        SetSourceTitle(entry.nVehicleId, entry.nChannel, &groupName);
        {
            CAutoLock lock(&m_listLock);
            m_nNoChannel = 0;
        }
        WaitForNextEntry(GetTickCount());
        if (WaitTicks(GetTickCount(), kSwitchPauseMs)) break;
    }
}

void CPVPolling::WaitForNextEntry(DWORD nStartTick) {
    // Read once per entry, so a changed setting counts from the next channel on.
    const DWORD period = PeriodMs();
    for (;;) {
        {
            CAutoLock lock(&m_listLock);
            if (m_nChanged != 0) return;
            // With one entry the period never ends the wait: its channel stays open.
            if (m_entries.size() > 1 && HasTickElapsed(&nStartTick, period)) return;
        }
        // Short steps let a removal, or a list that grew from one entry to two, be noticed after
        // about 200 ticks instead of a whole period.
        if (WaitTicks(GetTickCount(), kWaitStepMs)) return;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Source, snapshots, menu

int CPVPolling::GetSource(int* pVehicleId, int* pChannel) {
    // The worker sets m_current when it takes an entry and nothing resets it, so during the pause
    // between two channels the last one is still reported.
    const PollingEntry current = GetCurrentEntry();
    if (pVehicleId != nullptr) *pVehicleId = current.nVehicleId;
    if (pChannel != nullptr) *pChannel = current.nChannel;
    return 1;
}

int CPVPolling::CaptureBMP(const QString& path) {
    return Capture(path, false);
}

void CPVPolling::AddPollingItem(QMenu* pMenu, int* pPosition) {
    if (pMenu == nullptr || pPosition == nullptr) return;
    if (IsRunning()) {
        // Both states use the same command id; only the caption tells them apart.
        CMenuManager::InsertItem(pMenu, *pPosition, 32823, CLanguage::Text(16010));
    } else if (HasGroup()) {
        CMenuManager::InsertItem(pMenu, *pPosition, 32823, CLanguage::Text(16009));
    }
}

void CPVPolling::BuildMenu(QMenu* pMenu, int* pPosition) {
    if (pMenu == nullptr || pPosition == nullptr) return;
    if (IsRunning()) {
        CMenuManager::InsertItem(pMenu, *pPosition, 32823, CLanguage::Text(16010));
        AddSoundItem(pMenu, pPosition);
        CMenuManager::InsertSeparatorAlways(pMenu, *pPosition);
        CMenuManager::InsertItem(pMenu, *pPosition, 32820, CLanguage::Text(16013));
        CMenuManager::InsertSeparatorAlways(pMenu, *pPosition);
    } else if (HasGroup()) {
        CMenuManager::InsertItem(pMenu, *pPosition, 32823, CLanguage::Text(16009));
    }
}
