/*
 * Converts map objects and lines between their fixed-offset byte records and structs of plain
 * fields. A line starts with the same header as an object, so WriteHeader serves both writers and
 * ReadMapLine reads its header through ReadMapObject. Bytes without a known meaning, the reserved
 * number and the tail, are carried along, so that reading and rewriting a record keeps them.
 */
#include "map/objects/MapObjectRecord.h"

#include "model/ModelRecords.h"
#include "model/ModelText.h"

namespace mapobjects {

using namespace model;

namespace {

// The ANSI bytes of each character, in order; a cut never splits one.
void WriteField(std::span<uint8_t> bytes, size_t offset, size_t width, const QString& text) {
    // One byte of the width stays free for the closing NUL. The width must be at least 1, because
    // 0 - 1 would wrap to a huge limit.
    WriteText(bytes, offset, width, AnsiCut(text, width - 1));
}

uint16_t ReadU16(std::span<const uint8_t> bytes, size_t offset) {
    // The cast back to unsigned restores values above 32767: a stored -1 (0xFFFF) reads as 65535.
    return static_cast<uint16_t>(ReadI16(bytes, offset));
}

void WriteHeader(std::span<uint8_t> out, const MapObjectFields& f) {
    WriteI32(out, mapobj::kId, f.id);
    WriteI32(out, mapobj::kType, f.type);
    WriteI32(out, mapobj::kCategory, f.category);
    WriteI32(out, kReserved12, f.reserved12);
    WriteI32(out, mapobj::kShared, f.shared);
    WriteField(out, mapobj::kName, mapobj::kNameSize, f.name);
    WriteField(out, mapobj::kFirstPoints, mapobj::kPointsSize, f.longitudes);
    WriteField(out, mapobj::kSecondPoints, mapobj::kPointsSize, f.latitudes);
    WriteField(out, mapobj::kColour, mapobj::kColourSize, f.colour);
    WriteField(out, mapobj::kRemark, mapobj::kRemarkSize, f.description);
    // The cast keeps the bit pattern: 40000 is stored as -25536, and ReadU16 turns it back into
    // 40000.
    WriteI16(out, mapobj::kNumber, static_cast<int16_t>(f.radius));
    WriteI16(out, mapobj::kMapKind, static_cast<int16_t>(f.coordSystem));
    for (size_t i = 0; i < kTailSize; ++i) out[kTail + i] = f.tail[i];
}

}  // namespace

std::string AnsiCut(const QString& text, size_t maxBytes) {
    std::string out = ToAnsi(text);
    if (out.size() <= maxBytes) return out;
    // Every character takes a byte at least: only the first maxBytes characters can fit.
    const QString head = text.left(static_cast<qsizetype>(maxBytes));
    // Quick way for long texts of one-byte characters: 40 letters with a limit of 31 give the
    // first 31. A head that ends in a high surrogate is refused, as the cut would have split a
    // pair.
    out = ToAnsi(head);
    if (out.size() <= maxBytes && !head.back().isHighSurrogate()) return out;
    out.clear();
    // Otherwise the text is converted piece by piece until one no longer fits. With a limit of 31,
    // twenty two-byte characters keep fifteen (30 bytes), because the sixteenth would make 32.
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is converted as one piece; a lone high surrogate at the end counts as a
        // single unit.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const std::string piece = ToAnsi(text.mid(i, n));
        if (out.size() + piece.size() > maxBytes) break;
        out += piece;
        i += n;
    }
    return out;
}

MapObjectFields ReadMapObject(std::span<const uint8_t> r) {
    MapObjectFields f;
    // Checked before any offset is read. A longer span is accepted, which lets ReadMapLine pass a
    // whole line record.
    if (r.size() < kUserMapObjectSize) return f;
    f.id = ReadI32(r, mapobj::kId);
    f.type = ReadI32(r, mapobj::kType);
    f.category = ReadI32(r, mapobj::kCategory);
    f.reserved12 = ReadI32(r, kReserved12);
    f.shared = ReadI32(r, mapobj::kShared);
    f.name = AnsiText(ReadText(r, mapobj::kName, mapobj::kNameSize));
    f.longitudes = AnsiText(ReadText(r, mapobj::kFirstPoints, mapobj::kPointsSize));
    f.latitudes = AnsiText(ReadText(r, mapobj::kSecondPoints, mapobj::kPointsSize));
    f.colour = AnsiText(ReadText(r, mapobj::kColour, mapobj::kColourSize));
    f.description = AnsiText(ReadText(r, mapobj::kRemark, mapobj::kRemarkSize));
    f.radius = ReadU16(r, mapobj::kNumber);
    f.coordSystem = ReadU16(r, mapobj::kMapKind);
    for (size_t i = 0; i < kTailSize; ++i) f.tail[i] = r[kTail + i];
    return f;
}

UserMapObject WriteMapObject(const MapObjectFields& fields) {
    UserMapObject out{};
    WriteHeader(out, fields);
    return out;
}

MapLineFields ReadMapLine(std::span<const uint8_t> r) {
    MapLineFields f;
    // Without this check a record that is long enough for the header but not for the lists would
    // come back half filled.
    if (r.size() < kUserMapLineSize) return f;
    f.header = ReadMapObject(r);
    f.longitudes = AnsiText(ReadText(r, mapobj::kLineFirstPoints, kUserMapLinePointsSize));
    f.latitudes = AnsiText(ReadText(r, mapobj::kLineSecondPoints, kUserMapLinePointsSize));
    return f;
}

UserMapLine WriteMapLine(const MapLineFields& fields) {
    // Zeroed at full size first, 672 + 2 * 110,000 = 220,672 bytes, because the writers fill it by
    // offset.
    UserMapLine out(kUserMapLineSize, 0);
    std::span<uint8_t> bytes(out);
    WriteHeader(bytes, fields.header);
    WriteField(bytes, mapobj::kLineFirstPoints, kUserMapLinePointsSize, fields.longitudes);
    WriteField(bytes, mapobj::kLineSecondPoints, kUserMapLinePointsSize, fields.latitudes);
    return out;
}

uint16_t CoordSystemOfMapType(int mapType) {
    switch (mapType) {
        case 0:
        case 2:
            return 1;
        case 3:
            return 2;
        default:
            return 0;
    }
}

QString ColourText(uint32_t colourRef) {
    // The top byte is ignored: 0x00FF8000 has red 00, green 80 and blue FF and gives "0080FF".
    return QString::asprintf("%02X%02X%02X", colourRef & 0xFFu, (colourRef >> 8) & 0xFFu, (colourRef >> 16) & 0xFFu);
}

}  // namespace mapobjects
