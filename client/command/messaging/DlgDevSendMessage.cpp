/*
 * Builds and runs the window that sends one device command by SMS to a list of vehicles. Vehicles
 * come in through AddTargets, AddVehicle or a device-tree drop, and all three end in AddVehicles,
 * which fills m_rows and the set m_listed; the two must hold the same vehicles. The table model
 * reads m_rows through callbacks, so a change to the rows has to be followed by Sync. The kind in
 * m_nKind decides which fields are visible and which text OnSend builds from ReadFields and each
 * row's own login. Sending and cancelling both finish in ResetAndClose, which empties the window
 * and hides it.
 */
#include "command/messaging/DlgDevSendMessage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

#include <netdb.h>
#include <sys/socket.h>

#include "command/messaging/EraseRows.h"
#include "command/messaging/MessagingUi.h"
#include "command/messaging/SmsCommandWindows.h"
#include "command/messaging/TargetVehicles.h"
#include "common/ShellHelpers.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/GlobalFont.h"
#include "controls/OleDataObject.h"
#include "controls/OleDropTargetEx.h"
#include "controls/RowsModel.h"
#include "devtree/DevLoginKeeper.h"
#include "foundation/Language.h"
#include "foundation/VersionsMgr.h"
#include "model/DevBase.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/CodePage.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "services/DragPayloads.h"
#include "services/ShellFrame.h"

namespace {

constexpr int kTextMobileData = LangId(91402);  // "Mobile data:", beside the on/off choice

// A caption's control id, language text id and place. The constructor fills m_labels in the order
// of kLabels, so one index serves both; OnInitDialog, FitTexts and ShowKindControls depend on
// that.
struct LabelSpec {
    int id;
    int text;
    QRect rect;
};
// Labels by control id; the kind groups' labels are shown and hidden with their fields.
const LabelSpec kLabels[] = {
    {1225, 11001, {16, 38, 180, 20}},
    {1214, 61003, {212, 40, 110, 22}},
    {1217, 61024, {212, 72, 110, 22}},
    {1218, 61025, {212, 102, 110, 22}},
    {1219, 61013, {212, 72, 110, 22}},
    {1220, 61026, {212, 102, 110, 22}},
    {1221, kTextMobileData, {212, 72, 110, 22}},
    {1229, 61005, {212, 138, 110, 22}},
    {1213, 61007, {212, 190, 110, 22}},
    {1265, 61027, {212, 216, 232, 20}},
    {1228, 61029, {212, 240, 232, 20}},
    {1266, 61030, {212, 262, 232, 20}},
};
// The captions that belong to each kind, indexed by m_nKind. The 0 fills the row of the kind with
// a single caption and matches no id in kLabels. A caption in no row, such as 1214, is shown for
// every kind.
constexpr int kKindLabels[3][2] = {{1217, 1218}, {1219, 1220}, {1221, 0}};

// The parent owns the edit. The control id set here is what Field searches by.
QLineEdit* MakeEdit(QWidget* parent, int id, QRect rect) {
    auto* edit = new QLineEdit(parent);
    edit->setGeometry(rect);
    platform::ui::SetDlgCtrlID(edit, id);
    return edit;
}

// A host name or address that resolves.
bool HostResolves(const QString& host) {
    // A blank name is refused before the lookup. AF_UNSPEC lets both IPv4 and IPv6 results count,
    // and a numeric address passes as well as a host name.
    const QByteArray name = host.trimmed().toUtf8();
    if (name.isEmpty()) return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(name.constData(), nullptr, &hints, &found);
    // The result list belongs to the caller and has to be released; only the return code matters
    // here.
    if (found != nullptr) ::freeaddrinfo(found);
    return rc == 0;
}

// An empty or non-numeric text fails in toInt and leaves ok false. "8501" passes, while "0" and
// "65536" fall outside the range.
bool IsPort(const QString& text) {
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    return ok && port >= 1 && port <= 65535;
}

QString LoginServer() {
    return shell::FrameLoginServer();
}

}  // namespace

CDlgDevSendMessage::CDlgDevSendMessage(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_DEV_SEND_MESSAGE"));
    resize(460, 340);
    for (const LabelSpec& spec : kLabels) {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setFont(g_globalFont.GetNormalFont());
        label->setGeometry(spec.rect);
        platform::ui::SetDlgCtrlID(label, spec.id);
        m_labels.push_back(label);
    }
    // The model keeps no rows of its own: it asks for the count and the cells through these
    // callbacks. The column is ignored because the list has just one.
    m_pRows = new CRowsModel([this] { return static_cast<int>(m_rows.size()); },
                             [this](int r, int, int role) { return Cell(r, role); }, this);
    m_pList = messagingui::MakeTable(this, kIdList, QRect(16, 60, 180, 230), m_pRows);
    m_pList->horizontalHeader()->setStretchLastSection(true);
    connect(m_pList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(CLanguage::Text(26007))->setData(kCmdDeleteSelected);
        menu.addAction(CLanguage::Text(33109))->setData(kCmdDeleteAll);
        // A dismissed menu returns null and changes nothing. The position arrives in viewport
        // coordinates, hence the mapping through the viewport.
        if (QAction* chosen = menu.exec(m_pList->viewport()->mapToGlobal(at))) OnListCommand(chosen->data().toInt());
    });
    m_pCommand = new QComboBox(this);
    m_pCommand->setGeometry(326, 40, 118, 22);
    platform::ui::SetDlgCtrlID(m_pCommand, kIdCommand);
    m_pMobile = new QComboBox(this);
    m_pMobile->setGeometry(326, 72, 118, 22);
    platform::ui::SetDlgCtrlID(m_pMobile, kIdMobileData);
    // The close delay, the address and the mobile data box share one place, and so do the restart
    // delay and the port. ShowKindControls must therefore leave just one kind's fields visible.
    m_pCloseDelay = MakeEdit(this, kIdCloseDelay, QRect(326, 72, 118, 22));
    m_pRestartDelay = MakeEdit(this, kIdRestartDelay, QRect(326, 102, 118, 22));
    m_pAddress = MakeEdit(this, kIdAddress, QRect(326, 72, 118, 22));
    m_pPort = MakeEdit(this, kIdPort, QRect(326, 102, 118, 22));
    m_pReceipt = new QCheckBox(this);
    m_pReceipt->setGeometry(212, 162, 232, 22);
    platform::ui::SetDlgCtrlID(m_pReceipt, kIdReceipt);
    m_pReceiptPhone = MakeEdit(this, kIdReceiptPhone, QRect(326, 190, 118, 22));
    m_pReceiptPhone->setMaxLength(kMaxReceiptPhone);
    m_pCloseDelay->setText(QStringLiteral("0"));
    m_pRestartDelay->setText(QStringLiteral("0"));
    m_pAddress->setText(LoginServer());
    m_pPort->setText(QStringLiteral("8501"));

    m_pHelp = new CCxTextButton(this);
    platform::ui::SetDlgCtrlID(m_pHelp, kIdHelp);
    m_pSend = new CCxTextButton(this);
    platform::ui::SetDlgCtrlID(m_pSend, IDOK);
    m_pCancel = new CCxTextButton(this);
    platform::ui::SetDlgCtrlID(m_pCancel, IDCANCEL);
    connect(m_pHelp, &QAbstractButton::clicked, this, [this] { OnHelp(); });
    connect(m_pSend, &QAbstractButton::clicked, this, [this] { OnSend(); });
    connect(m_pCancel, &QAbstractButton::clicked, this, [this] { OnCancel(); });
    // The activated signal comes from a user's choice alone, so the setCurrentIndex call inside
    // SelectCommandKind does not come back here.
    connect(m_pCommand, &QComboBox::activated, this, [this](int index) { SelectCommandKind(index); });

    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    // One handler body serves all three messages, and each lambda keeps its own message number.
    // Enter and over answer with a drop effect, which tells the drag source whether the node would
    // be accepted; drop answers with TRUE or FALSE.
    for (const UINT message : {WM_DROPEX_DRAGENTER, WM_DROPEX_DRAGOVER, WM_DROPEX_DROP}) {
        target->SetHandler(message, [this, message](WPARAM wParam, LPARAM) -> LRESULT {
            const auto* info = reinterpret_cast<const COleDropInfo*>(wParam);
            if (info == nullptr || info->m_pDataObject == nullptr)
                return message == WM_DROPEX_DROP ? FALSE : DROPEFFECT_NONE;
            const QByteArray bytes = info->m_pDataObject->GetData(shell::GetDevNodeDragFormat());
            const auto node = shell::ParseDevNodeDrag(std::span<const uint8_t>(
                reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())));
            if (message != WM_DROPEX_DROP) return node ? DROPEFFECT_COPY : DROPEFFECT_NONE;
            // Data that cannot be read is the pair (0, 0), which adds nothing.
            OnDropNode(node ? node->nKind : 0, node ? node->nId : 0);
            return TRUE;
        });
    }
    m_pDropTarget = std::make_unique<COleDropTargetEx>();
    m_pDropTarget->Register(this);
}

CDlgDevSendMessage::~CDlgDevSendMessage() {
    // Registration ends while the window still exists, before the members and the base class are
    // torn down.
    m_pDropTarget->Revoke();
}

bool CDlgDevSendMessage::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    // The suffix is read only here, so SetCaptionSuffix has to be called before the dialog is
    // initialised.
    setWindowTitle(CLanguage::Text(61002) + m_strCaptionSuffix);
    // Clearing first keeps a repeated initialisation from doubling the entries. It also drops the
    // current index, which is why m_nKind is put back after the items are added.
    m_pCommand->clear();
    m_pCommand->addItems({CLanguage::Text(16074), CLanguage::Text(61013), CLanguage::Text(61014)});
    m_pCommand->setCurrentIndex(m_nKind);
    m_pMobile->clear();
    m_pMobile->addItems({CLanguage::Text(61022), CLanguage::Text(61023)});
    m_pMobile->setCurrentIndex(0);
    for (size_t i = 0; i < m_labels.size(); ++i) m_labels[i]->setText(CLanguage::Text(kLabels[i].text));
    m_pReceipt->setText(CLanguage::Text(61006));
    m_pRows->SetHeadings({CLanguage::Text(39782)});
    // The captions and the command items must be in place before this, as their texts are
    // measured. The buttons are placed after it, because it may change the height they are
    // positioned from.
    FitTexts();
    for (CCxTextButton* button : {m_pHelp, m_pSend, m_pCancel}) {
        button->SetImages();
        button->resize(80, 26);
    }
    m_pSend->SetButtonText(CLanguage::Text(10001));
    m_pCancel->SetButtonText(CLanguage::Text(10003));
    m_pHelp->SetButtonText(CLanguage::Text(61028));
    m_pHelp->move(16, height() - 44);
    m_pSend->move(width() - 196, height() - 44);
    m_pCancel->move(width() - 100, height() - 44);
    // In a 460 wide window Send moves from x 264 to 243 and Cancel from 360 to 342, both 5 up.
    // Help keeps its place.
    if (g_VersionsMgr.IsClientBit12()) {
        m_pSend->move(m_pSend->pos() + QPoint(-21, -5));
        m_pCancel->move(m_pCancel->pos() + QPoint(-18, -5));
    }
    ShowKindControls();
    return true;
}

void CDlgDevSendMessage::FitTexts() {
    const auto label = [this](int id) {
        for (size_t i = 0; i < m_labels.size(); ++i)
            if (kLabels[i].id == id) return m_labels[i];
        return static_cast<QLabel*>(nullptr);
    };
    // The command box as wide as its longest command, its right edge kept; its caption takes what is left.
    const int fieldsRight = m_pCommand->geometry().right();
    // The box never becomes narrower than it was. With its right edge at 443 and a longest command
    // needing 150, it starts at 443 + 1 - 150 = 294, and the caption at x 212 shrinks from 110 to
    // 294 - 4 - 212 = 78.
    const int commandWidth = std::max(m_pCommand->width(), ComboWidthForItems(m_pCommand));
    m_pCommand->setGeometry(fieldsRight + 1 - commandWidth, m_pCommand->y(), commandWidth, m_pCommand->height());
    QLabel* caption = label(1214);
    caption->resize(std::min(caption->width(), m_pCommand->x() - 4 - caption->x()), caption->height());
    // The hints wrap, one under the other; the dialog grows when they need more room than it has.
    int y = label(1265)->y();
    for (const int id : {1265, 1228, 1266}) {
        QLabel* hint = label(id);
        hint->setWordWrap(true);
        // A hint keeps at least its present height, so a short text does not pull the next one up.
        const int lines = std::max(hint->height(), hint->heightForWidth(hint->width()));
        hint->setGeometry(hint->x(), y, hint->width(), lines);
        y += lines + 2;
    }
    constexpr int kHintsToBottom = 58;  // the gap under the hints, the buttons and the margin below them
    // The y - 2 takes back the gap added after the last hint. Three hints of 20 end with y at 282
    // and need 338, so a height of 340 stays; if the second hint takes 40, y ends at 302 and the
    // window grows to 358.
    resize(width(), std::max(height(), y - 2 + kHintsToBottom));
}

// Finds one of the five line edits by control id. The combo boxes and the check box are not
// searched, and an id that is not among the edits gives null.
QLineEdit* CDlgDevSendMessage::Field(int controlId) const {
    for (QLineEdit* edit : {m_pCloseDelay, m_pRestartDelay, m_pAddress, m_pPort, m_pReceiptPhone})
        if (platform::ui::GetDlgCtrlID(edit) == controlId) return edit;
    return nullptr;
}

void CDlgDevSendMessage::SelectCommandKind(int kind) {
    m_nKind = kind;
    // Before OnInitDialog the box has no items, so the index is not set here; m_nKind remembers
    // the choice and OnInitDialog applies it.
    if (kind >= 0 && kind < m_pCommand->count()) m_pCommand->setCurrentIndex(kind);
    if (kind >= 0 && kind <= 2) ShowKindControls();
}

void CDlgDevSendMessage::ShowKindControls() {
    if (m_nKind < 0 || m_nKind > 2) return;
    auto labelShown = [this](int id) {
        for (int kind = 0; kind < 3; ++kind)
            for (const int label : kKindLabels[kind])
                if (label == id) return kind == m_nKind;
        return true;
    };
    for (size_t i = 0; i < m_labels.size(); ++i) m_labels[i]->setVisible(labelShown(kLabels[i].id));
    m_pCloseDelay->setVisible(m_nKind == sms::kReboot);
    m_pRestartDelay->setVisible(m_nKind == sms::kReboot);
    m_pAddress->setVisible(m_nKind == sms::kSetCenter);
    m_pPort->setVisible(m_nKind == sms::kSetCenter);
    m_pMobile->setVisible(m_nKind == sms::kMobileData);
}

// The login becomes the one that AddTargets and AddVehicle give to the vehicles they add. Rows
// already listed keep the login they were added with.
void CDlgDevSendMessage::SetDevice(int vehicleId, const QString& user, const QString& password) {
    m_nVehicleId = vehicleId;
    m_login = {user, password};
}

// Lists the collected vehicles with the current login and asks for none, unlike OnDropNode. The
// wait cursor is stacked by the application, so the restore at the end must stay paired with it.
void CDlgDevSendMessage::AddTargets(int kind, int value) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<std::pair<int, sms::DevLogin>> targets;
    for (const int32_t id : targetvehicles::Collect(kind, value)) targets.emplace_back(id, m_login);
    AddVehicles(targets);
    QApplication::restoreOverrideCursor();
}

// False means that the vehicle is unknown or already listed.
bool CDlgDevSendMessage::AddVehicle(int vehicleId) {
    return AddVehicles({{vehicleId, m_login}}) == 1;
}

int CDlgDevSendMessage::AddVehicles(const std::vector<std::pair<int, sms::DevLogin>>& targets) {
    int added = 0;
    for (const auto& [vehicleId, login] : targets) {
        const auto vehicle = g_VehicleBaseMgr.FindVehicleById(vehicleId);
        // Rows are told apart by vehicle: the main device's id is a different number space.
        if (!vehicle || !m_listed.insert(vehicleId).second) continue;
        // The device id and the name are taken as they are now; OnSend looks the device up again
        // by this id.
        m_rows.push_back({vehicleId, vehicle->GetMainDevId(), vehicle->GetDisplayName(), login});
        ++added;
    }
    if (added > 0) m_pRows->Sync();
    return added;
}

QVariant CDlgDevSendMessage::Cell(int row, int role) const {
    // The row is not range-checked, so the model's row count must match m_rows; that is what Sync
    // after each change is for.
    const Row& shown = m_rows[static_cast<size_t>(row)];
    switch (role) {
        case Qt::DisplayRole:
            return shown.name;
        case kRoleDevId:
            return shown.devId;
        case kRoleVehicleId:
            return shown.vehicleId;
        case kRoleUser:
            return shown.login.user;
        case kRolePassword:
            return shown.login.password;
        default:
            return {};
    }
}

void CDlgDevSendMessage::ClearRows() {
    m_rows.clear();
    m_listed.clear();
    m_pRows->Sync();
}

void CDlgDevSendMessage::OnDropNode(int kind, int value) {
    std::vector<int32_t> ids;
    if (kind == 1 || kind == 2) {
        for (const int32_t id : targetvehicles::Collect(kind, value)) {
            const auto vehicle = g_VehicleBaseMgr.FindVehicleById(id);
            // Only a drop of kind 1 leaves out vehicles by their main device; a group dropped as
            // kind 2 takes them as they come.
            if (kind == 1 && (!vehicle || vehicle->IsMainDevDvs())) continue;
            ids.push_back(id);
        }
    } else if (kind == 3) {
        ids.push_back(value);
    }
    // Each vehicle's login is asked (or the kept one taken) before any is listed; the list refreshes once.
    std::vector<std::pair<int, sms::DevLogin>> targets;
    for (const int32_t id : ids) {
        // Unknown and already listed vehicles are passed over before the login question, so the
        // user is not asked for a row that would not be added.
        if (!g_VehicleBaseMgr.FindVehicleById(id) || HasVehicle(id)) continue;
        QString user;
        QString password;
        // Refusing the login skips this vehicle alone. An accepted login also becomes the current
        // one for later AddTargets and AddVehicle calls.
        if (!sms::AskDevLogin(id, m_pPaneDev, this, &user, &password)) continue;
        m_login = {user, password};
        targets.emplace_back(id, m_login);
    }
    AddVehicles(targets);
}

void CDlgDevSendMessage::OnListCommand(int command) {
    if (command == kCmdDeleteAll) {
        ClearRows();
        return;
    }
    // A command other than delete-all removes the selected rows. The set is then rebuilt from what
    // is left, so that a removed vehicle can be added again.
    EraseRows(m_rows, messagingui::SelectedRows(m_pList));
    m_listed.clear();
    for (const Row& row : m_rows) m_listed.insert(row.vehicleId);
    m_pRows->Sync();
}

// Takes one snapshot of all the fields, hidden ones included. The address and port lose their
// surrounding blanks; the delays and the phone stay as typed.
sms::DevCommandFields CDlgDevSendMessage::ReadFields() const {
    sms::DevCommandFields fields;
    fields.kind = m_nKind;
    fields.closeDelay = m_pCloseDelay->text();
    fields.restartDelay = m_pRestartDelay->text();
    fields.address = m_pAddress->text().trimmed();
    fields.port = m_pPort->text().trimmed();
    fields.mobileIndex = m_pMobile->currentIndex();
    fields.receiptWanted = m_pReceipt->isChecked();
    fields.receiptPhone = m_pReceiptPhone->text();
    return fields;
}

void CDlgDevSendMessage::OnSend() {
    const sms::DevCommandFields fields = ReadFields();
    if (m_rows.empty()) {
        controls::ShowMsgTipById(0, 61016);
        return;
    }
    if (fields.receiptWanted && fields.receiptPhone.isEmpty()) {
        controls::ShowMsgTipById(0, 61008);
        return;
    }
    // Every text is built and checked before the first SMS goes out: a refused row sends nothing at all.
    struct Outgoing {
        std::string idno;
        std::string sim;
        std::string text;
    };
    std::vector<Outgoing> outgoing;
    for (const Row& row : m_rows) {
        const auto device = g_VMgrDevice.FindDeviceById(row.devId);
        // A row whose device is gone or has no number is passed over, and the other rows still go
        // out.
        if (!device || device->GetShortText().isEmpty()) continue;
        // The address and port matter to this kind alone. After a reset the port is "0", which
        // IsPort refuses, yet a reboot is not held back by it.
        if (m_nKind == sms::kSetCenter) {
            if (!HostResolves(fields.address)) {
                controls::ShowMsgTipById(0, 61001);
                m_pAddress->setFocus();
                return;
            }
            if (!IsPort(fields.port)) {
                controls::ShowMsgTipById(0, 61000);
                m_pPort->setFocus();
                m_pPort->selectAll();
                return;
            }
        }
        const auto bytes = sms::SmsBytes(sms::DevCommandText(fields, row.login));
        if (!bytes) {
            controls::ShowMsgTipById(0, 91401);
            return;
        }
        outgoing.push_back({device->GetIdno(), platform::Utf16ToAnsi(device->GetShortText().toStdU16String()), *bytes});
    }
    for (const Outgoing& sms : outgoing) sms::Send(sms.idno, sms::DevCommandType(m_nKind), sms.sim, sms.text);
    ResetAndClose();
}

void CDlgDevSendMessage::OnHelp() {
    sms::OpenHelpDocument();
}

// Cancel hides the window instead of ending it, since the main window keeps this one object and
// shows it again.
void CDlgDevSendMessage::OnCancel() {
    ResetAndClose();
}

// The command kind stays as chosen. The port goes back to "0", not to the 8501 set at
// construction, so a set-centre command is refused until another port is entered.
void CDlgDevSendMessage::ResetAndClose() {
    ClearRows();
    m_pCloseDelay->setText(QStringLiteral("0"));
    m_pRestartDelay->setText(QStringLiteral("0"));
    m_pAddress->setText(QStringLiteral("127.0.0.1"));
    m_pPort->setText(QStringLiteral("0"));
    m_pReceipt->setChecked(false);
    m_pReceiptPhone->clear();
    if (m_pPaneDev != nullptr) m_pPaneDev->ClearDevLogin();
    hide();
}
