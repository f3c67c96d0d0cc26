#include "XlsxReadBack.h"

#include <QProcess>
#include <QXmlStreamReader>

namespace testsupport {

namespace {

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
    int i = 0;
    column = 0;
    while (i < ref.size() && ref[i].isLetter()) column = column * 26 + (ref[i++].toUpper().unicode() - 'A' + 1);
    bool ok = false;
    row = ref.mid(i).toInt(&ok) - 1;
    --column;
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
            current += reader.readElementText();
        } else if (reader.isEndElement() && reader.name() == u"si") {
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
            if (sheet.rows.size() <= static_cast<size_t>(row)) sheet.rows.resize(row + 1);
            QStringList& cells = sheet.rows[row];
            while (cells.size() <= column) cells << QString();
            cells[column] = text;
        }
    }
    sheet.bRead = !reader.hasError();
    return sheet;
}

}  // namespace testsupport
