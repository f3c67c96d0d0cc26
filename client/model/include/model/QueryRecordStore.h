#pragma once

// The 1080-byte task records downloaded after login (loader step 15), kept for the whole run. Records are
// never changed or removed, so pointers handed out stay valid until the store is destroyed.

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string_view>
#include <vector>

#include "foundation/MutexLock.h"
#include "model/VMgrDevice.h"

namespace model {

constexpr size_t kQueryRecordSize = 1080;
namespace query {
constexpr size_t kId = 0;
constexpr size_t kName = 4;
constexpr size_t kFirstIdno = 44;
constexpr size_t kSecondIdno = 84;
constexpr size_t kTextSize = 40;
constexpr size_t kState = 820;
constexpr size_t kFlag = 824;
}  // namespace query
static_assert(query::kFlag + 4 <= kQueryRecordSize);

using QueryRecord = std::array<uint8_t, kQueryRecordSize>;

}  // namespace model

class CQueryRecordStore {
public:
    // Appends the records.
    void Fill(const std::vector<model::QueryRecord>& records);
    void Add(const model::QueryRecord& record);
    // Drops every record (pointers handed out become invalid).
    void Clear();
    const model::QueryRecord* FindById(int32_t nId) const;
    // The first record whose name equals the text byte for byte and whose flag is 0.
    const model::QueryRecord* FindByName(std::string_view name) const;
    // Appends every record whose state is 0, in list order.
    void CollectActive(std::vector<const model::QueryRecord*>& out) const;
    // Inserts the registered devices that the records name (first, then second IDNO) under their device id,
    // keeping entries already present; the number of entries afterwards.
    size_t CollectDevices(DeviceIdMap& out) const;
    size_t Count() const;

private:
    mutable CMutexLock m_lock;  // guards m_records
    std::list<std::unique_ptr<model::QueryRecord>> m_records;
};

void CopyQueryRecord(const model::QueryRecord& record, uint8_t* pBuffer);

extern CQueryRecordStore g_QueryRecordStore;
