/*
 * Turns a capture's source and time into a file path below the capture root and moves the finished
 * picture there. MakeCaptureTarget joins the folder and the stem and gives an empty path when the
 * result leaves the root. That empty path carries on as a failure: FreeCaptureTarget returns it
 * unchanged and MovePictureFile refuses it. The two geometry functions stand apart and only
 * compute sizes and places.
 */
#include "video/snapshot/SnapshotFiling.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "platform/Paths.h"

namespace video {

QString SafeCaptureComponent(const QString& text) {
    QString name = text;
    for (QChar& c : name) {
        if (QStringLiteral("*?\"<>|").contains(c)) c = u'_';
    }
    return QString::fromStdString(platform::SafeNameComponent(name.toStdString()));
}

QString MakeCaptureFolder(const QString& root, const CaptureSource& source, const QDate& day) {
    const QString vehicle =
        source.bFound ? source.displayName + u'(' + source.deviceText + u')' : QString::number(source.nVehicleId);
    return root + SafeCaptureComponent(vehicle) + u'/' + day.toString(QStringLiteral("yyyy-MM-dd")) + u'/';
}

QString MakeCaptureStem(bool bVariant, const CaptureSource& source, const QDateTime& when) {
    // The names go in raw here; MakeCaptureTarget makes the whole stem safe.
    if (bVariant) return source.displayName + when.toString(QStringLiteral(" yyyy-MM-dd HH-mm-ss"));
    return source.channelName + when.toString(QStringLiteral("-yyyyMMdd-HHmmss"));
}

QString MakeCaptureTarget(const QString& root, const CaptureSource& source, const QDateTime& when, bool bVariant,
                          bool bJpeg) {
    const QString target = MakeCaptureFolder(root, source, when.date()) +
                           SafeCaptureComponent(MakeCaptureStem(bVariant, source, when)) +
                           (bJpeg ? QStringLiteral(".JPG") : QStringLiteral(".BMP"));
    if (!platform::IsInsideFolder(root.toStdString(), target.toStdString())) return {};
    return target;
}

QSize FitPicture(const QSize& box, const QSize& picture) {
    if (picture.width() <= 0 || picture.height() <= 0) return {};
    const double ratio = static_cast<double>(picture.width()) / picture.height();
    // Full width is tried first: 1920x1080 in a 400x300 box gives 400x225. In a 400x200 box 225 is
    // too high, so the height becomes 200 and the width 355.
    int w = box.width();
    int h = static_cast<int>(box.width() / ratio);
    if (box.height() < h) {
        h = box.height();
        w = std::min(static_cast<int>(ratio * box.height()), box.width());
    }
    return {w, h};
}

QRect PlacePicture(const QRect& dialog, const QRect& save, const QSize& fitted) {
    const int x = dialog.left() + dialog.width() / 2 - fitted.width() / 2;
    const int y = (save.top() + 20) / 2 + dialog.top() - fitted.height() / 2;
    // Halving and doubling drops an odd pixel: 355 becomes 354.
    return {x, y, (fitted.width() / 2) * 2, (fitted.height() / 2) * 2};
}

QString FreeCaptureTarget(const QString& target) {
    if (target.isEmpty() || !QFileInfo::exists(target)) return target;
    const QFileInfo info(target);
    // Only the last suffix is split off, so "a.b.JPG" becomes "a.b-2.JPG".
    const QString stem = info.absolutePath() + u'/' + info.completeBaseName();
    const QString extension = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int n = 2; n < 100; ++n) {
        const QString candidate = QStringLiteral("%1-%2%3").arg(stem).arg(n).arg(extension);
        if (!QFileInfo::exists(candidate)) return candidate;
    }
    return {};
}

QString MakeCaptureTempFile() {
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("LumivobmpXXXXXX.bmp")));
    // The object goes out of scope on return and would otherwise delete the file whose name is
    // handed out.
    file.setAutoRemove(false);
    if (!file.open()) return {};
    return file.fileName();
}

bool MovePictureFile(const QString& from, const QString& to) {
    // Tested before mkpath, so a refused move creates no folder.
    if (from.isEmpty() || to.isEmpty() || QFileInfo::exists(to)) return false;
    if (!QDir().mkpath(QFileInfo(to).absolutePath())) return false;
    if (QFile::rename(from, to)) return true;
    // Another file system: copy, and delete the source only when the copy is whole.
    if (!QFile::copy(from, to)) {
        QFile::remove(to);
        return false;
    }
    QFile::remove(from);
    return true;
}

}  // namespace video
