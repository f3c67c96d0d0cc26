// The build's hooks that act on no subsystem's types; the picture cell's and the event lists' hooks are
// VersionForUndefine_Video.cpp and VersionForUndefine_Alarm.cpp of the live-video and alarm modules.

#include "services/VersionForUndefine.h"

#include <QWidget>

#include "foundation/LayoutMgr.h"
#include "foundation/VersionsMgr.h"

CVersionForUndefine::CVersionForUndefine() = default;

CVersionForUndefine::~CVersionForUndefine() {
    DeleteLoader();
}

int CVersionForUndefine::IsEnabled() const {
    return g_VersionsMgr.IsClientBit16();
}

int CVersionForUndefine::ShowPictureCell(QWidget* cell, bool bShow) const {
    if (!IsEnabled()) return 0;
    if (cell) cell->setVisible(bShow && g_LayoutMgr.GetPage() == 3);
    return 1;
}

int CVersionForUndefine::PlacePictureCell(QWidget* cell, const QRect& rect) const {
    if (!IsEnabled()) return 0;
    if (cell) cell->setGeometry(rect);
    return 1;
}

int CVersionForUndefine::GetReplayStep(int* pStepMs, int nPosition) const {
    if (!IsEnabled() || !pStepMs || nPosition < 1) return 0;
    *pStepMs = 2000 / nPosition;
    return 1;
}

int CVersionForUndefine::IsPictureModeMenuHandled() const {
    return IsEnabled() ? 1 : 0;
}

void CVersionForUndefine::DeleteLoader() {
    m_pLoader.reset();
}
