#include "playback/ui/DlgRecSearchInfo.h"

CDlgRecSearchInfo::CDlgRecSearchInfo(QWidget* parent) : QWidget(parent) {
    setObjectName("IDD_DLG_REC_SEARCH_INFO");
}

CDlgRecSearchInfo::~CDlgRecSearchInfo() = default;
