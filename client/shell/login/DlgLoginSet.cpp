/*
 * Edits the directory server's port and the web-GIS address, and lets the user pick a server
 * address. The constructor builds the controls without texts; OnInitDialog adds the captions,
 * reads the settings into the m_str members and has UpdateData copy them to the controls. OnOK
 * runs the copy the other way, checks the port and only then writes the settings. The server
 * address is not stored here: the caller hands it in with SetServer before the dialog is
 * initialised and reads it back with GetServer.
 */
#include "login/DlgLoginSet.h"

#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "common/ShellHelpers.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/MRUComboBox.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "foundation/VersionsMgr.h"
#include "login/LoginStore.h"
#include "platform/ui/DlgItem.h"

namespace {
constexpr QSize kLoginSetSize(340, 200);
}  // namespace

CDlgLoginSet::CDlgLoginSet(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_LOGIN_SET"));
    resize(kLoginSetSize);
    const auto label = [this](int id, int y) {
        auto* l = new QLabel(this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setGeometry(16, y, 84, 24);
        platform::ui::SetDlgCtrlID(l, id);
        return l;
    };
    m_serverLabel = label(kIdServerLabel, 48);
    m_portLabel = label(kIdPortLabel, 82);
    m_webGisLabel = label(kIdWebGisLabel, 116);
    m_server = new CMRUComboBox(this);
    m_server->setEditable(true);
    m_server->setInsertPolicy(QComboBox::NoInsert);
    m_server->setGeometry(108, 48, 210, 24);
    platform::ui::SetDlgCtrlID(m_server, kIdServer);
    m_port = new QLineEdit(this);
    m_port->setGeometry(108, 82, 210, 24);
    // Digits only, as the template's number style allows.
    m_port->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_port));
    platform::ui::SetDlgCtrlID(m_port, kIdPort);
    m_webGis = new QLineEdit(this);
    m_webGis->setGeometry(108, 116, 210, 24);
    platform::ui::SetDlgCtrlID(m_webGis, kIdWebGis);
    CreateOkCancelButtons(&m_ok, &m_cancel);
}

CDlgLoginSet::~CDlgLoginSet() = default;

// Parsed as a 64-bit number, so "70000" converts and then fails the range check, while a digit
// string too long for 64 bits fails the conversion. Both give 0, which can serve as the error
// value because port 0 is refused too.
int CDlgLoginSet::ParsePort(const QString& text) {
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    return ok && value >= 1 && value <= 65535 ? static_cast<int>(value) : 0;
}

bool CDlgLoginSet::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(CLanguage::Text(37023));
    // The server label shows text 10107 (the login window's "Server"), where the template kept an
    // untranslated caption of its own.
    m_serverLabel->setText(CLanguage::Text(10107));
    m_portLabel->setText(CLanguage::Text(61026));
    m_webGisLabel->setText(QStringLiteral("WebGIS"));
    m_ok->SetImages();
    m_ok->SetButtonText(CLanguage::Text(10001));
    m_cancel->SetImages();
    m_cancel->SetButtonText(CLanguage::Text(10003));
    const int buttonsWidth = m_ok->width() + 12 + m_cancel->width();
    m_ok->move((width() - buttonsWidth) / 2, height() - 10 - 12 - m_ok->height());
    m_cancel->move(m_ok->x() + m_ok->width() + 12, m_ok->y());

    m_strPort = QString::number(g_ConfigLumivoINI.GetDirPort());
    m_strWebGis = g_ConfigLumivoINI.GetWebGIS();
    // A hidden web-GIS box is still filled by UpdateData, so OK writes the loaded address back
    // instead of clearing it.
    if (!g_VersionsMgr.IsClientBit10()) {
        m_webGisLabel->hide();
        m_webGis->hide();
    }
    // Only bit 18 with sub-client bit 0 loads the server history; bit 18 alone hides the box, and
    // without bit 18 it stays as the constructor made it.
    if (g_VersionsMgr.IsClientBit18()) {
        if (g_VersionsMgr.IsSubClientBit0()) {
            m_server->SetMRURegKey(QString::fromLatin1(shell::CLoginStore::kServerSection));
            m_server->SetMRUValueFormat(QString::fromLatin1(shell::CLoginStore::kValueFormat));
            m_server->SetMaxMRUSize(shell::CLoginStore::kMaxEntries);
            m_server->SetAutoSaveAfterAdd(TRUE);
            m_server->SetAutoRefreshAfterAdd(TRUE);
            m_server->LoadMRU();
            m_server->RefreshCtrl();
            m_server->show();
            // Tries index 0 last: three entries are visited as 1, 2, 0. An empty list skips the
            // loop, so the modulo never divides by zero.
            for (int n = 1; n <= m_server->count(); ++n) {
                const int i = n % m_server->count();
                if (m_server->itemText(i).startsWith(m_strServer, Qt::CaseInsensitive)) {
                    m_server->setCurrentIndex(i);
                    // The match is by prefix, so the member takes the whole entry; otherwise
                    // UpdateData(false) below would put the shorter text back over the selection.
                    m_strServer = m_server->itemText(i);
                    break;
                }
            }
        } else {
            m_server->hide();
        }
    }
    UpdateData(false);
    return true;
}

void CDlgLoginSet::UpdateData(bool bSave) {
    if (bSave) {
        m_strServer = m_server->currentText();
        m_strPort = m_port->text();
        m_strWebGis = m_webGis->text();
    } else {
        m_server->setEditText(m_strServer);
        m_port->setText(m_strPort);
        m_webGis->setText(m_strWebGis);
    }
}

void CDlgLoginSet::OnOK() {
    UpdateData(true);
    const int port = ParsePort(m_strPort);
    // Checked before either setter runs, so a bad port leaves both settings untouched and the
    // dialog open for another try.
    if (port == 0) {
        ShowMsgTipById(61000, MsgTipOk);
        return;
    }
    g_ConfigLumivoINI.SetDirPort(port);
    g_ConfigLumivoINI.SetWebGIS(m_strWebGis);
    done(IDOK);
}
