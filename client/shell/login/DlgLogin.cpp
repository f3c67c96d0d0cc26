/*
 * Runs the login dialog from the first input to the hand-over to the main window. OnInitDialog
 * fills and arranges the controls, and a timer then starts the automatic login if it is set.
 * OnLogin starts an attempt whose result comes back as a window message; success starts the
 * loader, and each of its step messages starts the next download until LOAD_FINISHED. The flags
 * m_bLoggingIn, m_bLoading and m_bFinishing hold the state: they must be cleared whenever an
 * attempt ends, because late messages are dropped by testing m_bLoggingIn.
 */
#include "login/DlgLogin.h"

#include <algorithm>
#include <cstring>

#include <QApplication>
#include <QFontMetrics>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QWindow>

#include "common/External.h"
#include "common/ShellHelpers.h"
#include "controls/ControlsEnv.h"
#include "controls/CxButton.h"
#include "controls/CxTextButton.h"
#include "controls/Drawing.h"
#include "controls/GlobalFont.h"
#include "controls/GuiCheckBox.h"
#include "controls/ImgBase.h"
#include "controls/MRUComboBox.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "foundation/LogWriter.h"
#include "foundation/VersionsMgr.h"
#include "login/DlgLoginSet.h"
#include "login/DlgUgrade.h"
#include "login/LoginCodes.h"
#include "login/LoginHost.h"
#include "model/LoginSvrInfo.h"
#include "model/MgrConfig.h"
#include "model/QueryRecordStore.h"
#include "model/SvrVersion.h"
#include "model/UserPrivilegeManger.h"
#include "platform/CodePage.h"
#include "platform/Paths.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/PictureFile.h"
#include "platform/ui/Window.h"
#include "app/AppLibraries.h"

using namespace shell::login_id;

namespace {

constexpr QSize kTemplateSize(480, 330);
constexpr int kMaxUserChars = 32;
constexpr int kMaxPasswordChars = 128;
constexpr int kPrivilegeMyMap = 611;

// Template 142 in pixels: the controls' places before a variant moves them.
const std::map<int, QRect>& TemplateRects() {
    static const std::map<int, QRect> rects = {{kUserLabel, QRect(40, 140, 100, 24)},
                                               {kUser, QRect(150, 140, 250, 24)},
                                               {kPasswordLabel, QRect(40, 172, 100, 24)},
                                               {kPassword, QRect(150, 172, 250, 24)},
                                               {kServerLabel, QRect(40, 204, 100, 24)},
                                               {kServer, QRect(150, 204, 250, 24)},
                                               {kPortLabel, QRect(40, 300, 60, 20)},
                                               {kPort, QRect(100, 300, 60, 20)},
                                               {kSpare, QRect(170, 300, 60, 20)},
                                               {kStatic, QRect(240, 300, 60, 20)},
                                               {kRemember, QRect(150, 236, 120, 20)},
                                               {kAutoLogin, QRect(280, 236, 120, 20)},
                                               {kLogin, QRect(150, 272, 76, 24)},
                                               {kExit, QRect(244, 272, 76, 24)},
                                               {kSettings, QRect(400, 6, 20, 20)},
                                               {kMinimise, QRect(426, 6, 20, 20)},
                                               {kClose, QRect(452, 6, 20, 20)}};
    return rects;
}

QString Trimmed(const QString& text) {
    return text.trimmed();
}

std::string Ansi(const QString& text) {
    // The login library takes plain char strings, so the texts go from UTF-16 to the ANSI code
    // page first.
    return platform::Utf16ToAnsi(text.toStdU16String());
}

// The first entry after the first (wrapping round to it) that begins with text, case-insensitive; -1 none.
int FindPrefix(const QComboBox* box, const QString& text) {
    const int count = box->count();
    // With three entries the order is 1, 2, 0. With one entry, n = 1 gives index 0, so it is
    // tested too; an empty box skips the loop and gives -1.
    for (int n = 1; n <= count; ++n) {
        const int i = n % count;
        if (box->itemText(i).startsWith(text, Qt::CaseInsensitive)) return i;
    }
    return -1;
}

}  // namespace

CDlgLogin::CDlgLogin(ILoginHost* host, QWidget* parent) : CSkinPngDlg(kTemplateId, parent), m_pHost(host) {
    setObjectName(QStringLiteral("IDD_DLG_LOGIN"));
    m_hWnd = platform::ui::HwndOf(this);
    BuildControls();
    // Login results, loader steps and timers all come in as messages to this window, so they are
    // handled one after another between the user's own clicks.
    auto* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_LOGIN_STATE, [this](WPARAM w, LPARAM) { return OnLoginState(w); });
    target->SetHandler(WM_MSG_LOAD, [this](WPARAM w, LPARAM l) { return OnLoadStep(w, l); });
    target->SetHandler(WM_TIMER, [this](WPARAM id, LPARAM) -> LRESULT {
        if (id == kTimerStart) OnStartTimer();
        if (id == kTimerHandOver) OnHandOverTimer();
        return 0;
    });
}

CDlgLogin::~CDlgLogin() {
    // No login callback may reach this window once it is gone; a loader request still open stops here.
    shell::Libs().regLoginMsg(nullptr, nullptr);
    m_loader.StopDeviceDownload();
}

void CDlgLogin::LoginMsgProc(int nCode, void* pUser) {
    // The user value is the window handle, never the object: a handle of a closed window posts nowhere.
    PostMessage(static_cast<HWND>(pUser), WM_LOGIN_STATE, static_cast<WPARAM>(nCode), 0);
}

CDlgLogin::State CDlgLogin::GetState() const {
    if (!m_bLoggingIn) return State::Idle;
    // Finishing is tested before loading because m_bLoading is still set when LOAD_FINISHED
    // arrives; the other way round, Finishing would not be seen.
    if (m_bFinishing) return State::Finishing;
    return m_bLoading ? State::Loading : State::LoggingIn;
}

QWidget* CDlgLogin::Item(int id) const {
    // The lookup wants a non-const parent; the cast lets const methods such as GetState's
    // neighbours find controls, and nothing is changed here.
    return platform::ui::GetDlgItem(const_cast<CDlgLogin*>(this), id);
}

// Makes the controls without places or texts. Each gets its control id, since Item, the layout and
// the button pictures reach the controls by id and not by member.
void CDlgLogin::BuildControls() {
    const auto label = [this](int id) {
        auto* l = new QLabel(this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        platform::ui::SetDlgCtrlID(l, id);
        return l;
    };
    m_userLabel = label(kUserLabel);
    m_passwordLabel = label(kPasswordLabel);
    m_serverLabel = label(kServerLabel);
    m_portLabel = label(kPortLabel);
    m_static = label(kStatic);
    const auto combo = [this](int id, int maxChars) {
        auto* box = new CMRUComboBox(this);
        box->setEditable(true);
        // Pressing Enter in the box must not add what was typed; entries are added after a
        // successful login only.
        box->setInsertPolicy(QComboBox::NoInsert);
        // A maxChars of 0 means no limit, as for the server box.
        if (maxChars > 0) box->lineEdit()->setMaxLength(maxChars);
        platform::ui::SetDlgCtrlID(box, id);
        return box;
    };
    m_user = combo(kUser, kMaxUserChars);
    m_server = combo(kServer, 0);
    const auto edit = [this](int id) {
        auto* e = new QLineEdit(this);
        platform::ui::SetDlgCtrlID(e, id);
        return e;
    };
    m_password = edit(kPassword);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(kMaxPasswordChars);
    m_port = edit(kPort);
    m_spare = edit(kSpare);
    m_remember = new CGuiCheckBox(this);
    platform::ui::SetDlgCtrlID(m_remember, kRemember);
    m_autoLogin = new CGuiCheckBox(this);
    platform::ui::SetDlgCtrlID(m_autoLogin, kAutoLogin);
    m_login = new CCxTextButton(this);
    platform::ui::SetDlgCtrlID(m_login, kLogin);
    m_exit = new CCxTextButton(this);
    platform::ui::SetDlgCtrlID(m_exit, kExit);
    m_settings = new CCxButton(this);
    platform::ui::SetDlgCtrlID(m_settings, kSettings);
    m_minimise = new CCxButton(this);
    platform::ui::SetDlgCtrlID(m_minimise, kMinimise);
    m_close = new CCxButton(this);
    platform::ui::SetDlgCtrlID(m_close, kClose);
    // These stay out of sight, yet the port field is still in use: UpdateData passes the port
    // through it in both directions.
    for (QWidget* hidden : {static_cast<QWidget*>(m_port), static_cast<QWidget*>(m_spare),
                            static_cast<QWidget*>(m_portLabel), static_cast<QWidget*>(m_static)})
        hidden->hide();

    connect(m_login, &QAbstractButton::clicked, this, [this] { OnLogin(); });
    connect(m_exit, &QAbstractButton::clicked, this, [this] { OnExit(); });
    connect(m_close, &QAbstractButton::clicked, this, [this] { OnExit(); });
    connect(m_minimise, &QAbstractButton::clicked, this, [this] { showMinimized(); });
    connect(m_settings, &QAbstractButton::clicked, this, [this] { OnSettings(); });
    connect(m_remember, &QAbstractButton::clicked, this, [this] { OnRememberClicked(); });
    connect(m_autoLogin, &QAbstractButton::clicked, this, [this] { OnAutoLoginClicked(); });
    connect(m_user, qOverload<int>(&QComboBox::activated), this, [this](int) { OnUserChosen(); });
}

// Initialises before the event loop starts, so the dialog is complete when it appears. If it was
// ended during that, exec would open it again; the stored result is returned instead.
int CDlgLogin::DoModal() {
    OnInitDialog();
    if (m_bEnded) return result();
    return exec();
}

void CDlgLogin::showEvent(QShowEvent* event) {
    CSkinPngDlg::showEvent(event);
    // Covers a dialog that is shown without DoModal. After DoModal the flag is already set and
    // nothing runs twice.
    if (!m_bInitDone) OnInitDialog();
}

void CDlgLogin::OnInitDialog() {
    if (m_bInitDone) return;
    // Set before the work, so that a show event during the initialisation cannot start it again.
    m_bInitDone = true;
    LoadSkinImages();
    m_nPort = static_cast<uint16_t>(g_ConfigLumivoINI.GetDirPort());
    m_strPort = QString::number(m_nPort);
    // Puts the configured port into the hidden field, so that a later UpdateData(true) reads the
    // same number back. The user, password and server texts are replaced by the box entries
    // further down.
    UpdateData(false);
    ApplyTexts();

    const ClientVersionBits& bits = g_VersionsMgr.GetBits();
    const std::map<int, shell::LoginButtonImages> images = shell::LoginButtonImagesFor(bits);
    for (const auto& [id, files] : images) {
        // The cast is unchecked: the ids in this map must name image buttons that exist.
        auto* button = static_cast<CCxButton*>(Item(id));
        // An empty name stays an empty path, so that no skin path is built for a picture the
        // variant doesn't have.
        const auto path = [](const QString& name) { return name.isEmpty() ? QString() : controls::SkinFile(name); };
        button->SetImages(path(files.normal), path(files.pressed), path(files.hover));
    }
    if (bits.Main(12)) {
        m_login->SetTextColor(RGB(255, 255, 255));
        m_exit->SetTextColor(RGB(255, 255, 255));
    }
    if (bits.Main(18)) {
        for (CCxTextButton* button : {m_login, m_exit}) {
            button->SetTextColor(RGB(255, 255, 255));
            button->SetHoverTextColor(RGB(255, 255, 255));
        }
    }

    // Both boxes are set up alike and differ only in their section. Key, value format and size
    // limit are set before LoadMRU reads the history, and the first entry is then selected.
    for (CMRUComboBox* box : {m_server, m_user}) {
        box->SetMRURegKey(QString::fromLatin1(box == m_server ? shell::CLoginStore::kServerSection
                                                              : shell::CLoginStore::kUserSection));
        box->SetMRUValueFormat(QString::fromLatin1(shell::CLoginStore::kValueFormat));
        box->SetAutoRefreshAfterAdd(TRUE);
        box->SetAutoSaveAfterAdd(TRUE);
        box->SetMaxMRUSize(shell::CLoginStore::kMaxEntries);
        box->LoadMRU();
        box->RefreshCtrl();
        if (box->count() > 0) box->setCurrentIndex(0);
    }
    // Without a known user the typing starts at the name; otherwise only the password may be
    // missing.
    if (m_user->currentIndex() < 0)
        m_user->setFocus();
    else
        m_password->setFocus();

    ApplyVariant();
    // The timer puts the rest off until the event loop runs. An automatic login therefore starts
    // after the initialisation has returned, not in the middle of it.
    platform::ui::MessageTargetOf(this)->SetTimer(kTimerStart, 0);
}

void CDlgLogin::LoadSkinImages() {
    m_background.reset(CreateImageObject(1));
    m_background->Load(controls::SkinFile(QStringLiteral("login_bg.png")));
    // The dialog base gets a bare pointer while m_background keeps the ownership, so the image has
    // to live as long as it is the skin.
    SetSkinImage(m_background.get());
}

void CDlgLogin::ApplyTexts() {
    setWindowTitle(CLanguage::Text(10115));
    m_userLabel->setText(CLanguage::Text(10101));
    m_passwordLabel->setText(CLanguage::Text(10102));
    m_serverLabel->setText(CLanguage::Text(10107));
    m_portLabel->setText(CLanguage::Text(61026));
    m_remember->setText(CLanguage::Text(10139));
    m_autoLogin->setText(CLanguage::Text(10140));
    m_login->SetButtonText(CLanguage::Text(10103));
    m_exit->SetButtonText(CLanguage::Text(10002));
}

// Chooses the variant from the version bits, collects the sizes the layout depends on, lets
// ArrangeLogin compute all places and then applies them. It has to run after the button pictures
// are set, because their sizes are part of the input.
void CDlgLogin::ApplyVariant() {
    const ClientVersionBits& bits = g_VersionsMgr.GetBits();
    m_variant = shell::ChooseLoginVariant(bits);

    shell::LoginLayoutInput input;
    input.templateSize = kTemplateSize;
    input.controls = TemplateRects();
    // Buttons take the size of their pictures.
    for (int id : {kLogin, kExit, kSettings, kMinimise, kClose}) {
        const QSize size = Item(id)->size();
        // A button with an empty size keeps the one from the template.
        if (!size.isEmpty()) input.controls[id].setSize(size);
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen a size of 1920 x 1080 is assumed, so that the layout still has something to
    // work with.
    input.screen = screen != nullptr ? screen->availableGeometry().size() : QSize(1920, 1080);
    input.settingsTextWidth = QFontMetrics(g_globalFont.GetNormalFont()).horizontalAdvance(CLanguage::Text(65015));
    // Variant E draws extra pictures. They are loaded before ArrangeLogin, which needs their
    // sizes, and kept for the painting.
    if (m_variant == shell::LoginVariant::E) {
        for (const char* name :
             {"login_video.png", "login_speak.png", "login_GPS.png", "login_SYS.png", "login_alarm.png",
              "login_drive.png", "login_device.png", "login_report.png", "login_bk2.png", "login_username.png"}) {
            auto image = std::unique_ptr<CImgBase>(CreateImageObject(1));
            // The window's second background, and its buttons and marks.
            if (std::strcmp(name, "login_bk2.png") != 0) image->SetLimits(platform::ui::kButtonPicture);
            image->Load(controls::SkinFile(QString::fromLatin1(name)));
            input.images[QString::fromLatin1(name)] = QSize(int(image->GetWidth()), int(image->GetHeight()));
            // The file name is the key under which DrawSkinForeground looks the picture up again.
            m_pictures[QString::fromLatin1(name)] = std::move(image);
        }
    }
    m_layout = shell::ArrangeLogin(m_variant, input);

    setFixedSize(m_layout.window.size());
    for (const auto& [id, rect] : m_layout.controls) {
        // The layout may hold places for ids without a control; those are passed over.
        if (QWidget* control = Item(id)) control->setGeometry(rect);
    }
    for (int id : m_layout.hidden) Item(id)->hide();
    // The cast is unchecked, so the layout may list labels only.
    for (int id : m_layout.leftAligned) static_cast<QLabel*>(Item(id))->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // The same two bits make DrawSkinForeground paint the dark panel outside variant E; change
    // both places together, or white captions may end up on a light ground.
    const bool white = bits.Main(5) || bits.Main(18);
    const QColor text = white ? QColor(Qt::white) : QColor(32, 48, 64);
    for (QLabel* label : {m_userLabel, m_passwordLabel, m_serverLabel, m_portLabel, m_static}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, text);
        label->setPalette(palette);
    }
    m_remember->SetTextColor(white ? RGB(255, 255, 255) : RGB(32, 48, 64));
    m_autoLogin->SetTextColor(white ? RGB(255, 255, 255) : RGB(32, 48, 64));
    if (bits.Main(5)) {
        QFont bold(QStringLiteral("Tahoma"));
        bold.setPixelSize(16);
        bold.setBold(true);
        setFont(bold);
        // A child with a font of its own doesn't take over the parent's, so the font is set on
        // each child as well. The two text buttons get theirs through their own call in addition.
        for (QWidget* child : findChildren<QWidget*>()) child->setFont(bold);
        m_login->SetTextFont(0, 16, 700, QStringLiteral("Tahoma"));
        m_exit->SetTextFont(0, 16, 700, QStringLiteral("Tahoma"));
    }
    // A centred layout has already worked out the window's position on the screen; the others only
    // give its size.
    if (m_layout.centred)
        move(m_layout.window.topLeft());
    else
        CenterOnScreen();
}

void CDlgLogin::CenterOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    // Takes half the window's size from the middle of the free area: a window of 480 x 330 starts
    // 240 left of it and 165 above it.
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void CDlgLogin::resizeEvent(QResizeEvent* event) {
    CSkinPngDlg::resizeEvent(event);
    // Rounded corners (6 x 6 ellipses), as every variant has them; the offscreen platform has no masks.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
    QPainterPath path;
    // The call takes radii, so 3 stands for an ellipse 6 wide. The mask has a fixed shape and is
    // made anew at each change of size.
    path.addRoundedRect(QRectF(0, 0, width() + 1, height() + 1), 3, 3);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

namespace {

// The title's line on the band, right of the product mark.
constexpr int kTitleLeft = 96;
constexpr int kTitleTop = 30;
constexpr int kTitleHeight = 56;

// The product mark: a camera lens inside a road-sign ring.
void DrawMark(QPainter* dc, QPointF centre, double radius) {
    // All measures follow the radius: at 24 the ring is 3.84 wide and the lens has a radius of
    // 10.8. Save and restore keep pen, brush and hints from leaking into the drawing that follows.
    dc->save();
    dc->setRenderHint(QPainter::Antialiasing, true);
    const QColor colour(255, 255, 255, 230);
    dc->setPen(QPen(colour, radius * 0.16));
    dc->setBrush(Qt::NoBrush);
    dc->drawEllipse(centre, radius, radius);
    dc->setPen(Qt::NoPen);
    dc->setBrush(colour);
    dc->drawEllipse(centre, radius * 0.45, radius * 0.45);
    dc->restore();
}

}  // namespace

// Paints from back to front: mark, panel, title, then what the variant adds. The panel must come
// before the texts, as it would cover them.
void CDlgLogin::DrawSkinForeground(QPainter* dc) {
    dc->save();
    dc->setRenderHint(QPainter::TextAntialiasing, true);
    if (m_variant != shell::LoginVariant::E) DrawMark(dc, QPointF(52, 58), 24);
    const ClientVersionBits& bits = g_VersionsMgr.GetBits();
    if (m_variant != shell::LoginVariant::E && (bits.Main(5) || bits.Main(18))) {
        // White captions need a dark ground: a panel behind the form.
        dc->setRenderHint(QPainter::Antialiasing, true);
        dc->setPen(Qt::NoPen);
        dc->setBrush(QColor(16, 40, 72, 210));
        dc->drawRoundedRect(m_layout.panel, 8, 8);
    }
    if (m_variant != shell::LoginVariant::E) {
        // The title over the background's band, beside the product mark and clear of the title-bar buttons.
        int right = width() - 16;
        for (int id : {kSettings, kMinimise, kClose}) {
            const QWidget* button = Item(id);
            // Only buttons that begin above the band's lower edge at 86 narrow the title. In the
            // template the settings button at x = 400 is the leftmost, so the title ends at 392
            // and has 296 pixels. isHidden is asked, not isVisible, as the latter is also false
            // while the window itself isn't shown.
            if (!button->isHidden() && button->geometry().top() < kTitleTop + kTitleHeight)
                right = std::min(right, button->geometry().left() - 8);
        }
        QFont title = g_globalFont.GetLargeBoldFont();
        title.setPixelSize(20);
        dc->setFont(title);
        dc->setPen(Qt::white);
        const QRect box(kTitleLeft, kTitleTop, right - kTitleLeft, kTitleHeight);
        // A title too long for the box is cut with dots at its right end.
        dc->drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                     dc->fontMetrics().elidedText(windowTitle(), Qt::ElideRight, box.width()));
    }
    switch (m_variant) {
        case shell::LoginVariant::Default:
        case shell::LoginVariant::A:
        case shell::LoginVariant::B:
        case shell::LoginVariant::C:
            break;  // the title only
        case shell::LoginVariant::D:
            dc->setFont(g_globalFont.GetNormalFont());
            dc->setPen(QColor(252, 127, 43));
            // The text starts at its place (drawText takes the baseline).
            dc->drawText(m_layout.settingsText + QPoint(0, dc->fontMetrics().ascent()), CLanguage::Text(65015));
            break;
        case shell::LoginVariant::E: {
            QFont caption(QStringLiteral("Tahoma"));
            caption.setPixelSize(20);
            QFont panel(QStringLiteral("Arial"));
            panel.setPixelSize(25);
            panel.setWeight(QFont::DemiBold);
            for (const shell::LoginPicture& picture : m_layout.pictures) {
                const auto it = m_pictures.find(picture.image);
                // A picture that wasn't loaded is left out, but its caption is still drawn.
                if (it != m_pictures.end()) it->second->Draw(dc, picture.rect.x(), picture.rect.y(), -1, -1, 0);
                // A text id of 0 marks a picture without a caption.
                if (picture.textId == 0) continue;
                dc->setFont(caption);
                dc->setPen(Qt::white);
                // The caption lies in the lower half, 8 pixels below the middle and as far from
                // the bottom edge: a picture 100 high at y = 0 has its middle at 49, so the text
                // box begins at 57 and is 34 high.
                const QRect lower(picture.rect.left(), picture.rect.center().y() + 8, picture.rect.width(),
                                  picture.rect.height() / 2 - 16);
                dc->drawText(lower, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap,
                             CLanguage::Text(static_cast<uint32_t>(picture.textId)));
            }
            dc->setFont(panel);
            dc->setPen(Qt::white);
            dc->drawText(
                m_layout.panelText, Qt::AlignLeft | Qt::AlignVCenter,
                dc->fontMetrics().elidedText(CLanguage::Text(35201), Qt::ElideRight, m_layout.panelText.width()));
            break;
        }
    }
    dc->restore();
}

void CDlgLogin::mousePressEvent(QMouseEvent* event) {
    // Any free point drags the frameless window.
    if (event->button() == Qt::LeftButton && windowHandle() != nullptr) windowHandle()->startSystemMove();
    CSkinPngDlg::mousePressEvent(event);
}

// Moves the values between controls and members: true reads the controls, false writes them.
// Writing replaces all four fields, so callers read first if typed text has to survive.
void CDlgLogin::UpdateData(bool bSave) {
    if (bSave) {
        m_strUser = m_user->currentText();
        m_strPassword = m_password->text();
        m_strServer = m_server->currentText();
        m_strPort = m_port->text();
        bool ok = false;
        const uint port = m_strPort.toUInt(&ok);
        // A port that is no number or above 65535 leaves m_nPort as it was: 70000 changes
        // m_strPort only.
        if (ok && port <= 65535) m_nPort = static_cast<uint16_t>(port);
    } else {
        m_user->setEditText(m_strUser);
        m_password->setText(m_strPassword);
        m_server->setEditText(m_strServer);
        m_port->setText(m_strPort);
    }
}

// The login button is left enabled on purpose of the flow in OnLogin: during an attempt it carries
// the other text and a click on it cancels.
void CDlgLogin::SetInputsEnabled(bool enable) {
    for (QWidget* input :
         {static_cast<QWidget*>(m_user), static_cast<QWidget*>(m_spare), static_cast<QWidget*>(m_password),
          static_cast<QWidget*>(m_server), static_cast<QWidget*>(m_port)})
        input->setEnabled(enable);
    m_login->SetButtonText(CLanguage::Text(enable ? 10103 : 10003));
}

void CDlgLogin::OnStartTimer() {
    // The timer would repeat, so it is stopped first and this runs once.
    platform::ui::MessageTargetOf(this)->KillTimer(kTimerStart);
    const bool autoLogin = g_ConfigLumivoINI.GetAutoLogin() != 0;
    if (autoLogin) m_autoLogin->SetCheck(1);
    // Fills in the stored password and server of the selected user, which OnLogin then reads from
    // the controls; it has to come before it.
    OnUserChosen();
    if (autoLogin) OnLogin();
}

void CDlgLogin::OnUserChosen() {
    // Reads the fields first, so that the UpdateData(false) below does not overwrite a typed
    // server with an older value.
    UpdateData(true);
    if (m_user->currentIndex() < 0) return;
    m_strUser = m_user->itemText(m_user->currentIndex());
    const auto login = m_store.Find(m_strUser);
    // Without a stored password the field and the box are cleared, so the password of the user
    // chosen before does not stay behind. The server is kept.
    if (!login || !login->password) {
        m_remember->SetCheck(0);
        m_strPassword.clear();
        UpdateData(false);
        return;
    }
    m_strPassword = *login->password;
    UpdateData(false);
    // Has to follow UpdateData(false), which would put the old server text back over the
    // selection.
    const int server = FindPrefix(m_server, login->server);
    if (server >= 0) m_server->setCurrentIndex(server);
    m_remember->SetCheck(1);
}

void CDlgLogin::OnRememberClicked() {
    // The box changes after this notification: the state read here is the one before the click.
    if (m_remember->m_bChecked) m_autoLogin->SetCheck(0);
}

void CDlgLogin::OnAutoLoginClicked() {
    // Ticking automatic login also ticks the box for remembering the password, because the next
    // start takes the password from the store.
    if (!m_autoLogin->m_bChecked) m_remember->SetCheck(1);
}

void CDlgLogin::OnLogin() {
    m_pHost->SetMainWindowUser(m_user->currentText());
    // The same button starts and cancels: during an attempt a click drops it and opens the fields
    // again.
    if (m_bLoggingIn) {
        AbandonLogin();
        SetInputsEnabled(true);
        return;
    }
    UpdateData(true);
    m_strUser = Trimmed(m_strUser);
    if (m_strUser.isEmpty()) {
        ShowMsgTipById(10108, MsgTipOk);
        m_user->setFocus();
        return;
    }
    m_strServer = Trimmed(m_strServer);
    if (m_strServer.isEmpty()) {
        ShowMsgTipById(10110, MsgTipOk);
        m_server->setFocus();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const shell::AppLibraries& libs = shell::Libs();
    // Registered before the login starts, so that an early result already finds its window.
    libs.regLoginMsg(m_hWnd, &CDlgLogin::LoginMsgProc);
    if (libs.loginDirSvr(Ansi(m_strServer).c_str(), m_nPort, "", Ansi(m_strUser).c_str(), Ansi(m_strPassword).c_str(),
                         1) != 0) {
        // The login could not even start (no socket): no code will ever come.
        libs.regLoginMsg(nullptr, nullptr);
        QApplication::restoreOverrideCursor();
        ShowMsgTipById(10142, MsgTipOk);
        return;
    }
    // Stored only once the attempt has really started; a start that failed changes neither the
    // configuration nor the login data.
    g_ConfigLumivoINI.SetServerIP(m_strServer);
    g_LoginSvrInfo.Set(m_strServer, m_nPort, QString(), m_strUser, m_strPassword);
    // Setting the flag after the call is early enough: LoginMsgProc only posts its code, so
    // OnLoginState runs after this method has returned.
    m_bLoggingIn = true;
    m_bLoading = false;
    m_bFinishing = false;
    SetInputsEnabled(false);
    QApplication::restoreOverrideCursor();
}

// Ends an attempt at any stage without a message. The callback goes first, so that the logout
// reports nothing to this window; messages already posted are dropped by the flag. The input
// fields are left to the caller, which either enables them or closes the dialog.
void CDlgLogin::AbandonLogin() {
    const shell::AppLibraries& libs = shell::Libs();
    libs.regLoginMsg(nullptr, nullptr);
    libs.logoutDirSvr();
    if (m_bLoading) m_loader.StopDeviceDownload();
    m_bLoading = false;
    m_bLoggingIn = false;
    m_bFinishing = false;
    platform::ui::MessageTargetOf(this)->KillTimer(kTimerHandOver);
}

LRESULT CDlgLogin::OnLoginState(WPARAM wCode) {
    const int code = static_cast<int>(wCode);
    // A code of an abandoned attempt that was already on its way changes nothing.
    if (!m_bLoggingIn) return 0;
    // A code that is neither success nor has a failure text leaves the attempt running.
    if (code == LINKARA_LOGIN_SUCCESS) {
        OnLoginSucceeded();
    } else if (const UINT text = shell::LoginFailureText(code); text != 0) {
        FailWith(text);
        if (code == LINKARA_LOGIN_NO_USER)
            m_user->setFocus();  // once the inputs are enabled again, or the focus would not stay
    }
    // Shows the trimmed user and server names that the attempt used.
    UpdateData(false);
    return 0;
}

void CDlgLogin::FailWith(UINT textId) {
    // A second failure of the same attempt ends here, so the user sees one message only.
    if (!m_bLoggingIn) return;
    shell::Libs().logoutDirSvr();
    if (m_bLoading) m_loader.StopDeviceDownload();
    // The flags are cleared before the message is shown, so a code or step handled while it is up
    // is ignored.
    m_bLoggingIn = false;
    m_bLoading = false;
    m_bFinishing = false;
    SetInputsEnabled(true);
    // LOAD_FINISHED disables this button, and SetInputsEnabled does not cover it.
    m_login->setEnabled(true);
    ShowMsgTipById(textId, MsgTipOk);
}

// Saves what the login has proved right, tells the main window about it and starts the chain of
// downloads with the application info.
void CDlgLogin::OnLoginSucceeded() {
    const shell::AppLibraries& libs = shell::Libs();
    g_SvrVersion.Set(libs.getSvrVersion());
    if (HWND pane = m_pHost->MainPane()) PostMessage(pane, WM_LOGIN_DONE, 0, 0);
    m_server->AddToMRU(m_strServer);
    m_user->AddToMRU(m_strUser);
    m_store.Remember(m_strUser, m_strServer, m_strPassword, m_remember->m_bChecked != 0);
    if (m_autoLogin->m_bChecked) g_ConfigLumivoINI.SetAutoLogin(1);

    const int stale = FindPrefix(m_server, m_strServer);
    // The removal comes before the insert, as the index found would be one too low afterwards.
    if (stale >= 0) m_server->removeItem(stale);
    m_server->insertItem(0, m_strServer);
    m_server->setCurrentIndex(0);
    m_pHost->SetLoginUserServer(m_strUser, m_strServer);
    g_ConfigLumivoINI.SetLoginName(m_strUser);
    g_ConfigLumivoINI.SetDirSvr(m_strServer);
    // Written in both cases, so that a cleared box also switches off an automatic login set
    // earlier.
    g_ConfigLumivoINI.SetAutoLogin(m_autoLogin->m_bChecked ? 1 : 0);
    m_userFolder = g_MgrConfig.GetRootDir() + CMgrConfig::UserFolderName(m_strUser, m_strServer) + u'/';
    // Made before the loading starts; the slash at the end lets file names be appended directly.
    platform::EnsureFolder(m_userFolder.toStdString());
    m_pHost->SetLoginServer(m_strServer, m_nPort);

    // AbandonLogin and FailWith stop the loader only while this flag is set, so it is set before
    // the first download. The window and message come before the start too, since the steps are
    // reported through them.
    m_bLoading = true;
    m_loader.SetWindow(m_hWnd);
    m_loader.SetMessage(WM_MSG_LOAD);
    m_loader.StartAppInfoDownload();
}

// Each case starts the next stage: application info, user info, devices, shield step, map table,
// status, finished. A new stage must report a step of its own, or the chain stops there.
LRESULT CDlgLogin::OnLoadStep(WPARAM wStep, LPARAM value) {
    if (!m_bLoggingIn) return 0;
    m_steps.push_back(static_cast<int>(wStep));
    CLogWriter* log = CLogWriter::GetInstance();
    switch (static_cast<int>(wStep)) {
        case LOAD_FINISHED:
            log->Print(2, "LOAD_FINISHED");
            m_bFinishing = true;
            m_pHost->AfterLogin(1);
            // From here on the login can't be cancelled by its button. The main window may need
            // more time, so the timer asks for it every 100 ms.
            m_login->setEnabled(false);
            platform::ui::MessageTargetOf(this)->SetTimer(kTimerHandOver, 100);
            break;
        case LOAD_FAILED:
            FailWith(10124);
            break;
        case LOAD_APP_INFO_SUC:
            log->Print(2, "LOAD_APP_INFO_SUC");
            OnAppInfo(static_cast<int>(value));
            break;
        case LOAD_USER_INFO_SUC:
            log->Print(2, "LOAD_USER_INFO_SUC");
            m_loader.StartDeviceDownload(0);
            break;
        case LOAD_DOWN_DEV_SUC:
            log->Print(2, "LOAD_DOWN_DEV_SUC");
            // With Kemb on, the variant query, the custom query and the task list come in between;
            // otherwise the shield step follows at once.
            if (m_pHost->IsKembEnabled())
                m_loader.StartVariantQuery();
            else
                m_loader.PostShieldStep();
            break;
        case LOAD_VARIANT_SUC:
            if (m_pHost->IsKembEnabled()) m_loader.StartCustomQuery(9, 0, 0, QString(), QString(), nullptr, 0);
            break;
        case LOAD_TASKS_SUC:
            // The records are stored before the maps are refreshed.
            g_QueryRecordStore.Fill(m_loader.CopyTaskList());
            m_pHost->RefreshKembMaps(false);
            if (m_pHost->IsKembEnabled()) {
                m_loader.PostShieldStep();
                m_pHost->RefreshKembMaps(true);
            }
            break;
        case LOAD_DOWN_ARMSHILED_SUC:
            log->Print(2, "LOAD_DOWN_ARMSHILED_SUC");
            // The map table needs both the feature and the user's privilege. Without them the step
            // that would follow is posted by hand, so the chain goes on the same way.
            if (m_pHost->HasMyMap() && g_UserPrivilegeManger.HasPrivilege(kPrivilegeMyMap)) {
                log->Print(2, "StartMapTabLoad");
                m_loader.StartMapTableDownload();
            } else {
                log->Print(2, "PostMessage(WM_MSG_LOAD, LOAD_MAY_MAP_SUC)");
                PostMessage(m_hWnd, WM_MSG_LOAD, LOAD_MAY_MAP_SUC, 0);
            }
            break;
        case LOAD_MAY_MAP_SUC:
            log->Print(2, "LOAD_MAY_MAP_SUC");
            // A 0 means that no status step is to be waited for, so the end is posted directly;
            // otherwise one of the two status steps below does it.
            if (m_loader.StartStatusDownload() == 0) PostMessage(m_hWnd, WM_MSG_LOAD, LOAD_FINISHED, 0);
            break;
        case LOAD_DOWN_STATUS_SUC:
        case LOAD_STATUS_SUC:
            PostMessage(m_hWnd, WM_MSG_LOAD, LOAD_FINISHED, 0);
            break;
        default:
            break;
    }
    return 0;
}

// Compares the versions. Local 12 against published 10 opens the download page and ends the
// dialog; 8 against 10 offers the update; equal versions go straight on.
void CDlgLogin::OnAppInfo(int published) {
    const int local = m_pHost->GetLocalVersion();
    if (local > published) {
        const QUrl page(m_pHost->GetWebUrl() + QStringLiteral("download.html"));
        if (!shell::OpenWebPage(page))
            CLogWriter::GetInstance()->Print(1, "download page not opened: no valid web address");
        ShowMsgTipById(10137, MsgTipOk);
        AbandonLogin();
        EndDialog(IDCANCEL);
        return;
    }
    if (local < published) {
        CDlgUgrade prompt(this);
        prompt.SetPageAddress(m_pHost->BuildAppInfoUrl());
        // The prompt runs its own event loop, in which the attempt can fail or be dropped, so the
        // flag is tested again. When the update is declined or the updater is missing, the login
        // goes on with the present version.
        if (prompt.DoModal() == IDOK && m_bLoggingIn) {
            if (QFileInfo(m_pHost->UpdaterPath()).isFile()) {
                StartUpdater();
                return;
            }
            ShowMsgTipById(10141, MsgTipOk);
        }
        if (!m_bLoggingIn) return;  // cancelled while the prompt was up
    }
    m_loader.StartUserInfoDownload();
}

void CDlgLogin::StartUpdater() {
    // The updater gets a single argument with parts split by semicolons, such as
    // app.exe;orvane;host,7000;orvane;80: program, server with its port, and web port.
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString line =
        QStringLiteral("%1;orvane;%2,%3;orvane;%4").arg(program, m_strServer).arg(m_nPort).arg(m_pHost->GetWebPort());
    shell::StartProgram(m_pHost->UpdaterPath(), {line});
    // The attempt is dropped before the dialog closes, and the caller gets IDCANCEL, the same
    // result as for a user who leaves.
    AbandonLogin();
    EndDialog(IDCANCEL);
}

void CDlgLogin::OnHandOverTimer() {
    // Not ready yet: the timer keeps running and asks again.
    if (!m_pHost->IsMainWndReady()) return;
    platform::ui::MessageTargetOf(this)->KillTimer(kTimerHandOver);
    m_pHost->SignalLoginEvent(1);
    EndDialog(IDOK);
}

void CDlgLogin::OnSettings() {
    // Keeps the typed user and password, which the UpdateData(false) at the end writes back.
    UpdateData(true);
    CDlgLoginSet settings(nullptr);
    settings.SetServer(m_strServer);
    if (settings.DoModal() != IDOK) return;
    // The port is read back from the configuration, while the server comes from the settings
    // dialog; a cancelled dialog changes neither.
    m_nPort = static_cast<uint16_t>(g_ConfigLumivoINI.GetDirPort());
    m_strPort = QString::number(m_nPort);
    m_strServer = settings.GetServer();
    UpdateData(false);
}

void CDlgLogin::OnExit() {
    // A running attempt must be dropped first, or its loader would go on for a dialog that has
    // ended.
    if (m_bLoggingIn) AbandonLogin();
    EndDialog(IDCANCEL);
}

void CDlgLogin::reject() {
    // Qt calls this for the Escape key and for closing the window, so both end a running login
    // like the exit button.
    OnExit();
}

void CDlgLogin::EndDialog(int result) {
    // Tells DoModal that the dialog ended, even if that happens before exec. Both timers stop
    // here, so neither fires after the result is set.
    m_bEnded = true;
    platform::ui::MessageTargetOf(this)->KillTimer(kTimerStart);
    platform::ui::MessageTargetOf(this)->KillTimer(kTimerHandOver);
    done(result);
}
