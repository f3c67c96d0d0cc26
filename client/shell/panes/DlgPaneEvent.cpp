#include "panes/DlgPaneEvent.h"

#include <QPainter>

#include "foundation/UIManager.h"
#include "frame/ShellMessages.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"

CDlgPaneEvent::CDlgPaneEvent(QWidget* parent) : CShellPane(kDialogId, "IDD_DLG_PANE_EVENT", parent) {
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_EVENTPANE_START, [this](WPARAM, LPARAM) -> LRESULT {
        m_bStarted = true;
        return 0;
    });
    target->SetHandler(WM_SNAPSHOT_EVENT, [this](WPARAM wParam, LPARAM) -> LRESULT {
        m_nLastSnapshotEvent = static_cast<int>(wParam);
        return 0;
    });
}

CDlgPaneEvent::~CDlgPaneEvent() {
    for (_tagEventInfo* event : m_systemEvents) g_EventPool.Put(event);
}

void CDlgPaneEvent::AddSystemEvent(_tagEventInfo* pEvent) {
    if (!pEvent) return;
    m_systemEvents.push_front(pEvent);
    while (m_systemEvents.size() > kMaxSystemEvents) {
        g_EventPool.Put(m_systemEvents.back());
        m_systemEvents.pop_back();
    }
}

void CDlgPaneEvent::PaintBackground(QPainter& painter) {
    platform::ui::CPaintDC dc(&painter);
    g_UIManager.FillPaneEvent(platform::ui::HwndOf(this), dc.GetSafeHdc());
}
