/*
 * Fills an editable table from a linkage record, one row for each alarm type, and turns the edited
 * table back into a record. Picking a vehicle builds its type list, loads the record, writes the
 * rows and then sets the last column from the shield set. The save and set-default paths go
 * through CollectRecord, which yields nothing when the armed window is refused. The shield set
 * travels apart from the record, as an asynchronous command whose answer comes back as a window
 * message. Each row keeps its alarm type as item data, the key that ties it to a record slot and
 * to the shield set.
 */
#include "alarm/link/DlgLinkageAlarm.h"

#include <QLabel>
#include <QTimeEdit>

#include "alarm/dispatch/AlarmSlots.h"
#include "alarm/link/ShieldCommand.h"
#include "common/ShellHelpers.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/MultiListCtrl.h"
#include "controls/XCombo.h"
#include "controls/XEdit.h"
#include "foundation/Language.h"
#include "model/VMgrDeviceUserAlarmShield.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

using namespace alarmlink;

namespace {

constexpr int kColumnWidth = 120;
constexpr int kStripHeight = 40;

// Two texts as one heading; a blank between them where both meet with letters of a spaced script.
QString JoinHeading(const QString& first, const QString& second) {
    // The empty checks come first because back() and front() need a non-empty string. Letters from
    // U+2E80 up, where the CJK blocks begin, are joined without a blank, and so are texts that
    // meet at a digit or a bracket.
    const bool spaced = !first.isEmpty() && !second.isEmpty() && first.back().isLetter() && second.front().isLetter() &&
                        first.back().unicode() < 0x2E80 && second.front().unicode() < 0x2E80;
    return spaced ? first + QLatin1Char(' ') + second : first + second;
}

}  // namespace

CDlgLinkageAlarm::CDlgLinkageAlarm() : CSetupDevicePage(kDialogId, "IDD_DLG_LINKAGE_ALARM") {
    // The widgets are children of the page, so Qt deletes them with it and the plain pointers need
    // no clean-up.
    m_pTable = new CMultiListCtrl(this);
    platform::ui::SetDlgCtrlID(m_pTable, kIdTable);
    const auto button = [this](int id) {
        auto* b = new CCxTextButton(this);
        platform::ui::SetDlgCtrlID(b, id);
        b->resize(110, 28);
        return b;
    };
    m_pSaveVehicle = button(kIdSave);
    m_pSaveMany = button(kIdSaveMany);
    m_pSetDefault = button(kIdSetDefault);
    m_pLoadDefault = button(kIdLoadDefault);
    m_pStart = new QTimeEdit(this);
    platform::ui::SetDlgCtrlID(m_pStart, kIdStart);
    m_pEnd = new QTimeEdit(this);
    platform::ui::SetDlgCtrlID(m_pEnd, kIdEnd);
    for (QTimeEdit* time : {m_pStart, m_pEnd}) {
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        time->resize(100, 24);
    }
    m_pTo = new QLabel(this);
    platform::ui::SetDlgCtrlID(m_pTo, 1204);
    m_pTo->resize(40, 24);
    m_pTo->setAlignment(Qt::AlignCenter);
    m_pArmedLabel = new QLabel(this);
    platform::ui::SetDlgCtrlID(m_pArmedLabel, 1544);
    m_pArmedLabel->resize(130, 24);
    m_pArmedLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pHiddenCheck = new QWidget(this);
    platform::ui::SetDlgCtrlID(m_pHiddenCheck, 1410);
    m_pHiddenCheck->hide();
    connect(m_pSaveVehicle, &QAbstractButton::clicked, this, [this] { OnSaveVehicle(); });
    connect(m_pSaveMany, &QAbstractButton::clicked, this, [this] { OnSaveMany(); });
    connect(m_pSetDefault, &QAbstractButton::clicked, this, [this] { OnSetDefault(); });
    connect(m_pLoadDefault, &QAbstractButton::clicked, this, [this] { OnLoadDefault(); });

    // The command knows only the window handle and a callback that posts a message, so
    // OnShieldResult runs on the UI thread and not on linkara's command thread.
    m_pShield =
        std::make_unique<CShieldCommand>(platform::ui::HwndOf(this), &PostShieldResult<WM_LINKAGE_SHIELD_RESULT>);
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_LINKAGE_SHIELD_RESULT, [this](WPARAM wParam, LPARAM) -> LRESULT {
        OnShieldResult(reinterpret_cast<CmdResultMsg*>(wParam));
        return 0;
    });
    // The posted message owns its CmdResultMsg. When it is dropped instead of handled, TakeResult
    // does not run, so the release has to happen here or the result would leak.
    target->SetDiscard(WM_LINKAGE_SHIELD_RESULT,
                       [](WPARAM wParam, LPARAM) { LINKARA_MCReleaseMsg(reinterpret_cast<CmdResultMsg*>(wParam)); });
    // ShowVehicle turns the buttons on once it has a known vehicle.
    EnableButtons(false);
}

// Defined here, where CShieldCommand is a complete type, because the header only declares it and
// unique_ptr needs the full type to delete it. Deleting it also gives back a pending handle.
CDlgLinkageAlarm::~CDlgLinkageAlarm() = default;

void CDlgLinkageAlarm::OnInitDialog() {
    const std::pair<CCxTextButton*, int> buttons[] = {
        {m_pSaveVehicle, 30022}, {m_pSaveMany, 30023}, {m_pSetDefault, 30028}, {m_pLoadDefault, 30029}};
    const bool white = controls::IsClientBit18() && controls::IsSubClientBit0();
    for (const auto& [b, textId] : buttons) {
        b->SetImages();
        const QString text = CLanguage::Text(static_cast<uint32_t>(textId));
        b->SetButtonText(text);
        // Longer translations widen the button rather than clip the caption.
        b->resize(std::max(b->width(), b->fontMetrics().horizontalAdvance(text) + 16), b->height());
        if (white) b->SetTextColor(RGB(255, 255, 255));
    }
    m_pTo->setText(CLanguage::Text(27031));
    m_pArmedLabel->setText(CLanguage::Text(81014));
    m_pTable->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    // The order must follow LinkageColumn, since the loop below uses the index as the column
    // number. The play count heading (column 5) is joined from two texts.
    const QString headers[kLinkageColumnCount] = {
        CLanguage::Text(30002), CLanguage::Text(10060), CLanguage::Text(30010),
        CLanguage::Text(30007), CLanguage::Text(30013), JoinHeading(CLanguage::Text(30013), CLanguage::Text(30009)),
        CLanguage::Text(30031), CLanguage::Text(30032), QStringLiteral("ch1"),
        QStringLiteral("ch2"),  QStringLiteral("ch3"),  QStringLiteral("ch4"),
        CLanguage::Text(39032), CLanguage::Text(30005)};
    for (int c = 0; c < kLinkageColumnCount; ++c) m_pTable->InsertColumn(c, headers[c], LVCFMT_CENTER, kColumnWidth);
    m_pTable->EnableToolTips(TRUE);
    // Both lists must be filled before the first ReloadTable: the rows store entries of these
    // lists, and the combo boxes take them as their choices.
    m_sounds = SoundEntries(AlarmWavNames());
    m_counts = PlayCountEntries();
    EnableButtons(false);
    // Comes after the captions are set, because Relayout places the buttons by their final widths.
    Relayout();
}

void CDlgLinkageAlarm::resizeEvent(QResizeEvent* event) {
    CSetupDevicePage::resizeEvent(event);
    Relayout();
}

void CDlgLinkageAlarm::Relayout() {
    // The table below a 40-pixel strip; in the strip, from the right: the four buttons and the armed window.
    m_pTable->setGeometry(0, kStripHeight, width(), std::max(0, height() - kStripHeight));
    const int bottom = 35;
    // x is the left edge of what has been placed so far and moves leftwards. With a page 1000 wide
    // and buttons of 110, the buttons start at 880, 765, 650 and 535; the end time then starts at
    // 430, the label before it at 385 and the start time at 285.
    int x = width() - 10;
    for (CCxTextButton* b : {m_pLoadDefault, m_pSetDefault, m_pSaveMany, m_pSaveVehicle}) {
        x -= b->width();
        b->move(x, bottom - b->height());
        x -= 5;
    }
    const int fieldHeight = m_pSaveVehicle->height();
    const int fieldTop = bottom - fieldHeight;
    for (QWidget* w : std::initializer_list<QWidget*>{m_pEnd, m_pTo, m_pStart, m_pArmedLabel}) {
        x -= w->width();
        w->setGeometry(x, fieldTop, w->width(), fieldHeight);
        if (w == m_pEnd) x -= 5;
    }
}

void CDlgLinkageAlarm::EnableButtons(bool enable) {
    for (CCxTextButton* b : {m_pSaveVehicle, m_pSaveMany, m_pSetDefault, m_pLoadDefault}) b->setEnabled(enable);
}

void CDlgLinkageAlarm::OnVehiclePicked(int nVehicleId) {
    ShowVehicle(nVehicleId);
}

void CDlgLinkageAlarm::ShowVehicle(int nVehicleId) {
    if (!g_VehicleBaseMgr.FindVehicleById(nVehicleId)) return;
    m_nPickedVehicle = nVehicleId;
    EnableButtons(true);
    m_nVehicleId = nVehicleId;
    SetVehicle();
}

// The list is cleared first, so a vehicle that can no longer be found gives an empty table rather
// than the rows of the one before. The shield column comes last because ReloadTable writes each
// row as enabled.
void CDlgLinkageAlarm::SetVehicle() {
    m_types.clear();
    if (const auto vehicle = g_VehicleBaseMgr.FindVehicleById(m_nVehicleId))
        m_types = PageLinkageTypes(FactsOf(*vehicle));
    ReloadTable();
    RefreshShieldColumn();
}

// Replaces m_record with the default or the vehicle's own record and rebuilds all rows from it.
// Edits not yet saved are lost.
void CDlgLinkageAlarm::ReloadTable() {
    if (m_bDefault)
        g_ArmAction.GetDefault(m_record);
    else
        g_ArmAction.Get(m_nVehicleId, m_record);
    m_pTable->DeleteAllItems();
    // Hidden while the rows are built, so the table is not repainted for each cell.
    m_pTable->hide();
    for (const LinkageType& type : m_types) {
        // Each type goes in at the top and pushes the earlier ones down, so the row being filled
        // is 0 throughout the loop.
        m_pTable->InsertItem(0, type.name);
        for (int c = 1; c < kLinkageColumnCount; ++c) m_pTable->SetItemText(0, c, QString());
        // A negative slot means the record has no place for this type. The row then shows a
        // default item, and CollectRecord skips it when saving.
        const int slot = LinkageItemSlot(type.nType);
        const model::AlarmActionItem item =
            slot >= 0 ? model::ReadAlarmActionItem(m_record, static_cast<size_t>(slot)) : model::AlarmActionItem{};
        WriteRow(0, RowFromItem(item, m_sounds));
        // RowOfType, RefreshShieldColumn, CollectRecord and SendShieldSet identify the row by this
        // value, not by its position or name.
        m_pTable->SetItemData(0, static_cast<DWORD_PTR>(type.nType));
    }
    const model::AlarmActionHead head = model::ReadAlarmActionHead(m_record);
    m_pStart->setTime(TimeOfDay(head.nStartSecond));
    m_pEnd->setTime(TimeOfDay(head.nEndSecond));
    m_pTable->show();
}

void CDlgLinkageAlarm::WriteRow(int row, const LinkageRow& values) {
    const auto check = [this, row](int column, bool on) { m_pTable->SetCheckbox(row, column, on ? 1 : 0); };
    check(kColPreview, values.bPreview);
    check(kColMapLock, values.bMapLock);
    check(kColSound, values.bSound);
    check(kColRecord, values.bRecord);
    for (int j = 0; j < kRowChannels; ++j) check(kColChannel1 + j, values.bChannels[j]);
    check(kColEnabled, values.bEnabled);
    // The entry numbers index m_sounds and m_counts, the same lists ReadRow searches for the
    // chosen text.
    m_pTable->SetComboBox(row, kColSoundFile, TRUE, &m_sounds, 10, values.nSoundEntry, FALSE);
    m_pTable->SetComboBox(row, kColPlayCount, TRUE, &m_counts, 10, values.nPlayCountEntry, FALSE);
    m_pTable->SetItemText(row, kColRecordTime, values.recordTimeText);
    m_pTable->SetEdit(row, kColRecordTime);
    m_pTable->SetEditRange(row, kColRecordTime, kMinRecordSeconds, kMaxRecordSeconds, TRUE);
    m_pTable->SetItemToolTipText(row, kColRecordTime, QStringLiteral("30~1800s"));
    m_pTable->SetItemText(row, kColCloseTime, values.closeTimeText);
    m_pTable->SetEdit(row, kColCloseTime);
    // The range starts at 0, unlike that of the recording time, because 0 is the value that turns
    // automatic close off.
    m_pTable->SetEditRange(row, kColCloseTime, 0, kMaxCloseSeconds, TRUE);
    m_pTable->SetItemToolTipText(row, kColCloseTime, QStringLiteral("0~1800s,") + CLanguage::Text(81016));
}

LinkageRow CDlgLinkageAlarm::ReadRow(int row) const {
    LinkageRow values;
    const auto checked = [this, row](int column) { return m_pTable->GetCheckbox(row, column) == 1; };
    values.bPreview = checked(kColPreview);
    values.bMapLock = checked(kColMapLock);
    values.bSound = checked(kColSound);
    values.bRecord = checked(kColRecord);
    for (int j = 0; j < kRowChannels; ++j) values.bChannels[j] = checked(kColChannel1 + j);
    values.bEnabled = checked(kColEnabled);
    // The combo cells are read back as text and looked up in their lists. A text that is not
    // listed gives -1, which max() turns into entry 0: the blank for the sound, "1" for the count.
    values.nSoundEntry = std::max(0, static_cast<int>(m_sounds.indexOf(m_pTable->GetItemText(row, kColSoundFile))));
    values.nPlayCountEntry = std::max(0, static_cast<int>(m_counts.indexOf(m_pTable->GetItemText(row, kColPlayCount))));
    values.recordTimeText = m_pTable->GetItemText(row, kColRecordTime);
    values.closeTimeText = m_pTable->GetItemText(row, kColCloseTime);
    return values;
}

int CDlgLinkageAlarm::RowOfType(int nAlarmType) const {
    for (int row = 0; row < m_pTable->GetItemCount(); ++row)
        if (static_cast<int>(m_pTable->GetItemData(row)) == nAlarmType) return row;
    return -1;
}

bool CDlgLinkageAlarm::IsShieldPending() const {
    return m_pShield->IsPending();
}

// The box is the inverse of the shield: a shielded type is cleared, any other is ticked.
void CDlgLinkageAlarm::RefreshShieldColumn() {
    for (int row = 0; row < m_pTable->GetItemCount(); ++row)
        m_pTable->SetCheckbox(
            row, kColEnabled,
            g_VMgrDeviceUserAlarmShield.IsShielded(static_cast<int>(m_pTable->GetItemData(row))) ? 0 : 1);
}

// Builds the edited record without touching m_record, so a refused or abandoned save leaves the
// working record as it was. Starting from a copy keeps the slots of types that have no row in this
// table.
std::optional<model::AlarmAction> CDlgLinkageAlarm::CollectRecord() {
    model::AlarmAction record = m_record;
    for (int row = 0; row < m_pTable->GetItemCount(); ++row) {
        const int slot = LinkageItemSlot(static_cast<int>(m_pTable->GetItemData(row)));
        if (slot < 0) continue;
        // The item is read, changed and written back whole, because StoreRow leaves alone the
        // parts the table does not show, such as the higher channel bits.
        model::AlarmActionItem item = model::ReadAlarmActionItem(record, static_cast<size_t>(slot));
        StoreRow(ReadRow(row), m_sounds, item);
        model::WriteAlarmActionItem(record, static_cast<size_t>(slot), item);
    }
    const model::AlarmActionHead head{1, SecondsOfDay(m_pStart->time()), SecondsOfDay(m_pEnd->time())};
    // On a refused window the message is shown, the focus goes to the end time and the caller gets
    // nullopt, which it must take as "stop".
    if (const FormError error = CheckArmedWindow(head); error.Failed()) {
        ShowMsgTipById(static_cast<UINT>(error.nTextId), MsgTipOk);
        m_pEnd->setFocus();
        return std::nullopt;
    }
    model::WriteAlarmActionHead(record, head);
    return record;
}

// Stores the linkage for the shown vehicle only and then sends the shield set from the same rows.
// A refused armed window stops both.
void CDlgLinkageAlarm::OnSaveVehicle() {
    if (m_nVehicleId == -1) return;
    const auto record = CollectRecord();
    if (!record) return;
    m_record = *record;
    StoreLinkage(this, {m_nVehicleId}, m_record);
    SendShieldSet();
}

// The form is checked before the picker opens, so a bad armed window is reported before the user
// chooses vehicles. m_record changes only once at least one vehicle is chosen. No shield set is
// sent from here.
void CDlgLinkageAlarm::OnSaveMany() {
    const auto record = CollectRecord();
    if (!record) return;
    const auto ids = m_picker ? m_picker(this) : PickVehiclesModal(this);
    if (!ids || ids->empty()) return;
    m_record = *record;
    StoreLinkage(this, *ids, m_record);
}

// Hands the edited form over as the default. m_record is not changed and no vehicle's linkage is
// stored.
void CDlgLinkageAlarm::OnSetDefault() {
    if (m_nVehicleId == -1) return;
    EnableButtons(false);
    const auto record = CollectRecord();
    if (record && !g_ArmAction.SetDefault(*record)) ShowMsgTipById(30090, MsgTipOk);
    EnableButtons(true);
}

void CDlgLinkageAlarm::OnLoadDefault() {
    EnableButtons(false);
    m_nVehicleId = m_nPickedVehicle;
    // Set only around SetVehicle, so that ReloadTable reads the default once and later reloads
    // read the vehicle's record again. The default is only shown here; a save is needed to store
    // it for the vehicle. The shield column still follows the user's set.
    m_bDefault = true;
    SetVehicle();
    m_bDefault = false;
    EnableButtons(true);
}

void CDlgLinkageAlarm::SendShieldSet() {
    std::vector<std::pair<int, bool>> rows;
    for (int row = 0; row < m_pTable->GetItemCount(); ++row)
        rows.emplace_back(static_cast<int>(m_pTable->GetItemData(row)), m_pTable->GetCheckbox(row, kColEnabled) == 1);
    // The user's current set is passed in so that shielded types this vehicle's table does not
    // show stay shielded.
    std::vector<int> types = PageShieldSet(g_VMgrDeviceUserAlarmShield.OperatorShield(), rows);
    // Send would cancel the pending command and its answer would then be ignored. So the set
    // waits, and another save in the meantime replaces the waiting one.
    if (m_pShield->IsPending()) {
        // The newest set goes out once the pending command has its answer.
        m_nextShieldSet = std::move(types);
        return;
    }
    if (m_pShield->Send(std::move(types)) != 0) ShowMsgTipById(69002, MsgTipOk);
}

void CDlgLinkageAlarm::OnShieldResult(CmdResultMsg* msg) {
    // Must come first: it releases the message and, for our own command, the handle, so that the
    // page may send again below.
    const CShieldCommand::Outcome outcome = m_pShield->TakeResult(msg);
    // A late answer to a cancelled command changes nothing, and a waiting set goes on waiting for
    // the answer of the command still pending.
    if (!outcome.bOurs) return;
    if (outcome.nResult != 0)
        ShowMsgTipById(69002, MsgTipOk);
    else
        g_VMgrDeviceUserAlarmShield.SetOperatorShield(std::set<int>(outcome.types.begin(), outcome.types.end()));
    // The waiting set goes out whether the previous command succeeded or failed. It is taken out
    // of the member first, so the next answer does not send it again.
    if (m_nextShieldSet) {
        std::vector<int> next = std::move(*m_nextShieldSet);
        m_nextShieldSet.reset();
        if (m_pShield->Send(std::move(next)) != 0) ShowMsgTipById(69002, MsgTipOk);
    }
}
