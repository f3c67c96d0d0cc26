#pragma once

// A DVS (device type 3): the DVS body and a fixed position used for its address text.

#include <cstdint>

#include "model/DevBase.h"

class CDevDvs : public CDevBase {
public:
    QString GetSensorName(int index) const override;
    QString GetOwnIoName(int index) const override;
    int GetOwnIoCount() const override;
    QString GetDvsTextA() const;
    QString GetDvsTextB() const;
    // The cached address; when empty and a fixed position is set, its coordinates joined by ", ".
    QString GetAddress() const override;
    void SetFixedPosition(int32_t longitude, int32_t latitude, int32_t value);
    bool HasFixedPosition() const;

private:
    mutable std::mutex m_positionMutex;  // guards the members below
    int32_t m_longitude = 0;
    int32_t m_latitude = 0;
    int32_t m_positionValue = 0;
    bool m_hasPosition = false;
};
