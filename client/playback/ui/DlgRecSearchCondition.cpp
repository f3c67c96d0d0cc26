#include "playback/ui/DlgRecSearchCondition.h"

CDlgRecSearchCondition::CDlgRecSearchCondition(QWidget* parent) : QWidget(parent) {
    setObjectName("IDD_DLG_REC_SEARCH_CONDITION");
}

CDlgRecSearchCondition::~CDlgRecSearchCondition() = default;

void CDlgRecSearchCondition::SetVehicleChannel(int, int) {}

bool CDlgRecSearchCondition::IsSearching() const {
    return false;
}

void CDlgRecSearchCondition::ApplyServerOptions() {}

void CDlgRecSearchCondition::PlaceControls() {}

QRect CDlgRecSearchCondition::GetLocationGroupRect() const {
    return {};
}
