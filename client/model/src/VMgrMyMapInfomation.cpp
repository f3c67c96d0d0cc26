/*
 * Stores the user's map objects as raw byte records in three lists: shapes, type-one objects and
 * lines. The id, name and remark are read out of the bytes whenever they are needed. Each list has
 * its own lock, and no method holds two of them at once, so a query over all three is not a single
 * snapshot. Results are handed out as copies, which callers can use without a lock.
 */
#include "model/VMgrMyMapInfomation.h"

#include <algorithm>

#include "foundation/AutoLock.h"
#include "model/DevBase.h"
#include "model/ModelRecords.h"
#include "model/ModelText.h"
#include "model/VMgrDevice.h"

CVMgrMyMapInfomation g_VMgrMyMapInfomation;

using namespace model;

namespace {

int32_t IdOf(std::span<const uint8_t> record) {
    return ReadI32(record, mapobj::kId);
}

// Keeps ids unique in a list. A record with a known id is dropped and the new one goes to the end,
// so the order is that of the last put. The caller holds the list's lock.
template <class Record>
void Replace(std::list<Record>& list, Record record) {
    int32_t id = IdOf(record);
    auto it = std::find_if(list.begin(), list.end(), [id](const Record& r) { return IdOf(r) == id; });
    if (it != list.end()) list.erase(it);
    list.push_back(std::move(record));
}

template <class Record>
int Remove(std::list<Record>& list, int32_t id) {
    const auto removed = list.remove_if([id](const Record& r) { return IdOf(r) == id; });
    return removed != 0 ? 1 : 0;
}

template <class Record>
int Find(const std::list<Record>& list, int32_t id, Record& out) {
    for (const Record& r : list)
        if (IdOf(r) == id) {
            out = r;
            return 1;
        }
    return 0;
}

// Copies a fixed number of bytes without looking at the span's size, so callers must reject
// shorter records first.
UserMapObject ObjectCopy(std::span<const uint8_t> record) {
    UserMapObject copy{};
    std::copy_n(record.begin(), kUserMapObjectSize, copy.begin());
    return copy;
}

QString NameOf(std::span<const uint8_t> record) {
    return AnsiText(ReadText(record, mapobj::kName, mapobj::kNameSize));
}

// Runs with the list's lock held by the caller, and IsDeviceListed looks the device up anew for
// each record.
template <class Record>
void AddListed(const std::list<Record>& list, std::string_view idno, std::vector<std::pair<QString, int32_t>>& out) {
    for (const Record& r : list)
        if (CVMgrMyMapInfomation::IsDeviceListed(ReadText(r, mapobj::kRemark, mapobj::kRemarkSize), idno))
            out.emplace_back(NameOf(r), IdOf(r));
}

}  // namespace

// The return value is fixed per list, 0 here and for lines, 1 for type-one objects, whether the
// record was stored or was too short. It does not report success.
int CVMgrMyMapInfomation::PutShapeObject(std::span<const uint8_t> record) {
    if (record.size() < kUserMapObjectSize) return 0;
    CAutoLock guard(&m_shapeLock);
    Replace(m_shapes, ObjectCopy(record));
    return 0;
}

int CVMgrMyMapInfomation::PutTypeOneObject(std::span<const uint8_t> record) {
    if (record.size() < kUserMapObjectSize) return 1;
    CAutoLock guard(&m_typeOneLock);
    Replace(m_typeOne, ObjectCopy(record));
    return 1;
}

int CVMgrMyMapInfomation::PutLine(std::span<const uint8_t> record) {
    if (record.size() < kUserMapLineSize) return 0;
    // Copied before the lock is taken, which keeps the locked part short; bytes beyond the line
    // size are dropped.
    UserMapLine copy(record.begin(), record.begin() + kUserMapLineSize);
    CAutoLock guard(&m_lineLock);
    Replace(m_lines, std::move(copy));
    return 0;
}

int CVMgrMyMapInfomation::RemoveShapeObject(int32_t nId) {
    CAutoLock guard(&m_shapeLock);
    return Remove(m_shapes, nId);
}

int CVMgrMyMapInfomation::RemoveTypeOneObject(int32_t nId) {
    CAutoLock guard(&m_typeOneLock);
    return Remove(m_typeOne, nId);
}

int CVMgrMyMapInfomation::RemoveLine(int32_t nId) {
    CAutoLock guard(&m_lineLock);
    return Remove(m_lines, nId);
}

void CVMgrMyMapInfomation::GetShapeObjects(std::vector<UserMapObject>& out) const {
    CAutoLock guard(&m_shapeLock);
    out.assign(m_shapes.begin(), m_shapes.end());
}

void CVMgrMyMapInfomation::GetTypeOneObjects(std::vector<UserMapObject>& out) const {
    CAutoLock guard(&m_typeOneLock);
    out.assign(m_typeOne.begin(), m_typeOne.end());
}

void CVMgrMyMapInfomation::GetLines(std::vector<UserMapLine>& out) const {
    CAutoLock guard(&m_lineLock);
    out.assign(m_lines.begin(), m_lines.end());
}

int CVMgrMyMapInfomation::FindShapeObject(int32_t nId, UserMapObject& out) const {
    CAutoLock guard(&m_shapeLock);
    return Find(m_shapes, nId, out);
}

int CVMgrMyMapInfomation::FindTypeOneObject(int32_t nId, UserMapObject& out) const {
    CAutoLock guard(&m_typeOneLock);
    return Find(m_typeOne, nId, out);
}

int CVMgrMyMapInfomation::FindLine(int32_t nId, UserMapLine& out) const {
    CAutoLock guard(&m_lineLock);
    return Find(m_lines, nId, out);
}

// Searches shapes, then type-one objects, then lines; the first record with the id decides, even
// if its name is empty. Lines are read in place, which spares copying a whole line record for its
// name.
QString CVMgrMyMapInfomation::GetObjectName(int32_t nId) const {
    UserMapObject object{};
    if (FindShapeObject(nId, object) || FindTypeOneObject(nId, object)) return NameOf(object);
    CAutoLock guard(&m_lineLock);
    for (const UserMapLine& line : m_lines)
        if (IdOf(line) == nId) return NameOf(line);
    return {};
}

// Lists type-one objects first, then shapes, then lines. The inner blocks release each lock before
// the next is taken.
std::vector<std::pair<QString, int32_t>> CVMgrMyMapInfomation::GetDeviceObjects(std::string_view devIdno) const {
    std::vector<std::pair<QString, int32_t>> out;
    {
        CAutoLock guard(&m_typeOneLock);
        AddListed(m_typeOne, devIdno, out);
    }
    {
        CAutoLock guard(&m_shapeLock);
        AddListed(m_shapes, devIdno, out);
    }
    CAutoLock guard(&m_lineLock);
    AddListed(m_lines, devIdno, out);
    return out;
}

// A remark is a comma-separated list of device idnos or vehicle names: "1001,Truck 7" lists device
// 1001 and also any device whose vehicle is named Truck 7. A device that g_VMgrDevice does not
// find is never listed, even if its idno stands in the remark.
int CVMgrMyMapInfomation::IsDeviceListed(std::string_view remark, std::string_view devIdno) {
    if (remark.empty() || devIdno.empty()) return 0;
    auto device = g_VMgrDevice.FindDeviceByIdno(devIdno);
    if (!device) return 0;
    QString vehicleName = device->GetVehicleName();
    size_t start = 0;
    for (;;) {
        size_t comma = remark.find(',', start);
        std::string_view field =
            remark.substr(start, comma == std::string_view::npos ? remark.size() - start : comma - start);
        if (field == devIdno) return 1;
        // Without the two empty checks, a remark such as "a,,b" would match every device whose
        // vehicle has no name.
        if (!field.empty() && !vehicleName.isEmpty() && AnsiText(field) == vehicleName) return 1;
        if (comma == std::string_view::npos) return 0;
        start = comma + 1;
    }
}

void CVMgrMyMapInfomation::Clear() {
    {
        CAutoLock guard(&m_shapeLock);
        m_shapes.clear();
    }
    {
        CAutoLock guard(&m_lineLock);
        m_lines.clear();
    }
    CAutoLock guard(&m_typeOneLock);
    m_typeOne.clear();
}
