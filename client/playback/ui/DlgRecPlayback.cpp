#include "playback/ui/DlgRecPlayback.h"

CDlgRecPlayback::CDlgRecPlayback(QWidget* parent) : QWidget(parent) {
    setObjectName("IDD_DLG_REC_PLAYBACK");
}

CDlgRecPlayback::~CDlgRecPlayback() = default;

void CDlgRecPlayback::PlayRecord(const FoundFileEntry*, int, int, int) {}

void CDlgRecPlayback::StopPlayback() {}

void CDlgRecPlayback::ShowPicture(const QString&) {}

void CDlgRecPlayback::ApplyAspect() {}

void CDlgRecPlayback::RelayoutCells() {}
