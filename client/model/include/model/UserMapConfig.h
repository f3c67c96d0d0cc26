#pragma once

// The user's map configuration as the server sends it after login (144 bytes); gives the map its centre.

#include <mutex>

#include <QString>

#include "foundation/StaticObject.h"
#include "model/ModelRecords.h"

namespace model {
struct UserMapConfigRecord : ByteRecord<kUserMapConfigSize> {
    static constexpr size_t kCenterLongitude = 4;
    static constexpr size_t kCenterLatitude = 8;
};
}  // namespace model

class CUserMapConfig : public CStaticObject<CUserMapConfig> {
public:
    // With a record, copies it in; in every case marks the configuration as received.
    void Set(bool hasRecord, const model::UserMapConfigRecord* record);
    bool IsValid() const;
    model::UserMapConfigRecord GetRecord() const;
    // "%f" of the centre in degrees, or empty when the centre longitude is 0.
    QString GetCenterLongitudeText() const;
    QString GetCenterLatitudeText() const;

private:
    mutable std::mutex m_mutex;  // guards the members below
    model::UserMapConfigRecord m_record;
    bool m_received = false;
};

extern CUserMapConfig g_UserMapConfig;
