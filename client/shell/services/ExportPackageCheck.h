#pragma once

// Whether a packed workbook, read back from its file, is whole: a zip package whose directory the file's bytes hold
// (no spanning, no encryption, no ZIP64: the exporter writes none), every member of it found where the directory
// says, inflating to exactly the size and CRC-32 the directory gives. That alone would pass a part the spreadsheet
// library packed from a file it could not write whole (it checks none of those writes), so a member whose expected
// size and CRC-32 are given (the sheet, whose every byte the exporter handed over) must have them, and every other
// member, each a small XML part, must be a whole XML document. The file's bytes are not trusted: every length and
// offset is checked against the file before it is used, and the members' parts held in memory are bounded.

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <optional>

struct ExportPackagePart {
    QByteArray name;
    uint32_t crc = 0;
    int64_t size = 0;
};

// 0 when the package in fd (read with pread, from its start) is whole; EBADMSG when it is not, ECANCELED when stop
// (may be empty; asked before each piece read) said so, or the errno of a failed read.
int CheckExportPackage(int fd, const std::optional<ExportPackagePart>& expected, const std::function<bool()>& stop);
