// Reads the input as one of the user's map objects or lines, as the map-table download delivers them, writes the
// fields back as the editors do and reads them again: the written texts always end inside their fields, and the
// numbers and the device's tail bytes go back unchanged; for an object, a second write changes nothing more.
//
// Input: byte 0 bit 0 chooses the record (0: a 672-byte object from the rest, shorter inputs read as empty
// fields; 1: a 220,672-byte line). For a line the rest gives the 672-byte header (zero-padded), then the two
// coordinate lists, the first ending at the first zero byte, each at the start of its 110,000-byte field and
// the field filled after it with zeros (bit 1 clear) or with 'x' (bit 1 set: a list without its NUL).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "FuzzCheck.h"
#include "map/objects/MapObjectRecord.h"
#include "model/ModelRecords.h"

using namespace mapobjects;
namespace mo = model::mapobj;

namespace {

// A written text field ends with a NUL inside the field.
void CheckEnds(std::span<const uint8_t> record, size_t offset, size_t width) {
    Check(std::find(record.begin() + static_cast<std::ptrdiff_t>(offset),
                    record.begin() + static_cast<std::ptrdiff_t>(offset + width),
                    0) != record.begin() + static_cast<std::ptrdiff_t>(offset + width));
}

void CheckHeader(std::span<const uint8_t> written, const MapObjectFields& read) {
    CheckEnds(written, mo::kName, mo::kNameSize);
    CheckEnds(written, mo::kFirstPoints, mo::kPointsSize);
    CheckEnds(written, mo::kSecondPoints, mo::kPointsSize);
    CheckEnds(written, mo::kColour, mo::kColourSize);
    CheckEnds(written, mo::kRemark, mo::kRemarkSize);
    const MapObjectFields back = ReadMapObject(written);
    Check(back.id == read.id && back.type == read.type && back.category == read.category &&
          back.reserved12 == read.reserved12 && back.shared == read.shared && back.radius == read.radius &&
          back.coordSystem == read.coordSystem && back.tail == read.tail);
}

void Object(std::span<const uint8_t> in) {
    const MapObjectFields read = ReadMapObject(in);
    if (in.size() < model::kUserMapObjectSize) {
        Check(read == MapObjectFields{});
        return;
    }
    const model::UserMapObject written = WriteMapObject(read);
    CheckHeader(written, read);
    const MapObjectFields once = ReadMapObject(written);
    Check(ReadMapObject(WriteMapObject(once)) == once);
}

void Line(uint8_t control, std::span<const uint8_t> in) {
    std::vector<uint8_t> record(model::kUserMapLineSize, 0);
    const size_t header = std::min(in.size(), model::kUserMapObjectSize);
    std::copy_n(in.begin(), header, record.begin());
    const std::span<const uint8_t> lists = in.subspan(header);
    const size_t end = static_cast<size_t>(std::find(lists.begin(), lists.end(), 0) - lists.begin());
    const uint8_t fill = (control & 2) != 0 ? 'x' : 0;
    for (int list = 0; list < 2; ++list) {
        const std::span<const uint8_t> part =
            list == 0 ? lists.first(end) : lists.subspan(std::min(end + 1, lists.size()));
        const size_t at = list == 0 ? mo::kLineFirstPoints : mo::kLineSecondPoints;
        const size_t n = std::min(part.size(), model::kUserMapLinePointsSize);
        std::copy_n(part.begin(), n, record.begin() + static_cast<std::ptrdiff_t>(at));
        std::fill_n(record.begin() + static_cast<std::ptrdiff_t>(at + n), model::kUserMapLinePointsSize - n, fill);
    }
    Check(ReadMapLine(std::span(record).first(model::kUserMapLineSize - 1)) == MapLineFields{});
    // A line is large: read, written and its header read back once.
    const MapLineFields read = ReadMapLine(record);
    const model::UserMapLine written = WriteMapLine(read);
    Check(written.size() == model::kUserMapLineSize);
    CheckHeader(written, read.header);
    CheckEnds(written, mo::kLineFirstPoints, model::kUserMapLinePointsSize);
    CheckEnds(written, mo::kLineSecondPoints, model::kUserMapLinePointsSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::span<const uint8_t> in(data + 1, size - 1);
    if ((data[0] & 1) == 0)
        Object(in);
    else
        Line(data[0], in);
    return 0;
}
