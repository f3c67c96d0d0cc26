// Reads the input as fuel-sensor calibration records, as the calibration download delivers them, keeps them as
// the calibration window's book does, fills the window's table from each one and writes the book back: the
// written records read back, their lists within their fields.
//
// Input: the records' bytes, 1064 each, back to back (a short tail is no record).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <QString>

#include "FuzzCheck.h"
#include "command/statistics/OilCalibBook.h"
#include "command/statistics/OilCalibRecord.h"
#include "command/statistics/OilCalibTable.h"
#include "platform/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    COilCalibBook book;
    std::span<const uint8_t> in(data, size);
    for (; !in.empty(); in = in.subspan(std::min(in.size(), OilCalibRecord::kBytes))) {
        const auto record = OilCalibRecord::Parse(in);
        Check(record.has_value() == (in.size() >= OilCalibRecord::kBytes));
        if (!record) break;
        Check(record->idno.size() <= OilCalibRecord::kIdnoSize);
        Check(record->resistances.size() <= OilCalibRecord::kListSize &&
              record->volumes.size() <= OilCalibRecord::kListSize);
        const auto back = OilCalibRecord::Parse(record->Serialize());
        Check(back && back->statisticsSeconds == record->statisticsSeconds &&
              back->volumeChange == record->volumeChange);
        Check(record->resistances.compare(0, back->resistances.size(), back->resistances) == 0);
        book.AddDownloaded(*record);

        // The window's table of the record, as it shows the vehicle's calibration.
        COilCalibTable table;
        const auto resistances = SplitCalibList(record->resistances);
        const auto volumes = SplitCalibList(record->volumes);
        for (size_t i = 0; i < std::min(resistances.size(), volumes.size()); ++i)
            table.AddPoint(QString::fromStdU16String(platform::AnsiToUtf16(resistances[i])),
                           QString::fromStdU16String(platform::AnsiToUtf16(volumes[i])));
        std::string joinedResistances;
        std::string joinedVolumes;
        if (table.Join(joinedResistances, joinedVolumes))
            Check(joinedResistances.size() <= OilCalibRecord::kMaxListBytes &&
                  joinedVolumes.size() <= OilCalibRecord::kMaxListBytes);
    }
    Check(book.SerializeAll().size() == static_cast<size_t>(book.Count()) * OilCalibRecord::kBytes);
    return 0;
}
