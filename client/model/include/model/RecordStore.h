#pragma once

// Server records of 1196 bytes kept by name (the name converted from the ANSI code page); the first
// record of a name stays until it is removed by id.

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>

#include <QString>

#include "foundation/AutoLock.h"
#include "foundation/MutexLock.h"
#include "model/ModelRecords.h"

namespace model {
struct VariantRecord : ByteRecord<kVariantRecordSize> {
    static constexpr size_t kId = 0;
    static constexpr size_t kName = 4;
    static constexpr size_t kNameSize = kVariantRecordSize - kName;
    int32_t Id() const { return I32(kId); }
    std::string_view Name() const { return Text(kName, kNameSize); }
};
}  // namespace model

using VariantRecordPtr = std::shared_ptr<const model::VariantRecord>;
using VariantRecordMap = std::map<QString, VariantRecordPtr>;

class CRecordStore {
public:
    // Stores a copy under the record's name; false (nothing stored) when that name is already stored.
    bool Update(const model::VariantRecord& record);
    // Removes the first record (name order) with the id; false when none has it.
    bool Remove(int32_t id);
    VariantRecordPtr FindById(int32_t id) const;
    // Exact byte comparison of the 8-bit names.
    VariantRecordPtr FindByName(std::string_view name) const;
    VariantRecordPtr FindByKey(const QString& key) const;
    QString GetNameText(std::string_view name) const;
    // Every record whose name contains the text (case-sensitive).
    void Search(const QString& text, VariantRecordMap& out) const;
    VariantRecordMap CopyAll() const;

private:
    mutable CMutexLock m_lock;  // guards m_records
    VariantRecordMap m_records;
};

extern CRecordStore g_RecordStore;

namespace model {
QString RecordNameToText(const VariantRecord& record);
int32_t GetFirstMember(const VariantRecord& record);
}  // namespace model
