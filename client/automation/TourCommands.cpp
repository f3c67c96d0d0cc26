// The screenshot tour's entries for the device-command windows not pictured elsewhere: the speech window's
// preset-sentence menu.

#include "automation/Tour.h"

#include <QMenu>

#include <memory>

#include "automation/TourMenus.h"
#include "command/messaging/DlgCmdSend.h"
#include "command/messaging/MessagingWindows.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "platform/ui/DlgItem.h"
#include "services/MenuManager.h"

namespace shell {

std::vector<CTour::Entry> CommandsTourEntries(CTarnvikApp*) {
    auto menu = std::make_shared<QMenu*>(nullptr);
    return {{QStringLiteral("speech_presets_menu"),
             [menu]() -> QWidget* {
                 // Two sentences, so the menu lists them above its settings entry.
                 if (g_ConfigLumivoINI.GetTtsText(0).isEmpty()) {
                     g_ConfigLumivoINI.SetTtsText(0, CLanguage::Text(91300));
                     g_ConfigLumivoINI.SetTtsText(2, CLanguage::Text(91301));
                 }
                 CDlgCmdSend& window = messaging::SpeechWindow();
                 window.show();
                 QWidget* button = platform::ui::GetDlgItem(&window, CDlgCmdSend::kIdPreset);
                 if (button == nullptr) return nullptr;
                 // The window's own menu runs modally; the tour pops up the same entries.
                 *menu = new QMenu(&window);
                 g_MenuManager.AddTtsTextItems(*menu);
                 (*menu)->popup(button->mapToGlobal(QPoint(0, button->height())));
                 return ShowWithPopup(&window, *menu, window.width());
             },
             150,
             [menu](QWidget* picture) {
                 if (*menu != nullptr) {
                     (*menu)->close();
                     delete *menu;
                     *menu = nullptr;
                 }
                 messaging::SpeechWindow().hide();
                 if (picture != nullptr) {
                     picture->close();
                     delete picture;
                 }
             }}};
}

namespace {
const CTour::Registration kCommandsTourEntries(3300, &CommandsTourEntries);
}  // namespace

}  // namespace shell
