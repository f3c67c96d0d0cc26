#pragma once

// The dispatch command of the dispatch window, without widgets: the target rows (vehicle id, name, check,
// status), the 308-byte record for each checked, known vehicle's main device, and the results.
//
// Each command gets a context of its own (vehicle id and library handle), keyed by a sequence number that
// travels as the command's user word: a result is matched to its context, changes the rows of that vehicle,
// and releases both the message and the handle. Vehicles sent the same given id therefore each get their own
// result. Contexts still open when the run goes release their handles (no result reaches a gone window).

#include <QString>

#include <cstdint>
#include <map>
#include <unordered_set>
#include <vector>

#include "linkara/linkara.h"
#include "platform/WinTypes.h"

class CDispatchRun {
public:
    static constexpr int kMaxChars = 255;
    // Status texts.
    static constexpr int kTextQueued = 69513;
    static constexpr int kTextSucceeded = 69514;
    static constexpr int kTextFailed = 69515;

    struct Row {
        int32_t vehicleId = 0;
        QString name;
        bool checked = false;
        QString status;
    };
    struct Target {
        int32_t vehicleId = 0;
        QString name;
    };

    CDispatchRun() = default;
    ~CDispatchRun();
    CDispatchRun(const CDispatchRun&) = delete;
    CDispatchRun& operator=(const CDispatchRun&) = delete;

    // Results are posted to this window as `message` (wParam the CmdResultMsg*, lParam the sequence).
    void SetNotify(HWND window, UINT message);

    void SetPosition(int32_t longitude, int32_t latitude);
    // At most 39 bytes of the id are kept.
    void SetCommandId(const std::string& id);
    void SetUseGivenId(bool use) { m_bUseGivenId = use; }
    int32_t Longitude() const { return m_nLongitude; }
    int32_t Latitude() const { return m_nLatitude; }
    const std::string& GivenId() const { return m_strGivenId; }
    bool UsesGivenId() const { return m_bUseGivenId; }
    // Replaces the rows with these vehicles, all checked.
    void SetTargets(const std::vector<Target>& targets);
    // A known vehicle with a device of feature bit 3 that is not yet listed becomes an unchecked row.
    void AddVehicle(int32_t vehicleId);
    void AddTargets(int kind, int32_t value);

    std::vector<Row>& Rows() { return m_rows; }
    const std::vector<Row>& Rows() const { return m_rows; }
    void DeleteRows(std::vector<int> rows);

    // The tip for a text that cannot be sent (39714 empty, 39716 too long, 39715 no rows), else 0.
    int CheckSend(const QString& text) const;
    // Sends the text to every checked, known vehicle; returns how many commands were queued.
    int Dispatch(const QString& text);
    // A posted result: updates the rows of its command's vehicle and releases message and handle.
    void OnResult(CmdResultMsg* msg, uintptr_t sequence);
    // Commands sent whose result has not arrived.
    size_t PendingCount() const { return m_contexts.size(); }

    static void ResultCallback(CmdResultMsg* msg, void* user);

private:
    struct Context {
        int32_t vehicleId = 0;
        size_t row = 0;  // its row when it was sent
        void* handle = nullptr;
    };
    // listed: the rows' vehicle ids.
    void Add(int32_t vehicleId, std::unordered_set<int32_t>& listed);
    void SetVehicleStatus(const Context& context, const QString& status);
    void ReleaseContext(uintptr_t sequence);

    HWND m_hWnd = nullptr;
    UINT m_nMessage = 0;
    int32_t m_nLongitude = 0;
    int32_t m_nLatitude = 0;
    std::string m_strGivenId;
    bool m_bUseGivenId = false;
    std::vector<Row> m_rows;
    bool m_bRowsUnique = true;  // no vehicle has two rows (only given targets may)
    std::map<uintptr_t, Context> m_contexts;
};
