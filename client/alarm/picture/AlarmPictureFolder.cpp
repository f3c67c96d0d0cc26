#include "alarm/picture/AlarmPictureFolder.h"

#include <QDir>
#include <QTemporaryDir>

#include "foundation/FileUtil.h"
#include "foundation/LogWriter.h"
#include "platform/HeldFolder.h"

namespace {

// The folder of every program's record folders, made and checked anew at each call.
QString SharedParent() {
    return GetCacheSubDir(QStringLiteral("AlarmPic"));
}

}  // namespace

CAlarmPictureFolder::CAlarmPictureFolder() = default;

CAlarmPictureFolder::~CAlarmPictureFolder() = default;

QString CAlarmPictureFolder::Renew() {
    Release();
    // Asked again for every record: the cache folder may have gone, or been put back by someone else, meanwhile.
    const QString parent = SharedParent();
    if (!parent.isEmpty()) {
        auto held = std::make_unique<platform::CHeldFolder>(parent.toStdString());
        if (!held->Path().empty()) m_held = std::move(held);
    }
    // The system's temporary folder is empty when it does not exist (a temporary folder named relative to it would
    // land in the root folder).
    const QString systemTemp = QDir::tempPath();
    if (!m_held && !systemTemp.isEmpty()) {
        if (CLogWriter* log = CLogWriter::GetInstance())
            log->Print(2, "CDlgAlarmPic: no picture folder in the user's cache folder; one of the system's is used");
        auto elsewhere = std::make_unique<QTemporaryDir>(systemTemp + QStringLiteral("/AlarmPic-XXXXXX"));
        if (elsewhere->isValid()) m_elsewhere = std::move(elsewhere);
    }
    return Path();
}

void CAlarmPictureFolder::Release() {
    m_held.reset();
    m_elsewhere.reset();
}

QString CAlarmPictureFolder::Path() const {
    if (m_held) return QString::fromStdString(m_held->Path()).chopped(1);
    if (m_elsewhere) return m_elsewhere->path();
    return {};
}

void CAlarmPictureFolder::RemoveLeftovers() {
    const QString parent = SharedParent();
    if (!parent.isEmpty()) platform::CHeldFolder::RemoveLeftovers(parent.toStdString());
}
