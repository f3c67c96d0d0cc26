/*
 * Reads a device's names, texts and counts from fixed offsets of its record body and builds an
 * address text for it. A name that comes out empty, or whose index is out of range, is replaced by
 * a numbered label. The fixed position has its own mutex, shared by its setter, its flag query and
 * the address text.
 */
#include "model/DevDvs.h"

#include "model/ModelEnv.h"
#include "model/ModelText.h"

using namespace model;

QString CDevDvs::GetSensorName(int index) const {
    QString name;
    const int count = BodyByte(dev::kDvsSensorCount);
    // The table size bounds the index as well, so a larger count in the record can't lead the read
    // past the last slot.
    if (index >= 0 && index < count && index < static_cast<int>(veh::kSensorNameCount))
        name = BodyText(dev::kDvsSensorNames + veh::kNameTextSize * index, veh::kNameTextSize);
    // Labels count from 1: index 0 ends in 1.
    if (name.isEmpty()) name = LangText(kTextSensor) + QString::number(index + 1);
    return name;
}

QString CDevDvs::GetOwnIoName(int index) const {
    QString name;
    if (index >= 0 && index < static_cast<int>(veh::kDvsIoNameCount))
        name = BodyText(dev::kDvsIoNames + veh::kNameTextSize * index, veh::kNameTextSize);
    if (name.isEmpty()) name = QStringLiteral("IO_ %1").arg(index + 1);
    return name;
}

int CDevDvs::GetOwnIoCount() const {
    return BodyByte(dev::kDvsIoCount);
}

QString CDevDvs::GetDvsTextA() const {
    return BodyText(dev::kDvsTextA, veh::kNameTextSize);
}

QString CDevDvs::GetDvsTextB() const {
    return BodyText(dev::kDvsTextB, veh::kNameTextSize);
}

QString CDevDvs::GetAddress() const {
    QString address = CachedAddress();
    if (!address.isEmpty()) return address;
    std::lock_guard lock(m_positionMutex);
    if (!m_hasPosition) return {};
    const QString lon = CoordinateText(m_longitude);
    const QString lat = CoordinateText(m_latitude);
    // One missing coordinate text drops the other too.
    if (lon.isEmpty() || lat.isEmpty()) return {};
    return lon + QStringLiteral(", ") + lat;
}

void CDevDvs::SetFixedPosition(int32_t longitude, int32_t latitude, int32_t value) {
    std::lock_guard lock(m_positionMutex);
    m_longitude = longitude;
    m_latitude = latitude;
    m_positionValue = value;
    m_hasPosition = true;
}

bool CDevDvs::HasFixedPosition() const {
    std::lock_guard lock(m_positionMutex);
    return m_hasPosition;
}
