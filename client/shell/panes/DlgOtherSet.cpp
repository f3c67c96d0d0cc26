/*
 * Builds a pane of picture buttons from one table, kButtons, and turns each click into a command
 * that opens another window or a web page. The constructor makes the labels and buttons,
 * OnInitDialog gives them text and pictures, and ApplyPrivileges later disables or hides some of
 * them. Clicks pass through OnCommand to the Open functions, most of them static so that they work
 * without a pane. Which buttons appear depends on client bits 11 and 12 and the account kind.
 */
#include "panes/DlgOtherSet.h"

#include <QFontMetrics>
#include <QLabel>
#include <QUrl>

#include <array>

#include "alarm/link/LinkageWindows.h"
#include "common/External.h"
#include "controls/ControlsEnv.h"
#include "controls/CxButton.h"
#include "controls/GlobalFont.h"
#include "foundation/Language.h"
#include "foundation/LogWriter.h"
#include "foundation/VersionsMgr.h"
#include "linkara/linkara.h"
#include "map/fence/FenceWindows.h"
#include "model/LoginSvrInfo.h"
#include "model/SvrVersion.h"
#include "model/UserPrivilegeManger.h"
#include "platform/CodePage.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/Window.h"
#include "settings/DialogTexts.h"
#include "settings/LoginFacts.h"
#include "settings/SettingsWindows.h"

namespace {

// Each group label shares its x with the first button of its group (24, 332, 640); a second button
// stands 142 px further right.
constexpr QSize kOtherSetSize(796, 220);
constexpr int kGroupTop = 42;
constexpr int kButtonTop = 66;
constexpr int kSessionBytes = 64;
// Account kind whose operators see the fence button in the bit-11 build.
constexpr int kFenceAccountKind = 1;

// One button: its control id, caption text id, the two skin pictures and its left edge. Records
// and fence share x 474, since the fence button takes the place of the records button.
struct ButtonSpec {
    int id;
    int captionId;
    const char* normal;
    const char* pressed;
    int x;
};

// The buttons in the template's order; 1008 is hidden unless the bit-11 build shows it.
constexpr std::array<ButtonSpec, 6> kButtons = {{
    {CDlgOtherSet::kIdAlarmSetup, 30001, "dlg_other_btn_alarm.jpg", "dlg_other_btn_alarm_over.jpg", 24},
    {CDlgOtherSet::kIdAlarmShield, 69000, "dlg_other_btn_dis_alarm.jpg", "dlg_other_btn_dis_alarm_over.jpg", 166},
    {CDlgOtherSet::kIdSystem, 39001, "dlg_other_btn_sys.jpg", "dlg_other_btn_sys_over.jpg", 332},
    {CDlgOtherSet::kIdRecords, 33035, "dlg_other_btn_record.jpg", "dlg_other_btn_record_over.jpg", 474},
    {CDlgOtherSet::kIdWebClient, 69317, "dlg_other_btn_web_client.jpg", "dlg_other_btn_web_client_over.jpg", 640},
    {CDlgOtherSet::kIdFence, 70215, "dlg_other_btn_record.jpg", "dlg_other_btn_record_over.jpg", 474},
}};

// The web client and fence buttons have no entry here, so a missing privilege does not disable
// them.
constexpr std::array<std::pair<int, int>, 4> kPrivileges = {{
    {CDlgOtherSet::kIdAlarmSetup, CDlgOtherSet::kPrivilegeAlarmSetup},
    {CDlgOtherSet::kIdAlarmShield, CDlgOtherSet::kPrivilegeAlarmShield},
    {CDlgOtherSet::kIdSystem, CDlgOtherSet::kPrivilegeSystem},
    {CDlgOtherSet::kIdRecords, CDlgOtherSet::kPrivilegeRecords},
}};

// A static inside the function is made on first use, so a caller does not depend on the order in
// which globals are initialised.
OtherSetServices& InstalledOtherSetServices() {
    static OtherSetServices services;
    return services;
}

int ReadSession(char* session, int size) {
    const auto read =
        InstalledOtherSetServices().getSession ? InstalledOtherSetServices().getSession : &LINKARA_GetSession;
    return read(session, size);
}

}  // namespace

// Replaces the whole set; one with a null getSession brings back the library's own function.
void SetOtherSetServices(OtherSetServices services) {
    InstalledOtherSetServices() = services;
}

CDlgOtherSet::CDlgOtherSet(QWidget* parent) : CDlgPopupBase(kDialogId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_OTHER_SET"));
    // A pane inside the main window, not a window of its own.
    if (parent) setWindowFlags(Qt::Widget);
    resize(kOtherSetSize);
    const std::array<std::pair<int, int>, 3> groups = {
        {{kIdAlarmGroup, 24}, {kIdSystemGroup, 332}, {kIdWebGroup, 640}}};
    for (size_t n = 0; n < groups.size(); ++n) {
        m_groups[n] = new QLabel(this);
        m_groups[n]->setGeometry(groups[n].second, kGroupTop, 200, 20);
        platform::ui::SetDlgCtrlID(m_groups[n], groups[n].first);
    }
    for (const ButtonSpec& spec : kButtons) {
        auto* button = new CCxButton(this);
        platform::ui::SetDlgCtrlID(button, spec.id);
        button->move(spec.x, kButtonTop);
        // The id is captured by value because the loop variable is gone by the time a click
        // arrives.
        connect(button, &QAbstractButton::clicked, this, [this, id = spec.id] { OnCommand(id); });
    }
    Button(kIdFence)->hide();
    // Made at once: the main window applies the privileges before the pane is first shown.
    Create();
}

CDlgOtherSet::~CDlgOtherSet() = default;

// The cast drops const only for the lookup. The result is null when no CCxButton has the id;
// callers here use it unchecked, so they must pass ids from kButtons.
CCxButton* CDlgOtherSet::Button(int id) const {
    return qobject_cast<CCxButton*>(platform::ui::GetDlgItem(const_cast<CDlgOtherSet*>(this), id));
}

// Relies on the labels and buttons the constructor has already made, which is why Create comes
// last there.
bool CDlgOtherSet::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(CLanguage::Text(69313));
    m_groups[0]->setText(CLanguage::Text(19993));
    m_groups[1]->setText(CLanguage::Text(33001));
    m_groups[2]->setText(CLanguage::Text(settings::kTextWebGroup));
    for (const ButtonSpec& spec : kButtons) {
        Button(spec.id)->SetImages(controls::SkinFile(QString::fromLatin1(spec.normal)),
                                   controls::SkinFile(QString::fromLatin1(spec.pressed)));
    }
    // With bit 12 only the alarm, shield, system and records buttons get captions, set lower (85
    // instead of 66), and the web group disappears.
    const bool bit12 = g_VersionsMgr.IsClientBit12() != 0;
    for (const ButtonSpec& spec : kButtons) {
        const bool captioned = !bit12 || spec.id == kIdAlarmSetup || spec.id == kIdAlarmShield ||
                               spec.id == kIdSystem || spec.id == kIdRecords;
        if (!captioned) continue;
        CCxButton* button = Button(spec.id);
        button->SetButtonText(CLanguage::Text(spec.captionId));
        button->m_nTextY = bit12 ? 85 : 66;
    }
    if (bit12) {
        m_groups[2]->hide();
        Button(kIdWebClient)->hide();
    }
    // Must follow the captions, whose widths it measures.
    FitCaptions();
    return true;
}

void CDlgOtherSet::FitCaptions() {
    // One size for every tile's caption: the shared font, or a pixel smaller while a caption (English "Local record
    // management") is wider than its tile.
    constexpr int kMarginPx = 4;
    constexpr int kSmallestPx = 9;
    QFont font = g_globalFont.GetNormalFont();
    // A caption 130 px wide needs a tile of at least 138 px with both margins. Hidden buttons
    // count too; those without a caption do not.
    const auto fits = [this](const QFont& f) {
        const QFontMetrics metrics(f);
        for (const ButtonSpec& spec : kButtons) {
            const CCxButton* button = Button(spec.id);
            const QString& caption = button->GetCaption();
            if (!caption.isEmpty() && metrics.horizontalAdvance(caption) + 2 * kMarginPx > button->width())
                return false;
        }
        return true;
    };
    while (!fits(font) && font.pixelSize() > kSmallestPx) font.setPixelSize(font.pixelSize() - 1);
    // Nothing to set when the shared font already fits. A font sized in points reports pixel size
    // -1, so the loop above does not run and this returns as well.
    if (font.pixelSize() == g_globalFont.GetNormalFont().pixelSize()) return;
    for (const ButtonSpec& spec : kButtons) Button(spec.id)->SetTextFont(0, -font.pixelSize(), 0, QString());
}

// Ignores the size passed in and centres by the current sizes: in a 1200 x 800 owner the 796 x 220
// pane goes to (202, 290).
void CDlgOtherSet::OnSizePopup(int, int) {
    if (QWidget* owner = parentWidget()) move((owner->width() - width()) / 2, (owner->height() - height()) / 2);
}

// Only takes buttons away by privilege: one disabled here is not enabled again by a later call.
void CDlgOtherSet::ApplyPrivileges() {
    for (const auto& [id, privilege] : kPrivileges) {
        if (!g_UserPrivilegeManger.HasPrivilege(privilege)) Button(id)->setEnabled(false);
    }
    if (g_VersionsMgr.IsClientBit11()) {
        m_groups[2]->hide();
        Button(kIdRecords)->hide();
        Button(kIdWebClient)->hide();
        if (settings::AccountKind() == kFenceAccountKind) Button(kIdFence)->show();
    }
}

void CDlgOtherSet::OnCommand(int id) {
    switch (id) {
        case kIdAlarmSetup:
            OpenAlarmSetup();
            break;
        case kIdAlarmShield:
            OpenAlarmShield();
            break;
        case kIdSystem:
            OpenSystemSettings();
            break;
        case kIdRecords:
            // The pane is a child widget, so the owner is looked up as the top-level window around
            // its parent.
            ManageRecords(parentWidget() ? parentWidget()->window() : nullptr);
            break;
        case kIdWebClient:
            OpenWebClient();
            break;
        case kIdFence:
            OpenFenceWindow();
            break;
        default:
            break;
    }
}

void CDlgOtherSet::OpenAlarmSetup() {
    alarmlink::OpenAlarmSetup();
}

void CDlgOtherSet::OpenAlarmShield() {
    alarmlink::OpenAlarmShield();
}

void CDlgOtherSet::OpenSystemSettings() {
    OpenSystemSetWindow();
}

void CDlgOtherSet::ManageRecords(QWidget* mainWindow) {
    OpenLocalRecordManager(platform::ui::HwndOf(mainWindow));
}

// The page name is appended directly, so webUrl has to end with a slash.
QString CDlgOtherSet::WebClientPage(const QString& webUrl, bool version2) {
    return webUrl +
           (version2 ? QStringLiteral("zelvor/index.html?userSession=") : QStringLiteral("login.html?userSession="));
}

QString CDlgOtherSet::OpenWebClient() {
    const QString page = WebClientPage(g_LoginSvrInfo.GetWebUrl(), g_SvrVersion.IsVersion2());
    // Logged before the session is appended; moved further down, this line would write the session
    // into the log.
    if (CLogWriter* log = CLogWriter::GetInstance()) log->Print(2, QStringLiteral("other-url") + page);
    // The session is a credential: it goes only to the platform's own web address.
    if (!shell::IsWebUrl(QUrl(page))) return {};
    char session[kSessionBytes + 1] = {};
    // The buffer is zeroed and one byte longer than the size passed, so a session that fills all
    // 64 bytes is still terminated.
    ReadSession(session, kSessionBytes);
    const QString address =
        page + QString::fromStdString(platform::AnsiToUtf8(platform::FieldText(session, kSessionBytes)));
    return shell::OpenWebPage(QUrl(address)) ? address : QString();
}

// Not static like the other commands, since it also hides this pane once the list is shown.
void CDlgOtherSet::OpenFenceWindow() {
    fence::ShowFenceList();
    hide();
}
