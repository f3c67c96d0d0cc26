#include "services/ExcelExport.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include "common/FileChooser.h"
#include "controls/ControlsEnv.h"
#include "foundation/Language.h"
#include "services/ExportRun.h"

namespace {

constexpr int kTextChooseTitle = LangId(35051);
constexpr int kTextFilter = LangId(35055);

}  // namespace

bool MakeDirsOfPath(const QString& path, bool bNamesFile) {
    const QString folder = bNamesFile ? QFileInfo(path).path() : path;
    QDir().mkpath(folder);
    return QFileInfo::exists(path);
}

QString CExcelExport::DefaultFileName(const QDateTime& now) const {
    const QString base = m_strDefaultName.isEmpty() ? now.toString(QStringLiteral("yyyyMMddHHmmss")) : m_strDefaultName;
    return base + QStringLiteral(".xlsx");
}

bool CExcelExport::ChooseExportFile(QString& path, QWidget* owner) const {
    const QString filter = controls::LangText(kTextFilter) + QStringLiteral(" (*.xlsx)");
    // The dialog adds the suffix to a name typed without one, so it asks before that file is replaced.
    const QString chosen =
        shell::ChooseSaveFile(owner, controls::LangText(kTextChooseTitle),
                              DefaultFileName(QDateTime::currentDateTime()), filter, QStringLiteral("xlsx"));
    if (chosen.isEmpty()) return false;
    // A file there stays until the new workbook is whole and takes its place.
    MakeDirsOfPath(chosen, true);
    path = chosen;
    return true;
}

void CExcelExport::ExportListCtrlToExcel(QAbstractItemView* list, const QString& tableName) {
    if (list != nullptr && list->model() != nullptr) ExportModelToExcel(*list->model(), tableName, list);
}

void CExcelExport::ExportModelToExcel(const QAbstractItemModel& model, const QString& tableName, QWidget* owner) {
    if (model.rowCount() == 0 || CExportRun::RunningFor(owner) != nullptr) return;
    const QPointer<const QAbstractItemModel> list(&model);
    const QPointer<QWidget> holder(owner);
    QString path;
    if (!ChooseExportFile(path, owner != nullptr ? owner->window() : nullptr)) return;
    // The chooser waited for the operator: the list or its owner may have gone meanwhile.
    if (list == nullptr || (owner != nullptr && holder == nullptr)) return;
    CExportRun::Start(model, path, tableName, owner);
}
