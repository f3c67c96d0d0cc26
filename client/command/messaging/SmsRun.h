#pragma once

// The text message (SMS) window without widgets: one row per vehicle (its id), sent to the SIM number of the
// vehicle's main device under that device's IDNO. A row whose vehicle or main device is gone or has no SIM
// number gets no request and no status; otherwise the status says whether the platform queued the message.

#include <QString>

#include <cstdint>
#include <unordered_set>
#include <vector>

class CSmsRun {
public:
    static constexpr int kTextQueued = 69514;
    static constexpr int kTextRefused = 69515;
    // The plain request's buffer, its terminating zero included.
    static constexpr size_t kPlainRoom = 1024;

    struct Row {
        int32_t vehicleId = 0;
        QString name;
        QString sim;
        QString status;
    };

    // Kind 1 every vehicle, 2 a group's vehicles, 3 one vehicle; each known vehicle once, a fleet in one pass.
    void AddTargets(int kind, int32_t value);
    // Appends a known vehicle not yet listed; false otherwise.
    bool AddTarget(int32_t vehicleId);
    bool HasVehicle(int32_t vehicleId) const;

    std::vector<Row>& Rows() { return m_rows; }
    const std::vector<Row>& Rows() const { return m_rows; }
    void DeleteRows(std::vector<int> rows);

    // Sends the text to every row; false (nothing done) for an empty text or an empty list.
    bool Send(const QString& text);

private:
    // listed: the rows' vehicle ids.
    bool Add(int32_t vehicleId, std::unordered_set<int32_t>& listed);

    std::vector<Row> m_rows;
};
