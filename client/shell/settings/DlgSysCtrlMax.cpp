/*
 * Keeps captions and buttons in two maps under the same page key. AddPage fills the first, Create
 * turns it into buttons once, and a click goes through SelectPage, which marks the button and then
 * tells the parent. A page added after Create gets no button.
 */
#include "settings/DlgSysCtrlMax.h"

#include <QPainter>

#include "common/ShellMessages.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/Drawing.h"
#include "foundation/Language.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/Window.h"

CDlgSysCtrlMax::CDlgSysCtrlMax(QWidget* parent) : CShellPane(kDialogId, "IDD_DLG_SYS_CTRL_MAX", parent) {}

CDlgSysCtrlMax::~CDlgSysCtrlMax() = default;

void CDlgSysCtrlMax::AddPage(int nKey, int nTextId) {
    m_pages.emplace(nKey, nTextId);
}

void CDlgSysCtrlMax::Create() {
    // A second call would make duplicate buttons that the map does not take.
    if (m_bCreated) return;
    m_bCreated = true;
    for (const auto& [key, textId] : m_pages) {
        auto* button = new CCxTextButton(this);
        platform::ui::SetDlgCtrlID(button, kIdFirstPage + key);
        button->SetImages(controls::SkinFile(QStringLiteral("playback_tab.jpg")),
                          controls::SkinFile(QStringLiteral("playback_tab_over.jpg")));
        button->SetButtonText(CLanguage::Text(textId));
        button->show();
        // The difference is 20, so key 20 (id 61020) is still connected, while key 21 gets a
        // button whose click selects nothing.
        if (key <= kIdLastPage - kIdFirstPage)
            connect(button, &QAbstractButton::clicked, this, [this, key] { SelectPage(key); });
        m_buttons.emplace(key, button);
    }
    LayoutButtons();
    SelectPage(0);
}

int CDlgSysCtrlMax::GetButtonWidth() const {
    return m_buttons.empty() ? 0 : m_buttons.begin()->second->width();
}

CCxTextButton* CDlgSysCtrlMax::Button(int nKey) const {
    const auto it = m_buttons.find(nKey);
    return it == m_buttons.end() ? nullptr : it->second;
}

// The map runs in ascending key order, not in order of registration: keys 0, 2 and 5 with buttons
// 30 high land at y = 0, 30 and 60.
void CDlgSysCtrlMax::LayoutButtons() {
    int y = 0;
    for (const auto& [key, button] : m_buttons) {
        button->move(0, y);
        y += button->height();
    }
}

void CDlgSysCtrlMax::MarkCurrent(int nKey) {
    for (const auto& [key, button] : m_buttons) {
        button->m_bPressedLook = key == nKey ? TRUE : FALSE;
        button->update();
    }
}

void CDlgSysCtrlMax::SelectPage(int nKey) {
    MarkCurrent(nKey);
    // SendMessage returns only after the parent has handled the selection, so the parent must be
    // ready for it when Create runs.
    if (parentWidget() != nullptr)
        SendMessage(platform::ui::HwndOf(parentWidget()), WM_SYSPAGE_SELECT, static_cast<WPARAM>(nKey), 0);
}

void CDlgSysCtrlMax::PaintBackground(QPainter& painter) {
    FillWindowRect(&painter, this, RGB(0xDE, 0xE3, 0xE9));
}
