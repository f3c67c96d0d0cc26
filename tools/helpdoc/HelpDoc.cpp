// Typesets a help text as an A4 PDF. The first line is the title; a line starting with "## " is a heading;
// other lines are paragraphs, blank lines separate them.
//
//   helpdoc <text file (UTF-8)> <output .pdf>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

// Turns the text into one HTML string, line by line, lays it out as a QTextDocument and prints
// that to a QPdfWriter. The writer's page size, resolution and margins must be set before the
// document takes its page size from them. The exit code is 2 for wrong arguments, 1 when reading
// or writing fails and 0 otherwise.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: helpdoc <text file> <output.pdf>\n");
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "helpdoc: cannot read %s\n", argv[1]);
        return 1;
    }
    const QStringList lines = QString::fromUtf8(source.readAll()).split(QLatin1Char('\n'));
    QString html;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty()) continue;
        // Only the very first line can be the title: if it is blank, it was skipped above and no
        // later line takes its place.
        if (i == 0) {
            html += QStringLiteral("<h1>") + line.toHtmlEscaped() + QStringLiteral("</h1>");
        } else if (line.startsWith(QLatin1String("## "))) {
            html += QStringLiteral("<h2>") + line.mid(3).toHtmlEscaped() + QStringLiteral("</h2>");
        } else if (line.startsWith(QLatin1String("    ")) || lines[i].startsWith(QLatin1String("    "))) {
            html += QStringLiteral("<pre>") + line.toHtmlEscaped() + QStringLiteral("</pre>");
        } else {
            html += QStringLiteral("<p>") + line.toHtmlEscaped() + QStringLiteral("</p>");
        }
    }

    const QString output = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(QFileInfo(output).absolutePath());
    QPdfWriter writer(output);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(96);
    writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    writer.setTitle(lines.value(0).trimmed());
    QTextDocument document;
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPointSize(11);
    document.setDefaultFont(font);
    document.setHtml(html);
    // The layout fills the printable area: 210 mm less two 20 mm margins is 170 mm, about 643
    // pixels at 96 dpi.
    document.setPageSize(writer.pageLayout().paintRectPixels(writer.resolution()).size());
    document.print(&writer);
    // print returns no result, so a missing or empty output file is the sign of failure.
    if (!QFileInfo(output).exists() || QFileInfo(output).size() == 0) {
        std::fprintf(stderr, "helpdoc: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
