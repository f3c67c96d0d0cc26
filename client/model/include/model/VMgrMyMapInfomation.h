#pragma once

// The user's own map objects: shapes and points (672-byte UserMapObject) and lines (220,672-byte
// UserMapLine), downloaded after login and added during the run. Three lists (type-1 objects, other shapes,
// lines), each under its own lock, at most one record per id, in arrival order (a replaced record moves to
// the end). Lists leave the store only as copies.

#include <array>
#include <cstdint>
#include <list>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>

#include "foundation/MutexLock.h"
#include "foundation/StaticObject.h"

namespace model {

constexpr size_t kUserMapObjectSize = 672;
constexpr size_t kUserMapLinePointsSize = 110000;
constexpr size_t kUserMapLineSize = kUserMapObjectSize + 2 * kUserMapLinePointsSize;
static_assert(kUserMapLineSize == 220672);

namespace mapobj {
constexpr size_t kId = 0;
constexpr size_t kType = 4;
constexpr size_t kCategory = 8;
constexpr size_t kShared = 16;
constexpr size_t kName = 20;
constexpr size_t kNameSize = 32;
constexpr size_t kFirstPoints = 52;
constexpr size_t kSecondPoints = 308;
constexpr size_t kPointsSize = 256;
constexpr size_t kColour = 564;
constexpr size_t kColourSize = 10;
constexpr size_t kRemark = 574;
constexpr size_t kRemarkSize = 64;
constexpr size_t kNumber = 638;   // uint16, type 10
constexpr size_t kMapKind = 640;  // uint16
constexpr size_t kLineFirstPoints = kUserMapObjectSize;
constexpr size_t kLineSecondPoints = kUserMapObjectSize + kUserMapLinePointsSize;
}  // namespace mapobj
static_assert(mapobj::kRemark + mapobj::kRemarkSize == mapobj::kNumber);

using UserMapObject = std::array<uint8_t, kUserMapObjectSize>;
using UserMapLine = std::vector<uint8_t>;  // always kUserMapLineSize bytes

}  // namespace model

class CVMgrMyMapInfomation : public CStaticObject<CVMgrMyMapInfomation> {
public:
    // Each Put refuses a record shorter than its size (result as for a stored one, nothing stored).
    int PutShapeObject(std::span<const uint8_t> record);    // 0
    int PutTypeOneObject(std::span<const uint8_t> record);  // 1
    int PutLine(std::span<const uint8_t> record);           // 0
    // The record of that id leaves its list (the server deleted it): 1 when there was one, else 0.
    int RemoveShapeObject(int32_t nId);
    int RemoveTypeOneObject(int32_t nId);
    int RemoveLine(int32_t nId);

    void GetShapeObjects(std::vector<model::UserMapObject>& out) const;
    void GetTypeOneObjects(std::vector<model::UserMapObject>& out) const;
    void GetLines(std::vector<model::UserMapLine>& out) const;
    int FindShapeObject(int32_t nId, model::UserMapObject& out) const;
    int FindTypeOneObject(int32_t nId, model::UserMapObject& out) const;
    int FindLine(int32_t nId, model::UserMapLine& out) const;
    // Looked for in the shapes, then the type-1 objects, then the lines; empty when none has the id.
    QString GetObjectName(int32_t nId) const;
    // (name, id) of every object whose device list names the device, type-1 list first, then shapes, then
    // lines: what the device combo boxes show (item text and item data).
    std::vector<std::pair<QString, int32_t>> GetDeviceObjects(std::string_view devIdno) const;
    // 1 when the device is registered and a ","-field of the remark is its IDNO or, as text, the display
    // name of its vehicle; else 0.
    static int IsDeviceListed(std::string_view remark, std::string_view devIdno);

    void Clear();

private:
    mutable CMutexLock m_shapeLock;  // guards m_shapes
    std::list<model::UserMapObject> m_shapes;
    mutable CMutexLock m_lineLock;  // guards m_lines
    std::list<model::UserMapLine> m_lines;
    mutable CMutexLock m_typeOneLock;  // guards m_typeOne
    std::list<model::UserMapObject> m_typeOne;
};

extern CVMgrMyMapInfomation g_VMgrMyMapInfomation;
