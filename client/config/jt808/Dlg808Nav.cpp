#include "Dlg808Nav.h"

#include <QVBoxLayout>

#include "Dlg808Main.h"
#include "PageSpec808.h"
#include "controls/CxTextButton.h"
#include "foundation/Language.h"
#include "platform/ui/DlgItem.h"

CDlg808Nav::CDlg808Nav(QWidget* parent) : QWidget(parent) {
    // Named by its dialog id as the main window is: its buttons share ids with the main window's Get and Set.
    setObjectName(QStringLiteral("dlg1001"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 12, 6, 12);
    column->setSpacing(6);
    for (const jt808::PageSpec* page : jt808::AllPages()) {
        auto* button = new CCxTextButton(this);
        platform::ui::SetDlgCtrlID(button, page->navId);
        button->setText(CLanguage::Text(page->captionId));
        button->setMinimumHeight(32);
        const int navId = page->navId;
        connect(button, &QAbstractButton::clicked, this, [navId] {
            if (CDlg808Main* main = CDlg808Main::Last()) main->ShowPage(navId);
        });
        column->addWidget(button);
        m_buttons.push_back(button);
    }
    column->addStretch(1);
}

void CDlg808Nav::SelectTab(int index) {
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i]->setCheckable(true);
        m_buttons[i]->setChecked(static_cast<int>(i) == index);
    }
}

CCxTextButton* CDlg808Nav::Button(int navId) const {
    for (CCxTextButton* button : m_buttons)
        if (platform::ui::GetDlgCtrlID(button) == navId) return button;
    return nullptr;
}
