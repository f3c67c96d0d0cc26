#pragma once

// Reads a written .xlsx workbook back the way a spreadsheet program would: the archive is opened with the
// system's unzip, the shared strings and the first sheet's XML are parsed, and the cells come out as texts
// by row and column (a cell missing from the sheet is an empty text).

#include <QString>
#include <QStringList>

#include <vector>

namespace testsupport {

struct XlsxSheet {
    bool bRead = false;  // false: not a workbook, or its parts do not parse
    QString sheetName;
    std::vector<QStringList> rows;
};

XlsxSheet ReadXlsxFirstSheet(const QString& path);
// The same read by a spreadsheet library of its own (the system's python3 with openpyxl), as a second reader
// that did not come from this project; empty cells are empty texts.
XlsxSheet ReadXlsxWithOpenpyxl(const QString& path);

// Turns the event loop until the exports under way have ended (their workers done, what those posted handled),
// or a minute passed; false then.
bool WaitForExports();

}  // namespace testsupport
