#include "video/group/GroupPaneServices.h"

#include <optional>

#include "common/ShellHelpers.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "frame/KestovaDlg.h"
#include "panes/DlgPaneDev.h"
#include "panes/DlgPanePreview.h"
#include "video/grid/DlgPaneView.h"
#include "video/group/MgrChannelGroup.h"

namespace {

CDlgPanePreview* Preview() {
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    return main != nullptr ? main->GetPanePreview() : nullptr;
}

std::optional<GroupPaneServices>& Installed() {
    static std::optional<GroupPaneServices> services;
    return services;
}

}  // namespace

GroupPaneServices DefaultGroupPaneServices() {
    GroupPaneServices s;
    s.isGroupPolled = [](const QString& group) { return Preview() != nullptr && Preview()->IsGroupPolled(group); };
    s.stopGroupPolling = [](const QString& group) {
        if (CDlgPanePreview* preview = Preview()) preview->StopGroupPolling(group);
    };
    s.openGroup = [](const QString& group) { return Preview() != nullptr ? Preview()->OpenGroup(group) : 0; };
    s.addPollingEntry = [](int vehicleId, int channel, const QString& group) {
        if (CDlgPanePreview* preview = Preview()) preview->AddPollingEntry(vehicleId, channel, group);
    };
    s.removePollingEntry = [](int vehicleId, int channel, const QString& group) {
        if (CDlgPanePreview* preview = Preview()) preview->RemovePollingEntry(vehicleId, channel, group);
    };
    s.reorderPollingGroup = [](const QString& group) {
        if (CDlgPanePreview* preview = Preview()) preview->ReloadPollingEntries(group);
    };
    s.refreshPollingGroups = [] {
        if (CDlgPanePreview* preview = Preview()) preview->RefreshPollingGroups();
    };
    s.showInActiveGrid = [](const std::vector<GroupChannel>& members) {
        CDlgPaneView* grid = Preview() != nullptr ? Preview()->GetActiveView() : nullptr;
        if (grid == nullptr) return;
        grid->CloseAllCells();
        const int shown = grid->GetShownCellCount();
        for (int i = 0; i < shown && i < static_cast<int>(members.size()); ++i)
            grid->OpenInShownCell(i, members[i].nVehicleId, members[i].nChannel);
    };
    s.openChannelVideo = [](int vehicleId, int channel) {
        CKestovaDlg* main = CKestovaDlg::GetMainDlg();
        if (CDlgPaneDev* dev = main != nullptr ? main->GetPaneDev() : nullptr)
            dev->OpenChannelVideo(vehicleId, channel, 0);
    };
    s.checkPrivilege = [](int privilege) { return CheckPrivilegeOrTell(privilege); };
    s.tip = [](const QString& text) { ShowMsgTip(text, MsgTipOk); };
    s.ask = [](const QString& text) { return ShowMsgTip(text, MsgTipOkCancel) == IDOK; };
    return s;
}

void SetGroupPaneServices(GroupPaneServices services) {
    if (services.tip || services.ask || services.isGroupPolled)
        Installed() = std::move(services);
    else
        Installed().reset();
}

const GroupPaneServices& GetGroupPaneServices() {
    static const GroupPaneServices defaults = DefaultGroupPaneServices();
    return Installed() ? *Installed() : defaults;
}

void GroupPaneTip(int textId) {
    if (const auto& tip = GetGroupPaneServices().tip) tip(CLanguage::Text(static_cast<uint32_t>(textId)));
}

int CheckNewGroupName(const QString& typed, QString* trimmed) {
    const QString name = typed.left(ChannelGroup::kMaxNameBytes).trimmed();
    if (trimmed != nullptr) *trimmed = name;
    if (name.isEmpty()) return 66000;
    if (g_MgrChannelGroup.FindGroup(name) != nullptr) return 66001;
    return 0;
}
