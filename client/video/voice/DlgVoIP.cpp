/*
 * Ties the voice panel's widgets to the core that holds the mode and the running state. Clicks go
 * into m_core, and so do the state messages of talk-back, monitor and broadcast and the timer,
 * through handlers set in the constructor. The core acts on the outside through the host methods,
 * which open the picker, show tips and reach the main window. Refresh copies the core's state back
 * into the widgets, so they hold no state of their own to keep in step.
 */
#include "video/voice/DlgVoIP.h"

#include <QRadioButton>
#include <QResizeEvent>

#include "common/ShellHelpers.h"
#include "controls/ControlsEnv.h"
#include "controls/CxButton.h"
#include "controls/ImgBase.h"
#include "controls/TransparentStatic.h"
#include "devtree/pickers/DlgDevList.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "foundation/LayoutMgr.h"
#include "foundation/VersionsMgr.h"
#include "model/DevBase.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/Time.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "services/KestovaServices.h"
#include "services/ShellFrame.h"
#include "video/VideoHost.h"
#include "video/voice/CallServiceTalkback.h"
#include "video/voice/DlgDravoTalkBack.h"
#include "video/voice/VoiceBroadcast.h"
#include "video/voice/VoiceMessages.h"
#include "video/voice/VoiceMonitor.h"
#include "video/voice/VoiceTalkback.h"

namespace {

constexpr UINT_PTR kStopTimer = 0;
constexpr UINT kTimerMs = 1000;
// The position is the mode given to the core: 0 talk-back, 1 monitor, 2 broadcast. kRadioTexts and
// m_pRadios follow the same order.
constexpr int kRadioIds[3] = {CDlgVoIP::kIdTalkback, CDlgVoIP::kIdMonitor, CDlgVoIP::kIdBroadcast};
constexpr UINT kRadioTexts[3] = {25023, 25024, 25022};

}  // namespace

CDlgVoIP::CDlgVoIP(QWidget* parent) : CSkinPngDlg(kDialogId, parent) {
    // Makes the panel a plain child inside its parent instead of a window of its own.
    setWindowFlags(Qt::Widget);
    for (int i = 0; i < 3; ++i) {
        m_pRadios[i] = new QRadioButton(CLanguage::Text(kRadioTexts[i]), this);
        m_pRadios[i]->setObjectName(QString::number(kRadioIds[i]));
        // The clicked signal comes from the user only, not from setChecked, so Refresh can set the
        // radios without calling back into SetMode.
        connect(m_pRadios[i], &QRadioButton::clicked, this, [this, i] { m_core.SetMode(i); });
    }
    m_pButton = new CCxButton(this);
    m_pButton->setObjectName(QString::number(kIdStartStop));
    m_pButton->SetImages();  // the plain skinned look
    m_pButton->SetButtonText(CLanguage::Text(25030));
    if (g_VersionsMgr.IsClientBit18()) {
        m_pButton->SetTextColor(RGB(255, 255, 255));
        m_pButton->SetHoverTextColor(RGB(255, 255, 255));
        m_pButton->SetImages(controls::SkinFile(QStringLiteral("vur_btn_bk.jpg")),
                             controls::SkinFile(QStringLiteral("vur_btn_bk_over.jpg")),
                             controls::SkinFile(QStringLiteral("vur_btn_bk_over.jpg")),
                             controls::SkinFile(QStringLiteral("vur_btn_bk_unenable.jpg")));
    }
    // Layout only moves the button and centres it by its width, so its size is settled here.
    m_pButton->resize(90, 24);
    connect(m_pButton, &QAbstractButton::clicked, this, [this] { OnStartStop(); });
    m_pStatus = new CTransparentStatic(this, SS_CENTER);
    m_pStatus->setObjectName(QString::number(kIdStatus));
    m_pTarget = new CTransparentStatic(this, SS_CENTER);
    m_pTarget->setObjectName(QString::number(kIdTarget));

    m_pBackground.reset(CreateImageObject(1));
    // Load says an image object was made, not that the file was read: the width tells.
    m_pBackground->Load(controls::SkinFile(QStringLiteral("pane_voip.png")));
    // The skin gets a bare pointer while m_pBackground owns the image, which is why the destructor
    // takes the pointer back before the members go.
    if (m_pBackground->GetWidth() > 0) SetSkinImage(m_pBackground.get());

    CVoiceTalkback::GetInstance()->SetNotify(platform::ui::HwndOf(this), WM_VOICE_TALKBACK_STATE);
    g_VoiceBroadcast.SetNotify(platform::ui::HwndOf(this), WM_VOICE_BROADCAST_STATE);
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    // WPARAM is unsigned and as wide as a pointer; going through intptr_t brings the sign back, so
    // a code sent as -1 arrives as -1.
    const auto code = [](WPARAM w) { return static_cast<int>(static_cast<intptr_t>(w)); };
    target->SetHandler(WM_VOICE_MONITOR_STATE, [this, code](WPARAM w, LPARAM) -> LRESULT {
        m_core.OnMonitorMessage(code(w));
        return 0;
    });
    target->SetHandler(WM_VOICE_TALKBACK_STATE, [this, code](WPARAM w, LPARAM) -> LRESULT {
        m_core.OnTalkbackMessage(code(w));
        return 0;
    });
    target->SetHandler(WM_VOICE_BROADCAST_STATE, [this, code](WPARAM w, LPARAM) -> LRESULT {
        m_core.OnBroadcastMessage(code(w));
        return 0;
    });
    target->SetHandler(WM_TIMER, [this](WPARAM w, LPARAM) -> LRESULT {
        // WM_TIMER carries the timer's id in its first parameter; ids other than the panel's own
        // are ignored.
        if (w == kStopTimer) m_core.OnTimer();
        return 0;
    });
    ApplyKindAvailability();
    Refresh();
}

CDlgVoIP::~CDlgVoIP() {
    // The core works through this object's host methods, so it is shut down first, while the
    // widgets and the window behind them still exist.
    m_core.Destroy();
    // The broadcast singleton outlives the panel: it must not post to a window that is gone.
    g_VoiceBroadcast.SetNotify(nullptr, 0);
    SetSkinImage(nullptr);
}

void CDlgVoIP::InstallVoiceServices() {
    // Starts from the services already installed and replaces two makers, so the others survive
    // the write-back.
    KestovaServices services = GetKestovaServices();
    services.makeVoicePanel = [](QWidget* parent) -> IVoicePanel* { return new CDlgVoIP(parent); };
    services.makeTalkbackSetup = [](QWidget* parent) -> QWidget* {
        auto* window = new CDlgDravoTalkBack(parent);
        window->Create();
        return window;
    };
    SetKestovaServices(std::move(services));
}

// A result of 1 means only that the request was started; the outcome follows later. Without a
// vehicle or main device the result is 0 and no tip appears, even with showResult.
int CDlgVoIP::CallTalkback(int vehicleId, bool showResult) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(vehicleId);
    const auto device = vehicle ? g_VehicleBaseMgr.GetMainDevice(vehicleId) : nullptr;
    if (!device) return 0;
    return CCallServiceTalkback::Instance().Call(device->GetIdnoText(), vehicle->GetDriverPhone(), showResult);
}

// Asks the shared talk-back object rather than a panel's core, so callers need no panel.
bool CDlgVoIP::IsTalkingWith(const QString& idno) {
    const CVoiceTalkback* talkback = CVoiceTalkback::GetInstance();
    return talkback->IsRunning() && talkback->IsDevice(idno);
}

bool CDlgVoIP::IsListeningTo(int vehicleId, int channel) {
    const CVoiceMonitor* monitor = CVoiceMonitor::GetInstance();
    return monitor->IsRunning() && monitor->IsMonitoring(vehicleId, channel);
}

void CDlgVoIP::OnStartStop() {
    m_core.OnStartStop();
}

void CDlgVoIP::ApplyKindAvailability() {
    const auto radios = m_core.ApplyKindAvailability(g_LayoutMgr.IsTalkBackEnabled(), g_LayoutMgr.IsMonitorEnabled(),
                                                     g_LayoutMgr.IsBroadcastEnabled());
    for (int i = 0; i < 3; ++i) m_pRadios[i]->setVisible(radios.show[i]);
    // Brings the checked radio and the texts in line with the mode the core holds after the
    // change.
    Refresh();
}

QString CDlgVoIP::StatusText() const {
    return m_pStatus->GetWindowText();
}

QString CDlgVoIP::TargetText() const {
    return m_pTarget->GetWindowText();
}

void CDlgVoIP::resizeEvent(QResizeEvent* event) {
    CSkinPngDlg::resizeEvent(event);
    Layout();
}

void CDlgVoIP::Layout() {
    const int margin = (g_VersionsMgr.IsClientBit12() || g_VersionsMgr.IsClientBit18()) ? 35 : 30;
    const int w = width();
    const int h = height();
    // The lines are stacked upwards from the bottom edge. With a height of 200 and a line of 20
    // the target takes 120 to 140 and the status 145 to 165; the button starts at 170, or at 165
    // with the larger margin, so it never overlaps the status.
    const int line = fontMetrics().height() + 4;
    for (int i = 0; i < 3; ++i) m_pRadios[i]->setGeometry(20, 12 + i * 24, std::max(0, w - 40), 22);
    m_pButton->move((w - m_pButton->width()) / 2, h - margin);
    m_pStatus->setGeometry(0, h - 35 - line, w, line);
    m_pTarget->setGeometry(0, h - 40 - 2 * line, w, line);
}

// ---- host

HWND CDlgVoIP::NotifyWindow() {
    return platform::ui::HwndOf(this);
}

void CDlgVoIP::ShowTip(UINT nTextId) {
    ShowMsgTipById(nTextId, MsgTipOk);
}

// Any ending other than OK counts as a no.
bool CDlgVoIP::Ask(UINT nTextId) {
    return ShowMsgTipById(nTextId, MsgTipOkCancel) == IDOK;
}

// Nothing returned means the user cancelled. The single selection and the checked list are both
// copied whatever bMulti says, so the reader has to choose the one that fits its request.
std::optional<VoicePick> CDlgVoIP::Pick(bool bMulti, bool bOfferChannels) {
    CDlgDevList picker(this);
    picker.m_nCheckMode = bMulti ? 1 : 0;
    picker.m_nShowChannels = bOfferChannels ? 1 : 0;
    if (picker.DoModal() != IDOK) return std::nullopt;
    VoicePick pick;
    pick.nVehicleId = picker.m_nSelectedVehicle;
    pick.nChannel = picker.m_nSelectedChannel;
    pick.vehicleIds = picker.m_checkedVehicles;
    return pick;
}

void CDlgVoIP::ShowTalkbackSetup() {
    if (const auto& show = GetVideoHost().showTalkbackSetup) show();
}

bool CDlgVoIP::IsPreviewSoundOn() {
    return shell::FrameIsPreviewSoundOn();
}

// Clears the main window's sound switch as well, whereas StopAllPreviewSound stops the sound and
// leaves the switch as it is.
void CDlgVoIP::SwitchOffPreviewSound() {
    shell::FrameStopPreviewSound();
    shell::FrameSetPreviewSoundOn(false);
}

void CDlgVoIP::StopAllPreviewSound() {
    shell::FrameStopPreviewSound();
}

void CDlgVoIP::ShowToast(const QString& body, const QString& title) {
    shell::FramePopupTip(body, title);
}

void CDlgVoIP::AddSystemEvent(int nType, const QString& text, int nHighlight) {
    shell::FrameSystemEvent(nType, text, nHighlight);
}

void CDlgVoIP::CallService(const QString& deviceIdno, const QString& telephone) {
    // The core gets no result back, so showResult is fixed to true and the outcome's text reaches
    // the user as a tip.
    CCallServiceTalkback::Instance().Call(deviceIdno, telephone, true);
}

void CDlgVoIP::StartTimer() {
    platform::ui::MessageTargetOf(this)->SetTimer(kStopTimer, kTimerMs);
}

void CDlgVoIP::KillTimer() {
    platform::ui::MessageTargetOf(this)->KillTimer(kStopTimer);
}

// The millisecond count wraps to 0 after about 49.7 days, so times have to be compared by unsigned
// difference: 5 - 0xFFFFFFFB still gives 10.
DWORD CDlgVoIP::Tick() {
    return GetTickCount();
}

void CDlgVoIP::Refresh() {
    const bool running = m_core.IsRunning();
    for (int i = 0; i < 3; ++i) {
        // Locked while something runs, so the user cannot switch the mode under a running
        // operation.
        m_pRadios[i]->setEnabled(!running);
        // Qt does not let the checked radio of an exclusive group be unchecked directly. Going
        // from mode 0 to 2, the false for radio 0 has no effect, and the true for radio 2 is what
        // clears it.
        m_pRadios[i]->setChecked(i == m_core.GetMode());
    }
    m_pButton->SetButtonText(CLanguage::Text(running ? 25031 : 25030));
    m_pStatus->SetWindowText(m_core.GetStatusText());
    m_pTarget->SetWindowText(m_core.GetTargetText());
}
