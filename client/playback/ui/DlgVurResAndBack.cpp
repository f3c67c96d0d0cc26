/*
 * Shows two buttons side by side, one for tracks and one for recordings, and passes a click on to
 * the shell frame as a top bar command. The mode given to the constructor decides which button
 * looks pressed; nothing here changes it afterwards. The owner has to call PlaceButtons to lay the
 * buttons out, since this widget does not do so itself.
 */
#include "playback/ui/DlgVurResAndBack.h"

#include <QPainter>

#include "controls/ControlsEnv.h"
#include "controls/CxButton.h"
#include "foundation/Language.h"
#include "foundation/UIManager.h"
#include "foundation/VersionsMgr.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"
#include "services/ShellFrame.h"

namespace {

// The caption colour of the pressed (current module's) button and of a button under the pointer.
COLORREF ActiveCaptionColour() {
    return g_VersionsMgr.IsSubClientBit0() ? RGB(255, 127, 42) : RGB(243, 250, 51);
}

}  // namespace

CDlgVurResAndBack::CDlgVurResAndBack(int nMode, QWidget* parent) : QWidget(parent), m_nMode(nMode) {
    setObjectName("IDD_DLG_VUR_RES_AND_BACK");
    // Addresses of the member pointers let one loop create and set up both buttons.
    const std::pair<CCxButton**, int> buttons[] = {{&m_pTrack, kIdTrack}, {&m_pRecord, kIdRecord}};
    for (const auto& [button, id] : buttons) {
        *button = new CCxButton(this);
        platform::ui::SetDlgCtrlID(*button, id);
        (*button)->SetImages(controls::SkinFile(QStringLiteral("btn_vur_track_res_normal.jpg")),
                             controls::SkinFile(QStringLiteral("btn_vur_track_res_over.jpg")),
                             controls::SkinFile(QStringLiteral("btn_vur_track_res_over.jpg")));
        (*button)->SetHoverTextColor(ActiveCaptionColour());
    }
    m_pTrack->SetButtonText(CLanguage::Text(69301));
    m_pRecord->SetButtonText(CLanguage::Text(69311));
    connect(m_pTrack, &QAbstractButton::clicked, this, [this] { OnTrack(); });
    connect(m_pRecord, &QAbstractButton::clicked, this, [this] { OnRecord(); });
    ApplyPressedLooks();
}

CDlgVurResAndBack::~CDlgVurResAndBack() = default;

void CDlgVurResAndBack::ApplyPressedLooks() {
    // Exactly one button is pressed: a mode other than kModeTrack selects the record button.
    m_pTrack->m_bPressedLook = m_nMode == kModeTrack ? TRUE : FALSE;
    m_pRecord->m_bPressedLook = m_nMode != kModeTrack ? TRUE : FALSE;
    // The pressed caption takes the hover colour.
    for (CCxButton* button : {m_pTrack, m_pRecord})
        button->SetTextColor(button->m_bPressedLook ? ActiveCaptionColour() : RGB(255, 255, 255));
    // The pressed look is a plain field, so a repaint has to be requested after it is set.
    m_pTrack->update();
    m_pRecord->update();
}

void CDlgVurResAndBack::PlaceButtons(int left, int width) {
    // A width of 210 gives two buttons of 100 with a gap of 10. The height is this widget's own
    // less 15 at the top, so the widget must have its size before this call.
    const int buttonWidth = (width - 10) / 2;
    const int buttonHeight = height() - 15;
    m_pTrack->setGeometry(left, 15, buttonWidth, buttonHeight);
    m_pRecord->setGeometry(left + buttonWidth + 10, 15, buttonWidth, buttonHeight);
}

void CDlgVurResAndBack::OnTrack() {
    // Sets the looks from m_nMode again, so the click itself does not move the pressed state to
    // the other button.
    ApplyPressedLooks();
    RunTopBarCommand(shell::kTopBarTrack);
}

void CDlgVurResAndBack::OnRecord() {
    ApplyPressedLooks();
    RunTopBarCommand(shell::kTopBarRecord);
}

void CDlgVurResAndBack::RunTopBarCommand(int nCommand) {
    shell::FrameTopBarCommand(nCommand);
}

void CDlgVurResAndBack::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Wraps the painter to give the skin code a device context handle; the painter is declared
    // first and so outlives it.
    platform::ui::CPaintDC dc(&painter);
    g_UIManager.FillRecSearchBk(platform::ui::HwndOf(this), dc.GetSafeHdc());
}
