/*
 * Reads an exported workbook back for the tests in two independent ways: by unpacking its XML
 * parts and walking them, and through python's openpyxl. Both give an XlsxSheet whose bRead is set
 * as the last step, so an early return can carry a name or some rows without marking the sheet as
 * read. Exports run on pool threads, so WaitForExports has to return true before a file is read.
 */
#include "XlsxReadBack.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThreadPool>
#include <QXmlStreamReader>

namespace testsupport {

namespace {

// With -p unzip writes the member's bare bytes to its output. A member the package lacks gives a
// non-zero exit code, so it reads as false and out stays untouched.
bool Unzip(const QString& path, const QString& member, QByteArray& out) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, member});
    if (!unzip.waitForFinished(10000) || unzip.exitStatus() != QProcess::NormalExit || unzip.exitCode() != 0)
        return false;
    out = unzip.readAllStandardOutput();
    return true;
}

// "B12" -> column 1, row 11.
bool CellPosition(QStringView ref, int& row, int& column) {
    // The letters are digits of base 26 counted from A = 1: "AB12" gives 1, then 1 * 26 + 2 = 28,
    // and so column 27 once made zero-based.
    int i = 0;
    column = 0;
    while (i < ref.size() && ref[i].isLetter()) column = column * 26 + (ref[i++].toUpper().unicode() - 'A' + 1);
    bool ok = false;
    row = ref.mid(i).toInt(&ok) - 1;
    --column;
    // A reference without letters leaves column at -1, and one without digits, or with row 0,
    // fails on the row.
    return ok && row >= 0 && column >= 0;
}

bool ReadSharedStrings(const QByteArray& xml, QStringList& out) {
    QXmlStreamReader reader(xml);
    QString current;
    bool inItem = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"si") {
            inItem = true;
            current.clear();
        } else if (reader.isStartElement() && reader.name() == u"t" && inItem) {
            // An item of formatted text holds several runs, each with its own t; they are joined
            // into one string.
            current += reader.readElementText();
        } else if (reader.isEndElement() && reader.name() == u"si") {
            // An empty item is added too, since cells refer to strings by their position.
            out << current;
            inItem = false;
        }
    }
    return !reader.hasError();
}

}  // namespace

XlsxSheet ReadXlsxFirstSheet(const QString& path) {
    XlsxSheet sheet;
    QByteArray workbook, shared, xml;
    if (!Unzip(path, QStringLiteral("xl/workbook.xml"), workbook) ||
        !Unzip(path, QStringLiteral("xl/worksheets/sheet1.xml"), xml))
        return sheet;
    QXmlStreamReader names(workbook);
    while (!names.atEnd() && sheet.sheetName.isEmpty()) {
        names.readNext();
        if (names.isStartElement() && names.name() == u"sheet")
            sheet.sheetName = names.attributes().value(QStringLiteral("name")).toString();
    }
    QStringList strings;
    // The shared strings may be absent, as cells can hold their text inline; a part that is there
    // but doesn't parse ends the read.
    if (Unzip(path, QStringLiteral("xl/sharedStrings.xml"), shared) && !ReadSharedStrings(shared, strings))
        return sheet;

    QXmlStreamReader reader(xml);
    int row = -1, column = -1;
    QString type;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement()) continue;
        if (reader.name() == u"c") {
            if (!CellPosition(reader.attributes().value(QStringLiteral("r")), row, column)) return sheet;
            type = reader.attributes().value(QStringLiteral("t")).toString();
        } else if ((reader.name() == u"v" || reader.name() == u"t") && row >= 0) {
            QString text = reader.readElementText();
            if (type == u"s") {
                const int index = text.toInt();
                if (index < 0 || index >= strings.size()) return sheet;
                text = strings[index];
            }
            // Rows and cells the XML leaves out are filled in as empty: a lone C3 gives three
            // rows, the last with two empty strings before its text. Nothing is added after a
            // row's last value, so rows can differ in length.
            if (sheet.rows.size() <= static_cast<size_t>(row)) sheet.rows.resize(row + 1);
            QStringList& cells = sheet.rows[row];
            while (cells.size() <= column) cells << QString();
            cells[column] = text;
        }
    }
    sheet.bRead = !reader.hasError();
    return sheet;
}

XlsxSheet ReadXlsxWithOpenpyxl(const QString& path) {
    static const char* const kScript =
        "import json, sys, openpyxl\n"
        "sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
        "rows = [['' if c is None else str(c) for c in r] for r in sheet.iter_rows(values_only=True)]\n"
        "print(json.dumps({'sheet': sheet.title, 'rows': rows}))\n";
    XlsxSheet sheet;
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kScript), path});
    if (!python.waitForFinished(20000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return sheet;
    const QJsonObject read = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    sheet.sheetName = read.value(QStringLiteral("sheet")).toString();
    for (const QJsonValue& row : read.value(QStringLiteral("rows")).toArray()) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray()) cells << cell.toString();
        sheet.rows.push_back(cells);
    }
    sheet.bRead = true;
    return sheet;
}

bool WaitForExports() {
    // The writers run in the application's pool; the rows they wait for are read by the event loop.
    const QDeadlineTimer deadline(60000);
    // Blocking here instead would leave the writers waiting for rows until the deadline.
    while (QThreadPool::globalInstance()->activeThreadCount() > 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // One more pass handles what the writers posted as they ended; the count is then read afresh,
    // as that pass may start new work.
    QCoreApplication::processEvents();
    return QThreadPool::globalInstance()->activeThreadCount() == 0;
}

}  // namespace testsupport
