/*
 * Keeps two tables of callbacks for the group panes, a default one and an optional override, and
 * hands out the one in force. The choice is made anew at each lookup, so a pane that asks again
 * sees a later change. A typed group name is also checked here before it may be added.
 */
#include "video/group/GroupPaneServices.h"

#include <optional>

#include "common/ShellHelpers.h"
#include "foundation/Language.h"
#include "video/group/MgrChannelGroup.h"

namespace {

std::optional<GroupPaneServices>& Installed() {
    static std::optional<GroupPaneServices> services;
    return services;
}

GroupPaneServices& Defaults() {
    static GroupPaneServices defaults = [] {
        GroupPaneServices s;
        s.checkPrivilege = [](int privilege) { return CheckPrivilegeOrTell(privilege); };
        s.tip = [](const QString& text) { ShowMsgTip(text, MsgTipOk); };
        s.ask = [](const QString& text) { return ShowMsgTip(text, MsgTipOkCancel) == IDOK; };
        return s;
    }();
    return defaults;
}

}  // namespace

GroupPaneServices DefaultGroupPaneServices() {
    return Defaults();
}

void SetDefaultGroupPaneServices(GroupPaneServices services) {
    Defaults() = std::move(services);
}

void SetGroupPaneServices(GroupPaneServices services) {
    // The override stays in force only with a tip, a question or a polled test in it; otherwise
    // the defaults answer again.
    if (services.tip || services.ask || services.isGroupPolled)
        Installed() = std::move(services);
    else
        Installed().reset();
}

const GroupPaneServices& GetGroupPaneServices() {
    // The reference leads into the live table, so do not hold it across a later install or reset.
    return Installed() ? *Installed() : Defaults();
}

void GroupPaneTip(int textId) {
    if (const auto& tip = GetGroupPaneServices().tip) tip(CLanguage::Text(static_cast<uint32_t>(textId)));
}

int CheckNewGroupName(const QString& typed, QString* trimmed) {
    // Cutting before trimming also drops blanks that the cut leaves at the end.
    const QString name = typed.left(ChannelGroup::kMaxNameBytes).trimmed();
    if (trimmed != nullptr) *trimmed = name;
    if (name.isEmpty()) return 66000;
    if (g_MgrChannelGroup.FindGroup(name) != nullptr) return 66001;
    return 0;
}
