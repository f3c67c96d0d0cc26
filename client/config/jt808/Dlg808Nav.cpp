/*
 * Draws the tab column, with one button per entry of the page list and in its order. A click does
 * not change the column directly: it asks the main window made last to show the page, and that
 * window calls SelectTab back to mark the button. Pages are named by navigation id, while
 * SelectTab takes the position in the list.
 */
#include "Dlg808Nav.h"

#include <QPainter>

#include "Dlg808Main.h"
#include "PageSpec808.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "foundation/Language.h"
#include "platform/ui/DlgItem.h"

namespace {
// Without the skin's tab image a button keeps this size.
constexpr QSize kButtonSize(125, 36);
}  // namespace

CDlg808Nav::CDlg808Nav(QWidget* parent) : QWidget(parent) {
    // Named by its dialog id as the main window is: its buttons share ids with the main window's Get and Set.
    setObjectName(QStringLiteral("dlg1001"));
    for (const jt808::PageSpec* page : jt808::AllPages()) {
        auto* button = new CCxTextButton(this);
        // The control id is the navigation id itself; Button() searches by it.
        platform::ui::SetDlgCtrlID(button, page->navId);
        button->SetImages(controls::SkinFile(QStringLiteral("playback_tab_config.jpg")),
                          controls::SkinFile(QStringLiteral("playback_tab_config_over.jpg")));
        button->SetTextColor(RGB(0x80, 0x80, 0x80));
        button->SetHoverTextColor(RGB(0x05, 0x05, 0x05));
        if (button->width() <= 0 || button->height() <= 0) button->resize(kButtonSize);
        button->SetButtonText(CLanguage::Text(page->captionId));
        // Copied by value so that the click handler does not hold on to the loop's pointer.
        const int navId = page->navId;
        connect(button, &QAbstractButton::clicked, this, [navId] {
            if (CDlg808Main* main = CDlg808Main::Last()) main->ShowPage(navId);
        });
        m_buttons.push_back(button);
    }
    // Only marks the first tab; no page is shown by it.
    SelectTab(0);
}

void CDlg808Nav::SelectTab(int index) {
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        // An index outside the list leaves no button pressed.
        m_buttons[i]->m_bPressedLook = static_cast<int>(i) == index;
        m_buttons[i]->update();
    }
}

CCxTextButton* CDlg808Nav::Button(int navId) const {
    for (CCxTextButton* button : m_buttons)
        if (platform::ui::GetDlgCtrlID(button) == navId) return button;
    return nullptr;
}

void CDlg808Nav::resizeEvent(QResizeEvent*) {
    int y = 0;
    for (CCxTextButton* button : m_buttons) {
        button->move(0, y);
        // Each button adds its own height, so buttons of different skins still stack without gaps.
        y += button->height();
    }
}

void CDlg808Nav::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(222, 227, 233));
}
