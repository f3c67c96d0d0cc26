/*
 * Builds the form, fills its choices and turns the user's input into one task record. The
 * constructor creates and places the controls, and OnInitDialog adds the texts, the choices and
 * the starting times. The combos and the alarm list carry the record's values as item data, so
 * OnOK reads values, not positions. OnOK checks the times, looks the vehicle up again and stores
 * the record in m_task just before it ends the dialog with IDOK.
 */
#include "playback/tasks/DlgAddTask.h"

#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimeEdit>

#include "common/ShellHelpers.h"
#include "controls/CxTextButton.h"
#include "controls/Drawing.h"
#include "model/GpsText.h"
#include "model/ModelText.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "playback/tasks/TaskWidgets.h"

using namespace rectasks;

namespace {

constexpr int kTextBeginNotBeforeEnd = 27029;
// 128 characters of two bytes each fill the record's 256-byte label and remark. A code page with
// longer characters can exceed that, so OnOK cuts the converted bytes as well.
constexpr int kMaxTextChars = 128;
constexpr int kRecordTypeTexts[5] = {82511, 82512, 82513, 82514, 82515};
// Runs parallel to kAlarmBits: entry i names the alarm whose bit is kAlarmBits[i], so both arrays
// must keep the same order and length.
constexpr int kAlarmTypeTexts[7] = {69201, 30044, 30043, 82519, 30017, 31024, 31142};

// Whole seconds since midnight, 0 to 86399 (23:59:59); milliseconds are dropped, so two times
// within one second count as equal.
int SecondOfDay(const QTime& t) {
    return t.hour() * 3600 + t.minute() * 60 + t.second();
}

}  // namespace

CDlgAddTask::CDlgAddTask(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_ADD_TASK"));
    resize(440, 400);
    constexpr int kLabelX = 20, kLabelW = 110, kFieldX = 135, kFieldW = 285, kRow = 32;
    int y = 42;
    // Takes y by reference, so each caption lands on the row reached so far; y moves on only after
    // the row's field is placed.
    const auto caption = [&](int id, int text) {
        m_captions.push_back(MakeLabel(this, id, text, QRect(kLabelX, y, kLabelW, 24)));
        return m_captions.back();
    };
    caption(1570, 82501);
    m_pLabel = Place(new QLineEdit(this), kIdLabel, QRect(kFieldX, y, kFieldW, 24));
    y += kRow;
    caption(1230, 82517);
    m_pDate = Place(new QDateEdit(this), kIdDate, QRect(kFieldX, y, 140, 24));
    y += kRow;
    caption(1228, 35005);
    m_pBegin = Place(new QTimeEdit(this), kIdBegin, QRect(kFieldX, y, 140, 24));
    y += kRow;
    caption(1229, 35006);
    m_pEnd = Place(new QTimeEdit(this), kIdEnd, QRect(kFieldX, y, 140, 24));
    y += kRow;
    caption(1033, 82518);
    m_pRecordType = Place(new QComboBox(this), kIdRecordType, QRect(kFieldX, y, 140, 24));
    // The channel choice exists (its first item, all channels, is what a task carries) but is not shown.
    QLabel* channelCaption = caption(1575, 10004);
    m_pChannel = Place(new QComboBox(this), kIdChannel, QRect(kFieldX + 150, y, 130, 24));
    channelCaption->hide();
    m_pChannel->hide();
    y += kRow;
    m_pAlarmCaption = caption(1370, 34003);
    m_pAlarmTypes = Place(new QListWidget(this), kIdAlarmTypes, QRect(kFieldX, y, kFieldW, 100));
    // The list is 100 high instead of 24; 108 keeps the same gap of 8 below it as the other rows
    // have.
    y += 108;
    caption(1577, 82503);
    m_pRemark = Place(new QLineEdit(this), kIdRemark, QRect(kFieldX, y, kFieldW, 24));
    for (QLineEdit* edit : {m_pLabel, m_pRemark}) edit->setMaxLength(kMaxTextChars);
    for (QTimeEdit* edit : {m_pBegin, m_pEnd}) edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_pDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_pDate->setCalendarPopup(true);
    m_pOk = Place(new CCxTextButton(this), kIdOk, QRect(0, 0, 80, 26));
    m_pCancel = Place(new CCxTextButton(this), kIdCancel, QRect(0, 0, 80, 26));
    connect(m_pOk, &QAbstractButton::clicked, this, [this] { OnOK(); });
    connect(m_pCancel, &QAbstractButton::clicked, this, [this] { OnCancel(); });
    connect(m_pRecordType, &QComboBox::currentIndexChanged, this, [this] { OnRecordTypeChosen(); });
    m_pDate->setDate(QDate::currentDate());
}

CDlgAddTask::~CDlgAddTask() = default;

bool CDlgAddTask::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(m_nVehicleId);
    QString title = Text(10034);
    if (vehicle) title += QStringLiteral(" - ") + vehicle->GetDisplayName() + QStringLiteral(" - ") + Text(16126);
    setWindowTitle(title);

    m_pChannel->addItem(Text(27082), 99);
    const int channels = vehicle ? vehicle->GetChannelCount() : 0;
    // Shown from 1 but stored from 0: channel 1 carries 0. An unknown vehicle leaves just the
    // all-channels item.
    for (int c = 1; c <= channels; ++c) m_pChannel->addItem(Text(10004) + QString::number(c), c - 1);
    m_pChannel->setCurrentIndex(0);
    for (int type = 1; type <= 5; ++type) m_pRecordType->addItem(Text(kRecordTypeTexts[type - 1]), type);
    m_pRecordType->setCurrentIndex(0);
    for (size_t i = 0; i < std::size(kAlarmTypeTexts); ++i) {
        auto* item = new QListWidgetItem(Text(kAlarmTypeTexts[i]), m_pAlarmTypes);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, kAlarmBits[i]);
    }
    // The combo signals only a change of index, so the direct call makes sure the alarm list
    // matches the starting type 1, which disables it.
    OnRecordTypeChosen();
    m_pBegin->setTime(QTime(0, 0, 0));
    m_pEnd->setTime(QTime(23, 59, 59));
    m_pOk->SetImages();
    m_pOk->SetButtonText(Text(10001));
    m_pCancel->SetImages();
    m_pCancel->SetButtonText(Text(10003));
    CenterButtonRow(this, {m_pOk, m_pCancel});
    return true;
}

// Only enables or disables the list. Ticks survive a change of type, so a user who returns to type
// 4 or 5 finds them again; OnOK keeps them out of other tasks.
void CDlgAddTask::OnRecordTypeChosen() {
    const int type = m_pRecordType->currentData().toInt();
    const bool alarms = type == 4 || type == 5;
    m_pAlarmTypes->setEnabled(alarms);
    m_pAlarmCaption->setEnabled(alarms);
}

void CDlgAddTask::keyPressEvent(QKeyEvent* event) {
    if (!TakeDialogKey(event)) CDlgPopupBase::keyPressEvent(event);  // never OK or Cancel by key
}

void CDlgAddTask::OnOK() {
    // Equal times are refused too. Both times belong to the one chosen date, so a period across
    // midnight, such as 23:00:00 to 01:00:00, fails here; the form stays open with its input.
    if (SecondOfDay(m_pBegin->time()) >= SecondOfDay(m_pEnd->time())) {
        ShowMsgTipById(kTextBeginNotBeforeEnd, MsgTipOk);
        return;
    }
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(m_nVehicleId);
    if (!vehicle) {
        // A task without a vehicle would be sent all zero: nothing goes out.
        TellVehicleGone();
        done(IDCANCEL);
        return;
    }
    DloadTaskRecord task;
    task.vehicleIdno = vehicle->GetIdno().substr(0, 63);
    task.channel = m_pChannel->currentData().toInt();
    task.recordType = m_pRecordType->currentData().toInt();
    int ticked = 0;
    for (int i = 0; i < m_pAlarmTypes->count(); ++i) {
        const QListWidgetItem* item = m_pAlarmTypes->item(i);
        if (item->checkState() == Qt::Checked) ticked |= item->data(Qt::UserRole).toInt();
    }
    // With the first and third alarm ticked, ticked is 1 | 4 = 5: a task of type 4 carries 5, one
    // of type 1 carries 0.
    task.alarmTypes = TaskAlarmMask(task.recordType, ticked);
    task.begin = model::DateTimeToSystemTime(m_pDate->date(), m_pBegin->time());
    task.end = model::DateTimeToSystemTime(m_pDate->date(), m_pEnd->time());
    task.state = 0;
    task.label = model::ToAnsi(m_pLabel->text()).substr(0, 256);
    task.remark = model::ToAnsi(m_pRemark->text()).substr(0, 256);
    // The only place that fills m_task, so after a refusal or a cancel Task() does not show the
    // rejected input.
    m_task = std::move(task);
    done(IDOK);
}
