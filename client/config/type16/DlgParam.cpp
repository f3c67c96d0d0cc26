/*
 * Gives the root widget an object name, which Qt's findChild and style sheets can match.
 */
#include "DlgParam.h"

CDlgParam::CDlgParam(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CDlgParam"));
}
