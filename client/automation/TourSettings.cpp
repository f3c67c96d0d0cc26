/*
 * Supplies the screenshot tour with its settings pictures. SettingsTourEntries only builds a list
 * of names, factories and closing functions; no window exists until a factory runs, which creates
 * one without a parent, shows it and leaves it to be hidden and deleted later. The pane and the
 * all-in-one dialog are created under extra client bits, and the variant without the map also
 * changes the shared layout manager and puts it back before returning.
 */
#include "automation/TourSettings.h"

#include <array>

#include "automation/Tour.h"
#include "controls/CxTextButton.h"
#include "foundation/LayoutMgr.h"
#include "foundation/VersionsMgr.h"
#include "panes/DlgSystemSetup.h"
#include "settings/DlgSysCtrlMax.h"
#include "settings/DlgSystem.h"
#include "settings/DlgSystemSet.h"
#include "settings/DlgSystemSetMax.h"

namespace shell {

namespace {

CTour::Entry PopupPage(const QString& name, int nKey) {
    return {name,
            [nKey]() -> QWidget* {
                auto* popup = new CDlgSystemSet(nullptr);
                popup->Create();
                // Chosen between Create and show, so the popup first appears on the wanted page.
                popup->Host()->Strip()->SelectPage(nKey);
                popup->show();
                return popup;
            },
            200, &CTour::HideAndDeleteLater};
}

// The all-in-one dialog; without the map module's flag for as long as it initialises.
CTour::Entry AllInOne(const QString& name, bool withMap) {
    return {name,
            [withMap]() -> QWidget* {
                auto* dialog = new CDlgSystem(nullptr);
                // Adds one bit to the current ones; the object lives until the lambda returns, so
                // it covers both Create and show.
                ScopedClientBits bits(
                    ClientVersionBits{g_VersionsMgr.GetBits().nMain | (1u << 12), g_VersionsMgr.GetBits().nSub});
                if (withMap) {
                    dialog->Create();
                } else {
                    std::array<uint8_t, CLayoutMgr::kModuleCount> flags{};
                    for (int n = 0; n < CLayoutMgr::kModuleCount; ++n) flags[n] = g_LayoutMgr.GetModuleFlag(n);
                    // Page and index are read before the flags change and restored last, after the
                    // flags, so the layout manager ends on the page it had whatever happened in
                    // between.
                    const int page = g_LayoutMgr.GetPage();
                    const int index = g_LayoutMgr.GetPageIndex();
                    std::array<uint8_t, CLayoutMgr::kModuleCount> noMap = flags;
                    noMap[5] = 0;
                    g_LayoutMgr.SetModuleFlags(noMap.data());
                    dialog->Create();
                    g_LayoutMgr.SetModuleFlags(flags.data());
                    g_LayoutMgr.SetPage(page, index);
                }
                dialog->show();
                return dialog;
            },
            200, &CTour::HideAndDeleteLater};
}

}  // namespace

CDlgSystemSetup* ShowSettingsPane() {
    // Ends with this function: what a caller does to the returned pane, such as selecting a page,
    // runs after the bits object is gone.
    ScopedClientBits bits(ClientVersionBits{g_VersionsMgr.GetBits().nMain | (1u << 18), g_VersionsMgr.GetBits().nSub});
    auto* pane = new CDlgSystemSetup(nullptr);
    pane->resize(1100, 560);
    pane->Create();
    pane->RelayoutPages();
    pane->MarkPagesEmbedded();
    pane->show();
    return pane;
}

std::vector<CTour::Entry> SettingsTourEntries(CTarnvikApp*) {
    std::vector<CTour::Entry> entries;
    entries.push_back(PopupPage(QStringLiteral("settings_system"), 0));
    entries.push_back(PopupPage(QStringLiteral("settings_video"), 1));
    entries.push_back(PopupPage(QStringLiteral("settings_map"), 2));
    entries.push_back({QStringLiteral("settings_pane"), []() -> QWidget* { return ShowSettingsPane(); }, 200,
                       &CTour::HideAndDeleteLater});
    entries.push_back(AllInOne(QStringLiteral("settings_all_in_one"), true));
    entries.push_back(AllInOne(QStringLiteral("settings_all_in_one_no_map"), false));
    return entries;
}

namespace {
const CTour::Registration kSettingsTourEntries(1300, &SettingsTourEntries);
}  // namespace

}  // namespace shell
