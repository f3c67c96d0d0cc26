/*
 * Fills the push-to-talk window from the stored settings and drives the hosted control with what
 * the user enters. OnInitDialog registers the control library, creates the control from it and
 * enables the OK button only when both succeeded. OnOK checks the fields, keeps the device id,
 * takes the control from the serial port to going on air, and then stores the values. OnTempGroup
 * toggles the group membership with that kept device id, so its button stays disabled until an
 * OnOK has got through.
 */
#include "video/voice/DlgDravoTalkBack.h"

#include <QComboBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "common/ShellHelpers.h"
#include "controls/CxLongTextButton.h"
#include "controls/CxTextButton.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/FileUtil.h"
#include "foundation/LangMgr.h"
#include "foundation/Language.h"
#include "platform/DynLib.h"
#include "video/voice/DravoPttX.h"

// The class id is our own control's (the stand-in of outside/dravoptt).
#include "dravoptt/dravoptt.h"

namespace {

// Overrides the library path while it is not empty; setting an empty string brings the default
// path back.
QString g_controlPathForTesting;

constexpr UINT kEmptyFieldText = 10528;
constexpr UINT kNoServerText = 69225;
// QRect takes a width and a height, not a second corner: 600 - 1 = 599 and 100 - 27 = 73.
constexpr QRect kControlRect(1, 27, 599, 73);  // (1, 27)-(600, 100)

}  // namespace

CDlgDravoTalkBack::CDlgDravoTalkBack(QWidget* parent) : CDlgPopupBase(kDialogId, parent) {
    resize(582, 400);
    struct Spec {
        int id;
        bool digits;
        bool password;
    } specs[7] = {{kIdBaudRate, true, false}, {kIdIp, false, false},      {kIdPort, true, false},
                  {kIdDeviceId, true, false}, {kIdPassword, false, true}, {kIdAlias, false, false},
                  {kIdGroupId, true, false}};
    // The order of specs becomes the index into m_fields. The labels in OnInitDialog and the rows
    // in OnSizePopup are matched by the same index, so a field that is moved or added here has to
    // change in all three.
    for (int i = 0; i < 7; ++i) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::number(specs[i].id));
        // The pattern accepts empty text and any number of digits, and a validator does not hold
        // back setText. OnOK therefore tests for empty fields itself and ReadNumber copes with
        // values too large for an int.
        if (specs[i].digits) edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
        if (specs[i].password) edit->setEchoMode(QLineEdit::Password);
        m_fields[i] = {specs[i].id, new QLabel(this), edit};
    }
    m_pComLabel = new QLabel(QStringLiteral("COM"), this);
    m_pCom = new QComboBox(this);
    m_pCom->setObjectName(QString::number(kIdCom));
    m_pNoControl = new QLabel(this);
    m_pNoControl->setObjectName(QString::number(kIdNoControl));
    m_pNoControl->setAlignment(Qt::AlignCenter);
    m_pOk = new CCxTextButton(this);
    m_pOk->setObjectName(QString::number(kIdOk));
    connect(m_pOk, &QAbstractButton::clicked, this, [this] { OnOK(); });
    m_pTempGroup = new CCxLongTextButton(this);
    m_pTempGroup->setObjectName(QString::number(kIdTempGroup));
    connect(m_pTempGroup, &QAbstractButton::clicked, this, [this] { OnTempGroup(); });
    m_pControl = new CDravoPttX(this);
    m_pControl->hide();
}

CDlgDravoTalkBack::~CDlgDravoTalkBack() = default;

// The relative part is appended directly, so GetAppDir has to end with a separator.
QString CDlgDravoTalkBack::ControlPath() {
    if (!g_controlPathForTesting.isEmpty()) return g_controlPathForTesting;
    return GetAppDir() + QStringLiteral("plugin/DravoTalkBack/DravoPttX.ocx");
}

void CDlgDravoTalkBack::SetControlPathForTesting(const QString& path) {
    g_controlPathForTesting = path;
}

// Both exports have to be present although one call uses only one of them. Results of 0 and above
// count as success, as for an HRESULT, and a failed load, a missing export and a failed
// registration all come back as 0.
int CDlgDravoTalkBack::RegisterControl(const QString& path, bool bRegister) {
    HMODULE library = LoadLibrary(path.toStdString().c_str());
    if (library == nullptr) return 0;
    const auto reg = reinterpret_cast<int (*)()>(GetProcAddress(library, "DllRegisterServer"));
    const auto unreg = reinterpret_cast<int (*)()>(GetProcAddress(library, "DllUnregisterServer"));
    int ok = 0;
    if (reg != nullptr && unreg != nullptr) ok = (bRegister ? reg() : unreg()) >= 0 ? 1 : 0;
    FreeLibrary(library);
    return ok;
}

// Stops at the first character that does not fit instead of rejecting the text: " -12ab" skips the
// blank, notes the sign, collects 12 and gives -12, while "ab" gives 0.
int CDlgDravoTalkBack::ReadNumber(const QString& text) {
    int i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // Clamping after each digit, not after the loop, keeps the next step within long long
        // however many digits follow: at most 2147483647 * 10 + 9.
        if (value > 0x7FFFFFFFLL) value = 0x7FFFFFFFLL;  // saturates as the conversion does
    }
    return static_cast<int>(negative ? -value : value);
}

// Knows only the seven ids of m_fields, so kIdCom gives nullptr. The callers in this class use the
// result unchecked and must pass one of those seven.
QLineEdit* CDlgDravoTalkBack::Edit(int nId) const {
    for (const Field& field : m_fields) {
        if (field.id == nId) return field.edit;
    }
    return nullptr;
}

QString CDlgDravoTalkBack::NoControlText() const {
    return m_pNoControl->text();
}

bool CDlgDravoTalkBack::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(CLanguage::Text(69220));
    m_pOk->SetImages();
    m_pOk->SetButtonText(CLanguage::Text(10001));
    m_pTempGroup->SetImages();
    m_pTempGroup->SetButtonText(CLanguage::Text(69223));
    const QString labels[7] = {CLanguage::Text(70163), QStringLiteral("IP"),
                               CLanguage::Text(61026), QStringLiteral("%1ID").arg(CLanguage::Text(16109)),
                               CLanguage::Text(10102), CLanguage::Text(39907),
                               CLanguage::Text(21006)};
    for (int i = 0; i < 7; ++i) m_fields[i].label->setText(labels[i]);

    // Registration comes first because the control is created by its class id. When it fails,
    // Create is skipped, m_bCreated stays false and the window opens with the OK button disabled
    // and a notice in the control's place.
    const QString path = ControlPath();
    if (RegisterControl(path, true) &&
        m_pControl->Create(path, QStringLiteral(DRAVOPTT_CLASS_ID), kControlRect, this)) {
        m_bCreated = true;
        m_pControl->SetLanguageFlag(g_LangMgr.GetCurLang() == 0 ? 0 : 1);
        m_pControl->SetProperty11(120);
    }
    // The port number travels as item data because the list index starts at 0: COM5 has index 4
    // and data 5. OnOK opens the port by the data but stores the index.
    for (int port = 1; port <= kSerialPorts; ++port) m_pCom->addItem(QStringLiteral("COM%1").arg(port), port);
    m_pOk->setEnabled(m_bCreated);
    m_pTempGroup->setEnabled(false);
    if (!m_bCreated) m_pNoControl->setText(CLanguage::Text(69221));
    // The setting holds the list index, so a stored 4 selects COM5. An index outside the list
    // leaves nothing selected, which OnOK refuses.
    m_pCom->setCurrentIndex(g_ConfigLumivoINI.GetDravoCom());

    Edit(kIdBaudRate)->setText(g_ConfigLumivoINI.GetDravoBaudRate());
    Edit(kIdGroupId)->setText(g_ConfigLumivoINI.GetDravoGroupID());
    Edit(kIdIp)->setText(g_ConfigLumivoINI.GetDravoIP());
    Edit(kIdDeviceId)->setText(g_ConfigLumivoINI.GetDravoMSID());
    Edit(kIdAlias)->setText(g_ConfigLumivoINI.GetDravoMSName());
    Edit(kIdPassword)->setText(g_ConfigLumivoINI.GetDravoMSPsw());
    Edit(kIdPort)->setText(g_ConfigLumivoINI.GetDravoPort());
    OnSizePopup(width(), height());
    return true;
}

void CDlgDravoTalkBack::OnSizePopup(int width, int height) {
    // Two columns of labelled fields below the control's strip, the buttons at the bottom.
    const int top = 110;
    const int rowHeight = 30;
    // With a width of 582 a column gets (582 - 30) / 2 = 276. The second one starts at 296, its
    // field at 391 with a width of 181, and it ends at 572, which leaves the same 10 pixels on the
    // right as on the left.
    const int columnWidth = (width - 30) / 2;
    const auto place = [&](int row, int column, QWidget* label, QWidget* field) {
        const int x = 10 + column * (columnWidth + 10);
        const int y = top + row * rowHeight;
        label->setGeometry(x, y, 90, 24);
        field->setGeometry(x + 95, y, columnWidth - 95, 24);
    };
    place(0, 0, m_pComLabel, m_pCom);
    // Row and column of each field by its index in m_fields; the first cell belongs to the COM
    // port list.
    const int rows[7][2] = {{0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}};
    for (int i = 0; i < 7; ++i) place(rows[i][0], rows[i][1], m_fields[i].label, m_fields[i].edit);
    m_pNoControl->setGeometry(10, 40, width - 20, 40);
    m_pOk->setGeometry(width / 2 - 170, height - 44, 120, 26);
    m_pTempGroup->setGeometry(width / 2 - 30, height - 44, 200, 26);
}

void CDlgDravoTalkBack::OnOK() {
    const int com = m_pCom->currentIndex();
    QWidget* failed = nullptr;
    UINT text = kEmptyFieldText;
    if (com < 0) {
        failed = m_pCom;
    } else {
        // The loop follows the layout, left to right and top to bottom, so the first empty field
        // the user sees is the one reported and focused.
        for (int id : {kIdBaudRate, kIdIp, kIdPort, kIdDeviceId, kIdPassword, kIdAlias, kIdGroupId}) {
            if (Edit(id)->text().isEmpty()) {
                failed = Edit(id);
                // Without a server address the feature stays off: say so rather than a bare empty field.
                if (id == kIdIp) text = kNoServerText;
                break;
            }
        }
    }
    // Returning here leaves the control, the kept device id and the stored settings as they were
    // before the click.
    if (failed) {
        ShowMsgTipById(text, MsgTipOk);
        failed->setFocus();
        return;
    }
    // Kept apart from the field so that later typing, not yet confirmed with OK, does not change
    // the id OnTempGroup sends.
    m_deviceId = Edit(kIdDeviceId)->text();
    m_pControl->OpenSerial(m_pCom->itemData(com).toInt(), ReadNumber(Edit(kIdBaudRate)->text()));
    m_pControl->Login(Edit(kIdIp)->text(), ReadNumber(Edit(kIdPort)->text()), m_deviceId, Edit(kIdPassword)->text(),
                      Edit(kIdAlias)->text(), Edit(kIdGroupId)->text());
    m_pControl->Register();
    m_pControl->GoOnAir();
    m_pTempGroup->setEnabled(true);
    g_ConfigLumivoINI.SetDravoCom(com);
    g_ConfigLumivoINI.SetDravoIP(Edit(kIdIp)->text());
    g_ConfigLumivoINI.SetDravoPort(Edit(kIdPort)->text());
    g_ConfigLumivoINI.SetDravoBaudRate(Edit(kIdBaudRate)->text());
    g_ConfigLumivoINI.SetDravoGroupID(Edit(kIdGroupId)->text());
    g_ConfigLumivoINI.SetDravoMSID(m_deviceId);
    g_ConfigLumivoINI.SetDravoMSName(Edit(kIdAlias)->text());
    g_ConfigLumivoINI.SetDravoMSPsw(Edit(kIdPassword)->text());
}

// The control is neither logged out nor destroyed, and m_bJoined and the field contents are still
// there when the window is shown again.
void CDlgDravoTalkBack::OnCancel() {
    hide();
}

// m_bJoined and the button text have to change together: 69223 belongs to the state outside the
// group, as OnInitDialog sets it, and 69224 to the joined state.
void CDlgDravoTalkBack::OnTempGroup() {
    if (m_bJoined) {
        m_pControl->LeaveTempGroup(m_deviceId);
        m_bJoined = false;
        m_pTempGroup->SetButtonText(CLanguage::Text(69223));
    } else {
        m_pControl->JoinTempGroup(QString(), m_deviceId);
        m_bJoined = true;
        m_pTempGroup->SetButtonText(CLanguage::Text(69224));
    }
}
