// Checks the input as a packed workbook read back from its file, with the sheet's expected size and CRC-32 taken
// from the input's first eight bytes when it has them: the check ends with whole, not whole, or out of memory, never
// reading outside the file.
//
// Input: an .xlsx file's bytes (the first eight also read as the expectation).

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include <sys/mman.h>
#include <unistd.h>

#include "FuzzCheck.h"
#include "services/ExportPackageCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = memfd_create("package", MFD_CLOEXEC);
    Check(fd >= 0);
    for (size_t done = 0; done < size;) {
        const ssize_t n = write(fd, data + done, size - done);
        Check(n > 0);
        done += static_cast<size_t>(n);
    }
    std::optional<ExportPackagePart> sheet;
    if (size >= 8) {
        uint32_t crc = 0;
        uint32_t bytes = 0;
        std::memcpy(&crc, data, 4);
        std::memcpy(&bytes, data + 4, 4);
        sheet = ExportPackagePart{"xl/worksheets/sheet1.xml", crc, bytes};
    }
    for (const auto& expected : {std::optional<ExportPackagePart>(), sheet}) {
        const int result = CheckExportPackage(fd, expected, {});
        Check(result == 0 || result == EBADMSG || result == ENOMEM);
    }
    close(fd);
    return 0;
}
