/*
 * Shows a device's flow record and lets the user save settings, clear the counters or correct the
 * month's usage. Opening the window starts a read; its answer fills m_record and the controls, and
 * a save writes the entered settings into that record and sends it back. Read, save and clear each
 * have their own handle and their own posted message, whose handler releases both. EnableAll locks
 * the editing controls while a save or clear is under way, and the monitoring choice decides which
 * settings open again.
 */
#include "command/statistics/DlgDev3gConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <map>

#include "command/statistics/Dlg3gFlowManualAdjust.h"
#include "command/statistics/FlowWindowHelpers.h"
#include "command/statistics/StatisticsMessages.h"
#include "common/ShellHelpers.h"
#include "controls/CxTextButton.h"
#include "controls/Drawing.h"
#include "controls/GlobalFont.h"
#include "foundation/Language.h"
#include "foundation/VersionsMgr.h"
#include "model/GpsText.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

namespace {

using flow::Mb;
using flow::PostResult;
using flow::Text;

constexpr int kTextSave = 60007;
constexpr int kTextSaving = 60012;
constexpr int kTextReading = 68024;
constexpr int kTextRead = 68022;
constexpr int kTextReadFailed = 68023;
constexpr int kTextSaved = 68025;
constexpr int kTextSaveFailed = 68026;
constexpr int kTextClearFailed = 91600;

// The settings controls that monitoring switches on and off.
constexpr int kSettingsIds[] = {CDlgDev3gConfig::kIdSettlement,  CDlgDev3gConfig::kIdMonthLimit,
                                CDlgDev3gConfig::kIdDayLimit,    CDlgDev3gConfig::kIdDayRemind,
                                CDlgDev3gConfig::kIdDayPercent,  CDlgDev3gConfig::kIdMonthRemind,
                                CDlgDev3gConfig::kIdMonthPercent};

// Registers both ends of a message's life: the handler given here has to release the message
// itself, while a discarded one is released by the second function.
template <class Handler>
void OnResultMessage(QWidget* window, UINT message, Handler handler) {
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(window);
    target->SetHandler(message, [handler](WPARAM w, LPARAM) -> LRESULT {
        handler(reinterpret_cast<CmdResultMsg*>(w));
        return 0;
    });
    target->SetDiscard(message, [](WPARAM w, LPARAM) { LINKARA_MCReleaseMsg(reinterpret_cast<CmdResultMsg*>(w)); });
}

// Nulls the caller's handle, so a member never keeps a released one. It is also called when no
// command was sent, with a null handle.
void Release(void*& handle) {
    LINKARA_MCReleaseHandle(handle);
    handle = nullptr;
}

}  // namespace

CDlgDev3gConfig::CDlgDev3gConfig(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_DEV_3G_CONFIG"));
    resize(560, 435);
    const auto label = [this](int id, int captionId, QRect rect) {
        auto* l = new QLabel(captionId != 0 ? Text(captionId) : QString(), this);
        // Captions are shown literally, even if they contain markup characters.
        l->setTextFormat(Qt::PlainText);
        l->setFont(g_globalFont.GetNormalFont());
        l->setGeometry(rect);
        platform::ui::SetDlgCtrlID(l, id);
        return l;
    };
    const auto edit = [this](int id, QRect rect, int maxChars, bool readOnly) {
        auto* e = new QLineEdit(this);
        e->setGeometry(rect);
        e->setReadOnly(readOnly);
        // A limit of 0 keeps the default length of QLineEdit; the read-only fields use this.
        if (maxChars > 0) e->setMaxLength(maxChars);
        platform::ui::SetDlgCtrlID(e, id);
        return e;
    };
    const auto group = [this](int id, int captionId, QRect rect) {
        auto* g = new QGroupBox(Text(captionId), this);
        g->setGeometry(rect);
        platform::ui::SetDlgCtrlID(g, id);
        // The box is a sibling of the controls it frames, not their parent, so it goes to the
        // bottom of the stacking order and does not cover them.
        g->lower();
    };
    // Usage status.
    group(1283, 68007, QRect(15, 35, 530, 100));
    label(1273, 68008, QRect(25, 60, 120, 22));
    edit(kIdUsedToday, QRect(145, 60, 80, 22), 0, true);
    label(1274, 68010, QRect(265, 60, 140, 22));
    edit(kIdUsedMonth, QRect(405, 60, 80, 22), 0, true);
    label(1275, 68011, QRect(25, 95, 120, 22));
    edit(kIdRemaining, QRect(145, 95, 80, 22), 0, true);
    label(1261, 68013, QRect(265, 95, 140, 22));
    edit(kIdDays, QRect(405, 95, 45, 22), 0, true);
    label(1284, 68029, QRect(455, 95, 85, 22));
    // Flow settings.
    group(1286, 68001, QRect(15, 145, 530, 95));
    label(1280, 68019, QRect(25, 170, 120, 22));
    m_pMonitor = new QComboBox(this);
    m_pMonitor->setGeometry(145, 170, 100, 22);
    platform::ui::SetDlgCtrlID(m_pMonitor, kIdMonitor);
    label(1278, 68017, QRect(265, 170, 140, 22));
    edit(kIdSettlement, QRect(405, 170, 45, 22), 2, false);
    label(1285, 68028, QRect(455, 170, 85, 22));
    label(1276, 68015, QRect(25, 205, 120, 22));
    // Seven characters, a decimal point included.
    edit(kIdMonthLimit, QRect(145, 205, 80, 22), 7, false);
    label(1288, 68009, QRect(230, 205, 30, 22));
    label(1279, 68005, QRect(265, 205, 140, 22));
    edit(kIdDayLimit, QRect(405, 205, 45, 22), 7, false);
    label(1289, 68009, QRect(455, 205, 30, 22));
    // Flow warning.
    group(1405, 68041, QRect(15, 250, 530, 90));
    const auto check = [this](int id, int captionId, QRect rect) {
        auto* c = new QCheckBox(Text(captionId), this);
        c->setGeometry(rect);
        platform::ui::SetDlgCtrlID(c, id);
    };
    check(kIdDayRemind, 68038, QRect(25, 275, 235, 22));
    label(1262, 68037, QRect(265, 275, 140, 22));
    edit(kIdDayPercent, QRect(405, 275, 45, 22), 2, false);
    check(kIdMonthRemind, 68039, QRect(25, 305, 235, 22));
    label(1277, 68040, QRect(265, 305, 140, 22));
    edit(kIdMonthPercent, QRect(405, 305, 45, 22), 2, false);
    m_pStatus = label(kIdStatus, 0, QRect(15, 350, 530, 22));  // no caption: the status of the last command

    const auto button = [this](int id, QRect rect) {
        auto* b = new CCxTextButton(this);
        platform::ui::SetDlgCtrlID(b, id);
        b->setGeometry(rect);
        return b;
    };
    m_pClearButton = button(kIdClear, QRect(15, 390, 90, 26));
    m_pCorrectButton = button(kIdCorrect, QRect(120, 390, 110, 26));
    m_pOk = button(IDOK, QRect(245, 390, 90, 26));
    m_pReadButton = button(kIdRead, QRect(350, 390, 90, 26));
    m_pClose = button(IDCANCEL, QRect(455, 390, 90, 26));
    connect(m_pOk, &QAbstractButton::clicked, this, [this] { OnOK(); });
    connect(m_pReadButton, &QAbstractButton::clicked, this, [this] { ReadFlow(); });
    connect(m_pClose, &QAbstractButton::clicked, this, [this] { OnCancel(); });
    connect(m_pClearButton, &QAbstractButton::clicked, this, [this] { OnClear(); });
    connect(m_pCorrectButton, &QAbstractButton::clicked, this, [this] { OnCorrect(); });
    // This also fires when code changes the index, for example while OnInitDialog fills the list.
    connect(m_pMonitor, &QComboBox::currentIndexChanged, this, [this] { OnMonitorChanged(); });

    OnResultMessage(this, WM_NETFLOW_READ, [this](CmdResultMsg* msg) { OnReadResult(msg); });
    OnResultMessage(this, WM_NETFLOW_SET, [this](CmdResultMsg* msg) { OnWriteResult(msg); });
    OnResultMessage(this, WM_NETFLOW_CLEAR, [this](CmdResultMsg* msg) { OnClearResult(msg); });
    // The default correction step: it returns the typed text only if the dialog ended with OK and
    // the device took the value. An empty string tells OnCorrect to change nothing.
    m_correct = [this](const DevicePtr& device) {
        CDlg3gFlowManualAdjust dialog(this);
        dialog.SetDevice(device);
        return dialog.DoModal() == IDOK && dialog.IsSucceeded() ? dialog.Value() : QString();
    };
}

CDlgDev3gConfig::~CDlgDev3gConfig() {
    // Releasing a handle detaches its answer: nothing arrives after closing.
    Release(m_hWrite);
    Release(m_hClear);
    Release(m_hRead);
}

// Finds the control by id and gives null if there is none or it is not a line edit. Callers use
// the result unchecked, so they must pass ids that the constructor created. The const_cast is
// needed because the lookup is given a non-const window.
QLineEdit* CDlgDev3gConfig::Edit(int id) const {
    return qobject_cast<QLineEdit*>(platform::ui::GetDlgItem(const_cast<CDlgDev3gConfig*>(this), id));
}

QCheckBox* CDlgDev3gConfig::Check(int id) const {
    return qobject_cast<QCheckBox*>(platform::ui::GetDlgItem(const_cast<CDlgDev3gConfig*>(this), id));
}

QString CDlgDev3gConfig::StatusText() const {
    return m_pStatus->text();
}

// Without a device the commands get an empty number.
std::string CDlgDev3gConfig::Idno() const {
    return m_pDevice ? m_pDevice->GetIdno() : std::string();
}

bool CDlgDev3gConfig::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    QString title = Text(68001) + QStringLiteral(" - ");
    // The vehicle's name is added only if the device belongs to a known vehicle; otherwise the
    // title ends after the dash.
    if (m_pDevice)
        if (const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevId(m_pDevice->GetId()))
            title += vehicle->GetDisplayName();
    setWindowTitle(title);
    for (auto [button, textId] :
         {std::pair{m_pClearButton, 68021}, std::pair{m_pCorrectButton, 68020}, std::pair{m_pOk, kTextSave},
          std::pair{m_pReadButton, 39818}, std::pair{m_pClose, 10002}}) {
        button->SetImages();
        button->SetButtonText(Text(textId));
    }
    // The order matters: index 0 is monitoring off and index 1 is on, which Input, OnReadResult
    // and OnMonitorChanged rely on.
    m_pMonitor->addItems({Text(61023), Text(61022)});
    m_pMonitor->setCurrentIndex(1);
    // Comes after the list is filled, because the index changes above run OnMonitorChanged and may
    // enable settings. Everything stays locked until a read succeeds.
    EnableAll(false);
    if (g_VersionsMgr.IsClientBit12()) AlignButtonRow(this, 3, 2, 10, 5, 20, {m_pOk, m_pReadButton, m_pClose});
    // A date that was set beforehand is kept.
    if (!m_today.isValid()) m_today = QDate::currentDate();
    ReadFlow();
    return true;
}

// EnableAll does not touch the read button, so this can be called while another read is under way;
// releasing the old handle first detaches that answer.
void CDlgDev3gConfig::ReadFlow() {
    Release(m_hRead);
    m_pStatus->setText(Text(kTextReading));
    // The text behind c_str() is a temporary that lasts only until this call returns.
    LINKARA_MCReadNetFlowStatistics(Idno().c_str(), platform::ui::HwndOf(this), &PostResult<WM_NETFLOW_READ>, &m_hRead);
}

void CDlgDev3gConfig::OnReadResult(CmdResultMsg* msg) {
    // The first word carries the address of the record, so a success without a record counts as a
    // failed read.
    if (msg->nResult != 0 || msg->nWord[0] == 0) {
        m_pStatus->setText(Text(kTextReadFailed) + model::FormatResultMessage(msg->nResult));
        // Saving stays locked, so settings that were not read from the device cannot be sent to
        // it. The read button still works for another try.
        EnableAll(false);
    } else {
        const auto* block = reinterpret_cast<const uint8_t*>(msg->nWord[0]);
        // Exactly kBytes are taken from the block. The parsed record is kept as a member because a
        // later save starts from it.
        m_record = *NetFlowRecord::Parse(std::span<const uint8_t>(block, NetFlowRecord::kBytes));
        Edit(kIdUsedToday)->setText(Mb(m_record.usedTodayMB));
        Edit(kIdUsedMonth)->setText(Mb(m_record.usedMonthMB));
        ShowRemaining(m_record.usedMonthMB);
        Edit(kIdDays)->setText(
            QString::number(DaysToSettlement(m_today.year(), m_today.month(), m_today.day(), m_record.settlementDay)));
        Edit(kIdMonthLimit)->setText(LimitText(m_record.monthLimitMB));
        Edit(kIdDayLimit)->setText(LimitText(m_record.dayLimitMB));
        Edit(kIdDayPercent)->setText(QString::number(m_record.dayRemindPercent));
        Edit(kIdMonthPercent)->setText(QString::number(m_record.monthRemindPercent));
        Edit(kIdSettlement)->setText(QString::number(m_record.settlementDay));
        Check(kIdDayRemind)->setChecked(m_record.dayRemindOn != 0);
        Check(kIdMonthRemind)->setChecked(m_record.monthRemindOn != 0);
        m_pMonitor->setCurrentIndex(m_record.monitorOn != 0 ? 1 : 0);
        // Needed even after the index was set: an unchanged index sends no signal, and EnableAll
        // applies the monitoring choice itself.
        EnableAll(true);
        m_pStatus->setText(Text(kTextRead));
    }
    // The block belongs to the message, so it is released only after the last field has been taken
    // over.
    LINKARA_MCReleaseMsg(msg);
    Release(m_hRead);
}

// Takes the usage as a parameter because OnCorrect passes a value that is not in m_record. A limit
// of 500 with 120 used gives 380; a limit of 100 with 130 used gives -30, which is not clamped.
void CDlgDev3gConfig::ShowRemaining(float usedMonth) {
    Edit(kIdRemaining)->setText(Mb(m_record.monthLimitMB - usedMonth));
}

// Collects the number fields as raw text; OnOK has them checked before anything reaches the
// record.
FlowSettingsInput CDlgDev3gConfig::Input() const {
    FlowSettingsInput input;
    input.monitorOn = m_pMonitor->currentIndex() == 1;
    input.dayRemindOn = Check(kIdDayRemind)->isChecked();
    input.monthRemindOn = Check(kIdMonthRemind)->isChecked();
    input.settlementDay = Edit(kIdSettlement)->text();
    input.monthLimit = Edit(kIdMonthLimit)->text();
    input.dayLimit = Edit(kIdDayLimit)->text();
    input.dayPercent = Edit(kIdDayPercent)->text();
    input.monthPercent = Edit(kIdMonthPercent)->text();
    return input;
}

// Checks first and sends only if no field is at fault. A fault puts the focus on its edit with the
// text selected, and m_record stays unchanged.
void CDlgDev3gConfig::OnOK() {
    const FlowSettingsInput input = Input();
    const FlowSettingsFault fault = CheckFlowSettings(input);
    if (fault.field != FlowSettingsField::None) {
        // Needs an entry for every field that the check can name, since at() throws for a missing
        // one.
        static const std::map<FlowSettingsField, int> kEdits = {{FlowSettingsField::SettlementDay, kIdSettlement},
                                                                {FlowSettingsField::MonthLimit, kIdMonthLimit},
                                                                {FlowSettingsField::DayLimit, kIdDayLimit},
                                                                {FlowSettingsField::DayPercent, kIdDayPercent},
                                                                {FlowSettingsField::MonthPercent, kIdMonthPercent}};
        QLineEdit* edit = Edit(kEdits.at(fault.field));
        edit->setFocus();
        edit->selectAll();
        ShowMsgTipById(static_cast<UINT>(fault.textId), MsgTipOk);
        return;
    }
    ApplyFlowSettings(input, m_record);
    // Save stays disabled until OnWriteResult, so a second press cannot start an overlapping
    // write.
    EnableAll(false);
    m_pOk->SetButtonText(Text(kTextSaving));
    // Held in a local so that the bytes exist for the whole call below.
    const auto bytes = m_record.Serialize();
    Release(m_hWrite);
    LINKARA_MCSetNetFlowParam(Idno().c_str(), bytes.data(), platform::ui::HwndOf(this), &PostResult<WM_NETFLOW_SET>,
                              &m_hWrite);
}

void CDlgDev3gConfig::OnWriteResult(CmdResultMsg* msg) {
    Release(m_hWrite);
    m_pOk->SetButtonText(Text(kTextSave));
    // The controls open again after a failure too, with the entered values still in place for
    // another try.
    EnableAll(true);
    m_pStatus->setText(msg->nResult == 0 ? Text(kTextSaved)
                                         : Text(kTextSaveFailed) + model::FormatResultMessage(msg->nResult));
    LINKARA_MCReleaseMsg(msg);
}

// Locks the controls until OnClearResult, as a save does.
void CDlgDev3gConfig::OnClear() {
    EnableAll(false);
    Release(m_hClear);
    LINKARA_MCClearNetFlowStatistics(Idno().c_str(), platform::ui::HwndOf(this), &PostResult<WM_NETFLOW_CLEAR>,
                                     &m_hClear);
}

void CDlgDev3gConfig::OnClearResult(CmdResultMsg* msg) {
    Release(m_hClear);
    EnableAll(true);
    // A failed clear would otherwise look like one that worked.
    if (msg->nResult != 0) m_pStatus->setText(Text(kTextClearFailed) + model::FormatResultMessage(msg->nResult));
    LINKARA_MCReleaseMsg(msg);
}

// Updates only the month's usage and the remaining amount on screen; no new read is sent and
// m_record keeps the usage it was read with.
void CDlgDev3gConfig::OnCorrect() {
    const QString value = m_correct ? m_correct(m_pDevice) : QString();
    if (value.isEmpty()) return;
    Edit(kIdUsedMonth)->setText(value);
    ShowRemaining(value.toFloat());
}

// The four edits listed here are also in kSettingsIds, so the last step decides their state. With
// monitoring off, enabling leaves the monitor list, correct, clear and save usable and the
// settings locked, so monitoring can still be switched on.
void CDlgDev3gConfig::EnableAll(bool enable) {
    for (int id : {kIdMonthLimit, kIdSettlement, kIdDayPercent, kIdMonthPercent})
        if (QWidget* w = platform::ui::GetDlgItem(this, id)) w->setEnabled(enable);
    m_pMonitor->setEnabled(enable);
    m_pCorrectButton->setEnabled(enable);
    m_pClearButton->setEnabled(enable);
    m_pOk->setEnabled(enable);
    if (enable) {
        OnMonitorChanged();
    } else {
        SetSettingsEnabled(false);
    }
}

void CDlgDev3gConfig::OnMonitorChanged() {
    SetSettingsEnabled(m_pMonitor->currentIndex() != 0);
}

// An id without a control is skipped.
void CDlgDev3gConfig::SetSettingsEnabled(bool enable) {
    for (int id : kSettingsIds)
        if (QWidget* w = platform::ui::GetDlgItem(this, id)) w->setEnabled(enable);
}
