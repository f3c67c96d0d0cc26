#include "model/ArmAction.h"

#include <vector>

#include <QFile>
#include <QSaveFile>

#include "model/MgrConfig.h"
#include "model/ModelRecords.h"

CArmAction g_ArmAction;

using namespace model;

namespace {

constexpr int32_t kLastSecondOfDay = 86399;
constexpr int32_t kBuiltInRepeats = 3;
constexpr uint16_t kBuiltInRecordSeconds = 30;
constexpr uint16_t kBuiltInCloseSeconds = 30;

void WriteU16(AlarmAction& record, size_t offset, uint16_t value) {
    record[offset] = static_cast<uint8_t>(value & 0xFF);
    record[offset + 1] = static_cast<uint8_t>(value >> 8);
}

bool WriteWhole(const QString& path, const uint8_t* data, size_t size) {
    if (path.isEmpty()) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace

int32_t model::AlarmActionVehicleId(const AlarmAction& record) {
    return ReadI32(record, arm::kVehicleId);
}

void CArmAction::Reset() {
    m_records.clear();
    m_actionPath.clear();
    m_defaultPath.clear();
    m_default.fill(0);
    m_bHasDefault = false;
}

void CArmAction::Load() {
    QString folder = g_MgrConfig.GetAlarmActionDir();
    m_actionPath = folder + QStringLiteral("action");
    m_defaultPath = folder + QStringLiteral("default");
    QFile actions(m_actionPath);
    if (actions.open(QIODevice::ReadOnly)) {
        for (;;) {
            AlarmAction record{};
            if (actions.read(reinterpret_cast<char*>(record.data()), kAlarmActionSize) !=
                static_cast<qint64>(kAlarmActionSize))
                break;                                                // a trailing piece is ignored
            m_records.emplace(AlarmActionVehicleId(record), record);  // a repeated id keeps the first
        }
    }
    QFile def(m_defaultPath);
    if (def.open(QIODevice::ReadOnly)) {
        AlarmAction record{};
        if (def.read(reinterpret_cast<char*>(record.data()), kAlarmActionSize) ==
            static_cast<qint64>(kAlarmActionSize)) {
            m_default = record;
            m_bHasDefault = true;
        }
    }
}

bool CArmAction::Save() {
    std::vector<uint8_t> bytes;
    bytes.reserve(m_records.size() * kAlarmActionSize);
    for (const auto& [id, record] : m_records) bytes.insert(bytes.end(), record.begin(), record.end());
    return WriteWhole(m_actionPath, bytes.data(), bytes.size());
}

void CArmAction::Get(int32_t nVehicleId, AlarmAction& out) const {
    auto it = m_records.find(nVehicleId);
    if (it != m_records.end())
        out = it->second;
    else
        GetDefault(out);
}

void CArmAction::SetMany(const int32_t* pIds, int nCount, AlarmAction& record) {
    for (int i = 0; pIds && i < nCount; ++i) {
        WriteI32(record, arm::kVehicleId, pIds[i]);
        m_records[pIds[i]] = record;
    }
    Save();
}

void CArmAction::GetDefault(AlarmAction& out) const {
    if (m_bHasDefault)
        out = m_default;
    else
        BuildBuiltInDefault(out);
}

bool CArmAction::SetDefault(const AlarmAction& record) {
    m_default = record;
    m_bHasDefault = true;
    return WriteWhole(m_defaultPath, m_default.data(), m_default.size());
}

void CArmAction::InitItem(AlarmAction& record, size_t itemOffset, bool /*bOn*/, int32_t nShowOnMap) {
    if (itemOffset + kAlarmActionItemSize > kAlarmActionSize) return;
    std::span<uint8_t> item(record.data() + itemOffset, kAlarmActionItemSize);
    WriteI32(item, 0, 0);
    WriteI32(item, arm::kOpenVideo, 0);
    WriteU32(item, arm::kChannelMask, 0);
    WriteI32(item, 12, 0);
    WriteI32(item, arm::kPlaySound, 0);
    item[arm::kSoundFile] = 0;
    WriteI32(item, arm::kSoundRepeats, kBuiltInRepeats);
    WriteI32(item, arm::kShowOnMap, nShowOnMap);
    WriteI32(item, arm::kRecord, 0);
    WriteU16(record, itemOffset + arm::kRecordSeconds, kBuiltInRecordSeconds);
    WriteI32(item, arm::kCloseVideo, 1);
    WriteU16(record, itemOffset + arm::kCloseSeconds, kBuiltInCloseSeconds);
}

void CArmAction::BuildBuiltInDefault(AlarmAction& out) {
    out.fill(0);
    WriteI32(out, arm::kVehicleId, 0);
    WriteI32(out, arm::kEnabled, 1);
    WriteI32(out, arm::kStartSecond, 0);
    WriteI32(out, arm::kEndSecond, kLastSecondOfDay);
    for (size_t k = 0; k < arm::kBuiltInItems; ++k) InitItem(out, AlarmActionItemOffset(k), true, 0);
}
