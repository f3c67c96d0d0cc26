/*
 * Turns a found file's device number, date and name into a path under the download folder, and
 * compares a file already there with the record's size to decide how the download proceeds.
 */
#include "playback/logic/DownloadPaths.h"

#include <QDir>
#include <QFileInfo>

#include "platform/CodePage.h"
#include "platform/Paths.h"

std::optional<QString> DownloadNameComponent(const QString& text) {
    if (text.isEmpty() || text == "." || text == "..") return std::nullopt;
    QString name = text;
    for (QChar& c : name)
        if (QStringLiteral("*?\"<>|").contains(c)) c = u'_';
    return QString::fromStdString(platform::SafeNameComponent(name.toStdString()));
}

std::optional<QString> DownloadLocalPath(const QString& folder, const SearchFileRecord& file) {
    const QString idno =
        QString::fromStdString(platform::AnsiToUtf8(platform::FieldText(file.szDevIdno, sizeof file.szDevIdno)));
    const QString path =
        QString::fromStdString(platform::AnsiToUtf8(platform::FieldText(file.szFile, sizeof file.szFile)));
    // Either separator may occur, so the later one wins: "a/b\c.dat" gives "c.dat". With neither,
    // cut is -1 and the whole text is the name.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const auto idnoPart = DownloadNameComponent(idno);
    const auto namePart = DownloadNameComponent(cut < 0 ? path : path.mid(cut + 1));
    if (!idnoPart || !namePart) return std::nullopt;
    QString base = folder;
    if (!base.endsWith(u'/')) base += u'/';
    const QString local =
        base + *idnoPart + QString::asprintf("/%04d-%02d-%02d/", file.nYear, file.nMonth, file.nDay) + *namePart;
    // Checks the joined path as a whole, after both parts were cleaned one by one.
    if (!platform::IsInsideFolder(base.toStdString(), local.toStdString())) return std::nullopt;
    return local;
}

LocalCopy ClassifyLocalCopy(const QString& path, int64_t recordSize) {
    const QFileInfo info(path);
    if (!info.exists()) return LocalCopy::kAbsent;
    // Equal size alone counts as complete; the contents are not compared.
    if (info.size() == recordSize) return LocalCopy::kComplete;
    return info.size() > recordSize ? LocalCopy::kOversized : LocalCopy::kPartial;
}
