#pragma once

// The target rows of the text-to-speech and port-data window: one row per vehicle with the device the text
// goes to (item data = that device's id). Device choice 0: the vehicle's first device not of kind 6; 1: its
// first device of kind 6; 2: its main device. A device without feature bit 3 takes no text; a device already
// listed is not added again.

#include <QString>

#include <cstdint>
#include <unordered_set>
#include <vector>

class CCmdSendTargets {
public:
    struct Row {
        int32_t deviceId = 0;
        int32_t vehicleId = 0;
        QString name;
        int icon = 0;
    };

    // False when the vehicle or the chosen device is unknown, takes no text or is listed already.
    bool AddVehicle(int32_t vehicleId, int choice);
    // Kind 1 every vehicle, 2 a group's vehicles (each with choice 1 when it has a kind-6 device, else 2),
    // 3 one vehicle with the given choice. A fleet is added in one pass over the rows.
    void AddTargets(int kind, int32_t value, int choice);

    std::vector<Row>& Rows() { return m_rows; }
    const std::vector<Row>& Rows() const { return m_rows; }
    std::vector<int32_t> DeviceIds() const;
    void DeleteRows(std::vector<int> rows);
    void Clear() { m_rows.clear(); }

private:
    // Choice -1: 1 for a vehicle with a kind-6 device, else 2. listed holds the rows' device ids.
    bool Add(int32_t vehicleId, int choice, std::unordered_set<int32_t>& listed);

    std::vector<Row> m_rows;
};
