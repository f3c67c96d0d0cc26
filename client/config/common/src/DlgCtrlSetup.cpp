/*
 * Builds the navigation column from the plug-in's traits, one skinned button per entry, and stacks
 * the buttons on a grey ground. A click goes through SelectPage, which redraws the buttons and
 * then asks the page host held in the shared plug-in state to show the same key. The column holds
 * no pointer to the host itself.
 */
#include "config/DlgCtrlSetup.h"

#include <QPainter>

#include "config/DlgMainSetup.h"
#include "config/PluginState.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "foundation/Language.h"
#include "platform/ui/DlgItem.h"

CDlgCtrlSetup::CDlgCtrlSetup(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CDlgCtrlSetup"));
    for (const config::NavButton& entry : config::Traits().navigation) {
        auto* button = new CCxTextButton(this);
        platform::ui::SetDlgCtrlID(button, entry.id);
        button->SetImages(controls::SkinFile(QStringLiteral("playback_tab_config.jpg")),
                          controls::SkinFile(QStringLiteral("playback_tab_config_over.jpg")));
        button->SetTextColor(RGB(0x80, 0x80, 0x80));
        button->SetHoverTextColor(RGB(0x05, 0x05, 0x05));
        const CImgBase* image = button->StateImage(0);
        // A skin image that is missing or has no width would give an unusable button, so 125 by 36
        // stands in.
        const bool sized = image != nullptr && image->GetWidth() > 0;
        button->resize(sized ? QSize(image->GetWidth(), image->GetHeight()) : QSize(125, 36));
        connect(button, &QAbstractButton::clicked, this, [this, key = entry.key] { SelectPage(key); });
        m_buttons.emplace(entry.key, button);
    }
    for (const config::NavButton& entry : config::Traits().navigation)
        m_buttons[entry.key]->SetButtonText(CLanguage::Text(entry.captionId));
}

CCxTextButton* CDlgCtrlSetup::Button(int key) const {
    const auto it = m_buttons.find(key);
    return it != m_buttons.end() ? it->second : nullptr;
}

// The pressed look changes even when no page host is there; only the page switch is left out then.
void CDlgCtrlSetup::SelectPage(int key) {
    // The page host may be gone (or be another window's); the pointer clears itself then.
    auto* host = qobject_cast<CDlgMainSetup*>(config::State().pageHost.data());
    for (const auto& [buttonKey, button] : m_buttons) {
        button->m_bPressedLook = buttonKey == key;
        button->update();
    }
    if (host != nullptr) host->ShowPage(key);
}

void CDlgCtrlSetup::resizeEvent(QResizeEvent*) {
    // The height of the button with key 1 sets the step for the whole column: at 36 pixels the
    // tops are 0, 36, 72. Without that key the buttons are neither moved nor shown here.
    const CCxTextButton* second = Button(1);
    if (second == nullptr) return;
    int y = 0;
    for (const auto& [key, button] : m_buttons) {
        button->move(0, y);
        button->show();
        y += second->height();
    }
}

void CDlgCtrlSetup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(222, 227, 233));
}
