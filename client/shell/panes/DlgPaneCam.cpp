/*
 * Stacks a device status list over an optional voice panel and forwards vehicle and voice requests
 * to them. The voice panel exists only if a factory is installed when the pane is built, so each
 * use of m_pVoice checks for null. Every resize runs Relayout.
 */
#include "panes/DlgPaneCam.h"

#include <QPainter>

#include "foundation/UIManager.h"
#include "devtree/info/DlgDevStatus.h"
#include "frame/KestovaServices.h"
#include "panes/VoicePanel.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"

CDlgPaneCam::CDlgPaneCam(QWidget* parent) : CShellPane(kDialogId, "IDD_DLG_PANE_CAM", parent) {
    m_pDevStatus = new CDlgDevStatus(this);
    if (const auto& make = GetKestovaServices().makeVoicePanel) m_pVoice = make(this);
}

void CDlgPaneCam::StartVoice(int nVehicleId, int nKind, int nChannel) {
    if (m_pVoice) m_pVoice->Start(nVehicleId, nKind, nChannel);
}

// Calls OnStartStop only while voice runs, so a stop request with nothing running has no effect.
void CDlgPaneCam::StopVoice(int) {
    if (m_pVoice && m_pVoice->IsRunning()) m_pVoice->OnStartStop();
}

// Without a voice panel there is nothing to confirm, so the answer is true.
bool CDlgPaneCam::ConfirmStopVoice() {
    return !m_pVoice || m_pVoice->ConfirmStop();
}

CDlgPaneCam::~CDlgPaneCam() = default;

void CDlgPaneCam::SetStatusVehicle(int nVehicleId) {
    m_pDevStatus->SetVehicle(nVehicleId);
}

void CDlgPaneCam::Relayout() {
    // The status tab's list inside the pane's frame; the voice panel below it.
    constexpr int kVoiceHeight = 190;
    const QRect inner = rect().adjusted(2, 2, -2, -2);
    if (!m_pVoice) {
        m_pDevStatus->setGeometry(inner);
        return;
    }
    m_pVoice->ApplyKindAvailability();
    // The voice panel gets at most half: an inner height of 496 gives it 190, one of 200 gives
    // 100.
    const int voiceHeight = std::min(kVoiceHeight, inner.height() / 2);
    m_pDevStatus->setGeometry(inner.adjusted(0, 0, 0, -voiceHeight));
    // QRect::bottom() is the last row inside, hence the + 1 to make the panels meet without
    // overlap.
    m_pVoice->Widget()->setGeometry(inner.left(), inner.bottom() + 1 - voiceHeight, inner.width(), voiceHeight);
}

void CDlgPaneCam::PaintBackground(QPainter& painter) {
    platform::ui::CPaintDC dc(&painter);
    g_UIManager.DrawPaneCam(dc.GetSafeHdc(), RECT{0, 0, width(), height()});
}

void CDlgPaneCam::resizeEvent(QResizeEvent* event) {
    CShellPane::resizeEvent(event);
    Relayout();
}
