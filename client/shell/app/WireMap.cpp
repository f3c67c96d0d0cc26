#include "app/WireMap.h"

#include "frame/KestovaDlg.h"
#include "map/MapPaneHost.h"
#include "alarm/panes/DlgPaneEvent.h"
#include "panes/DlgPaneMyMapInfo.h"
#include "panes/DlgPanePreview.h"

namespace {

CKestovaDlg* Main() {
    return CKestovaDlg::GetMainDlg();
}

CDlgPaneMyMapInfo* UserObjectsPane() {
    return Main() != nullptr ? Main()->GetPaneMyMapInfo() : nullptr;
}

}  // namespace

void WireMap() {
    MapPaneHost host;
    host.mainMapPane = []() -> CDlgPaneMap* { return Main() != nullptr ? Main()->GetPaneMap() : nullptr; };
    host.monitorList = [] {
        CDlgPaneEvent* events = Main() != nullptr ? Main()->GetPaneEvent() : nullptr;
        return events != nullptr ? MapPaneHost::FollowedList{&events->Monitor(), events} : MapPaneHost::FollowedList{};
    };
    host.addUserObject = [](const model::UserMapObject& object) {
        if (CDlgPaneMyMapInfo* pane = UserObjectsPane()) pane->AddObject(object);
    };
    host.addUserLine = [](const model::UserMapLine& line) {
        if (CDlgPaneMyMapInfo* pane = UserObjectsPane()) pane->AddLine(line);
    };
    host.alarmPictures = []() -> CDlgAlarmPic* { return Main() != nullptr ? Main()->GetAlarmPicDlg() : nullptr; };
    host.showDevicePicture = [](const model::VehiAlarmRecord& alarm) {
        if (CKestovaDlg* main = Main()) main->ShowAlarmPicture(alarm);
    };
    host.openPreviewChannel = [](int vehicleId, int channel, int stream) {
        if (CDlgPanePreview* preview = Main() != nullptr ? Main()->GetPanePreview() : nullptr)
            preview->OpenChannel(vehicleId, channel, stream);
    };
    SetMapPaneHost(std::move(host));
}
