#pragma once

// The player that cycles through the online channels of a polling group: each is shown (sub stream) for the
// POLLING period, then the next, until polling stops. A worker thread of its own opens and closes the decoder
// and the subscription for every channel.
//
// Locks: the list lock guards the entries, the cursor and the changed flag; it is never held while a channel
// is opened or closed. Stopping never waits on anything that waits for the UI thread: the worker's texts for
// the cell are posted.

#include <QString>

#include <atomic>
#include <vector>

#include "foundation/MutexLock.h"
#include "foundation/ThreadBase.h"
#include "video/VideoServices.h"
#include "video/player/PVPlay.h"

class CPVPolling : public CPVPlay {
public:
    // Group names keep at most this many UTF-16 units.
    static constexpr int kMaxGroupChars = 31;
    // Pause between two entries, and the worker's wait step.
    static constexpr DWORD kSwitchPauseMs = 500;
    static constexpr DWORD kWaitStepMs = 200;

    CPVPolling() = default;
    // The cell stops polling first.
    ~CPVPolling() override;

    // ---- virtual operations
    int Stop() override;
    void BuildMenu(QMenu* pMenu, int* pPosition) override;
    int GetSource(int* pVehicleId, int* pChannel) override;
    int CaptureBMP(const QString& path) override;

    // The online members of the named group become the list, then polling starts. 1.
    int LoadGroup(const QString& groupName);
    // 1 when started; 0 when running already or without a group.
    int StartPolling();
    // 1 when it was running: stops the worker (waits for it), closes decoder and subscription, forgets the group.
    int StopPolling();
    void AddEntry(const PollingEntry& entry, const QString& groupName);
    // Removes the member from the list (members, not positions: the list holds only the online ones).
    void RemoveEntry(const PollingEntry& entry, const QString& groupName);
    // The list becomes the group's online members anew (after a reorder); the entry shown stays current.
    void ReloadEntries(const QString& groupName);
    QString GetGroupName() const;
    bool IsGroup(const QString& groupName) const;
    bool HasGroup() const;
    bool IsGroupEmpty() const;
    bool IsRunning() const { return m_nRunning.load() != 0; }
    void AddPollingItem(QMenu* pMenu, int* pPosition);

    // The polling period in milliseconds (POLLING, read anew for every entry).
    static DWORD PeriodMs();
    // For tests on a scaled tick source (platform::SetTickSource): how many ticks pass per real millisecond,
    // so the worker's waits on the stop event are scaled alike. 1 by default.
    static void SetTicksPerRealMs(DWORD nTicks);
    // For tests: the entries, cursor and changed flag as the list lock sees them.
    std::vector<PollingEntry> GetEntries() const;
    int GetCursor() const;
    PollingEntry GetCurrentEntry() const;

private:
    static DWORD ThreadProc(void* pUser);
    void Run();
    // Waits until the entry shown must change or polling stops.
    void WaitForNextEntry(DWORD nStartTick);
    // Waits until nTicks have passed since the start by the tick count; true when polling stops meanwhile.
    bool WaitTicks(DWORD nStartTick, DWORD nTicks);

    mutable CMutexLock m_listLock;  // guards the members up to m_nNoChannel
    std::vector<PollingEntry> m_entries;
    PollingEntry m_current;
    int m_nCursor = 0;
    int m_nChanged = 0;
    int m_nNoChannel = 0;
    QString m_groupName;

    CThreadBase m_thread;
    std::atomic<int> m_nRunning{0};
};
