/*
 * Automatic removal is switched off so that the file outlives the local QTemporaryFile object.
 */
#include "command/parameters/ParamTempFile.h"

#include <QDir>
#include <QTemporaryFile>

QString MakeParamTempFile() {
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/tarXXXXXX.tmp"));
    file.setAutoRemove(false);
    return file.open() ? file.fileName() : QString();
}
