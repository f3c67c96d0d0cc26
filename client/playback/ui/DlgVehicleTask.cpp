/*
 * Asks a loader for the tasks of one record-store entry in a time span, lists them and remembers
 * the one the user picks. Start clears the old result and sends the query; the answer comes back
 * as a window message to OnLoaderStep, which fills the rows and then drops the loader. m_tasks
 * keeps the raw records, and each row carries its task id as item data. OnOK turns the selected
 * row into m_nChosenTask through that id, and GetSelectedTask uses it to find the record again.
 */
#include "playback/ui/DlgVehicleTask.h"

#include <QHeaderView>

#include <algorithm>
#include <cstring>

#include "common/ShellHelpers.h"
#include "controls/CommCtrl.h"
#include "controls/CxTextButton.h"
#include "controls/XListCtrl.h"
#include "foundation/Language.h"
#include "map/track/DlgPaneTrackBackControl.h"
#include "model/GpsText.h"
#include "model/LineInfo.h"
#include "model/LineStore.h"
#include "model/LoadSteps.h"
#include "model/LoadThread.h"
#include "model/RecordStore.h"
#include "platform/CodePage.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "playback/PlaybackHost.h"

namespace {

// The result is a view, so the record has to outlive its use, and offset plus size must stay
// inside the record.
std::string_view TextAt(const model::QueryRecord& record, size_t offset, size_t size) {
    return platform::FieldText(record.data() + offset, size);
}

// Puts the number together from its lowest byte upwards, so neither alignment nor the machine's
// byte order matters: the bytes 10 27 00 00 (hex) give 0x2710, which is 10000.
uint32_t U32At(const model::QueryRecord& record, size_t offset) {
    return static_cast<uint32_t>(record[offset]) | static_cast<uint32_t>(record[offset + 1]) << 8 |
           static_cast<uint32_t>(record[offset + 2]) << 16 | static_cast<uint32_t>(record[offset + 3]) << 24;
}

QString PackedTimeText(uint32_t packed) {
    SYSTEMTIME time{};
    model::PackedTimeToSystemTime(packed, time);
    return model::FormatDateTimeText(time);
}

}  // namespace

CDlgVehicleTask::CDlgVehicleTask(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName("IDD_DLG_VEHICLE_TASK");
    m_pList = new CXListCtrl(this);
    platform::ui::SetDlgCtrlID(m_pList, kIdList);
    CreateOkCancelButtons(&m_pOk, &m_pCancel);
    SetEnterButton(m_pOk);
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(kLoaderMessage, [this](WPARAM wParam, LPARAM) -> LRESULT {
        OnLoaderStep(static_cast<int>(wParam));
        return 0;
    });
    target->SetHandler(WM_NOTIFY, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        // The list's own id is checked, so notifications from other controls are ignored.
        if (hdr != nullptr && wParam == static_cast<WPARAM>(kIdList)) OnListNotify(hdr->code);
        return 0;
    });
    resize(820, 380);  // the seven columns side by side
}

CDlgVehicleTask::~CDlgVehicleTask() {
    // Ends a running query while the dialog's members still exist.
    StopLoader();
}

bool CDlgVehicleTask::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    m_pOk->SetButtonText(CLanguage::Text(10001));
    m_pCancel->SetButtonText(CLanguage::Text(10003));
    // OK stays disabled until a row is selected, by ShowTasks or by a click.
    m_pOk->setEnabled(false);
    m_pList->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    // Sorting renumbers the rows' item data, which holds the task ids.
    m_pList->EnableSort(FALSE);
    // The order fixes the column numbers: ShowTasks writes the begin and end times to 2 and 3, and
    // the last entry must stay at kPadColumn.
    const std::pair<QString, int> columns[] = {{CLanguage::Text(39649), 50},       {CLanguage::Text(31098), 200},
                                               {CLanguage::Text(35005), 140},      {CLanguage::Text(35006), 140},
                                               {CLanguage::Text(39784), 80},       {CLanguage::Text(61004), 80},
                                               {CLanguage::Text(92006), kPadWidth}};
    int column = 0;
    for (const auto& [heading, width] : columns)
        m_pList->InsertColumn(column++, heading, LVCFMT_LEFT, ColumnWidthFor(m_pList, heading, width));
    FitPadColumn();
    return true;
}

void CDlgVehicleTask::OnSizePopup(int width, int height) {
    const QRect body = controls::ComputePopupLayout(QRect(0, 0, width, height)).body;
    // The 44 pixels left free at the bottom hold the buttons. Cancel is placed first, because the
    // position of OK is worked out from it.
    m_pList->setGeometry(body.adjusted(8, 8, -8, -44));
    m_pCancel->move(body.right() - 8 - m_pCancel->width(), body.bottom() - 34);
    m_pOk->move(m_pCancel->x() - 10 - m_pOk->width(), body.bottom() - 34);
    FitPadColumn();
}

void CDlgVehicleTask::FitPadColumn() {
    QHeaderView* header = m_pList->horizontalHeader();
    // A resize can come before OnInitDialog has inserted the columns; there is nothing to fit
    // then.
    if (header->count() <= kPadColumn) return;
    int others = 0;
    for (int c = 0; c < kPadColumn; ++c) others += header->sectionSize(c);
    const int rest = m_pList->maximumViewportSize().width() - others;
    const QString heading = header->model()->headerData(kPadColumn, Qt::Horizontal).toString();
    // With 800 pixels of viewport and 740 taken by the other columns, the last one gets 60 if its
    // heading fits. With 690 taken, 110 would be left and the width stops at 95.
    header->resizeSection(kPadColumn, std::clamp(rest, ColumnWidthFor(m_pList, heading, 0), kPadWidth));
}

void CDlgVehicleTask::Start(const TaskQueryRecord& request) {
    // The window has to exist before its handle is given to the loader below.
    Create();
    const std::string_view name = platform::FieldText(request.name, sizeof request.name);
    setWindowTitle(
        QStringLiteral("%1 - %2").arg(CLanguage::Text(1000), QString::fromStdString(platform::AnsiToUtf8(name))));
    // OnLoaderStep drops the loader at the end of a query, so a later request makes a new one; a
    // request during a running query reuses the present one.
    if (!m_pLoader) {
        m_pLoader = std::make_unique<CLoadThread>();
        m_pLoader->SetWindow(platform::ui::HwndOf(this));
        m_pLoader->SetMessage(kLoaderMessage);
    }
    m_pList->DeleteAllItems();
    m_tasks.clear();
    m_nChosenTask = -1;
    m_pOk->setEnabled(false);
    const QString begin = model::FormatDateTimeText(request.begin);
    const QString end = model::FormatDateTimeText(request.end);
    const VariantRecordPtr entry = g_RecordStore.FindByName(name);
    // For an unknown name the list stays empty and OK disabled.
    if (!entry) return;
    const int id = entry->Id();
    m_pLoader->StartCustomQuery(7, 0, 0, begin, end, &id, 1);
}

void CDlgVehicleTask::OnLoaderStep(int nStep) {
    if (nStep == LOAD_TASKS_SUC) {
        // The tasks are copied out first, since StopLoader destroys the loader that holds them.
        // After a failure the list simply stays empty.
        if (m_pLoader) ShowTasks(m_pLoader->CopyTaskList());
        StopLoader();
    } else if (nStep == LOAD_FAILED) {
        StopLoader();
    }
}

void CDlgVehicleTask::ShowTasks(const std::vector<model::QueryRecord>& tasks) {
    m_tasks = tasks;
    for (const model::QueryRecord& task : m_tasks) {
        // Rows are appended, so the row number is the count before the insertion. Start has
        // emptied the list by then.
        const int row = m_pList->GetItemCount();
        m_pList->InsertItem(row, QString::number(row + 1));
        QString line;
        if (const CLineInfo* info =
                g_LineStore.FindLine(TextAt(task, kTaskLineFirst, 64), TextAt(task, kTaskLineSecond, 64)))
            line = info->GetName();
        m_pList->SetItemText(row, 1, line);
        m_pList->SetItemText(row, 2, PackedTimeText(U32At(task, kTaskBegin)));
        m_pList->SetItemText(row, 3, PackedTimeText(U32At(task, kTaskEnd)));
        QString entryName;
        if (const VariantRecordPtr entry = g_RecordStore.FindByName(TextAt(task, kTaskName, 40)))
            entryName = g_RecordStore.GetNameText(entry->Name());
        for (int column = 4; column <= 6; ++column) m_pList->SetItemText(row, column, entryName);
        // The id is stored as a signed 32-bit value and OnOK narrows it back the same way, so
        // 0xFFFFFFFE comes back as -2, just as GetSelectedTask reads it from the record.
        m_pList->SetItemData(row, static_cast<DWORD_PTR>(static_cast<int32_t>(U32At(task, kTaskId))));
        // Selecting from code sends no click, so OK is enabled here as well.
        if (row == 0) {
            m_pList->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_pOk->setEnabled(true);
        }
    }
}

void CDlgVehicleTask::OnListNotify(UINT code) {
    // A click on empty space can clear the selection, which disables OK again.
    if (code == NM_CLICK) m_pOk->setEnabled(m_pList->GetSelectedCount() > 0);
    if (code == NM_DBLCLK) OnOK();
}

// The base method is not called, so picking a task does not itself close the dialog.
void CDlgVehicleTask::OnOK() {
    POSITION position = m_pList->GetFirstSelectedItemPosition();
    const int row = m_pList->GetNextSelectedItem(position);
    if (row < 0) return;
    m_nChosenTask = static_cast<int>(static_cast<int32_t>(m_pList->GetItemData(row)));
    // The choice is stored first, so that the callback can already ask for it. Without a callback
    // it is only remembered.
    if (const auto& replay = GetPlaybackHost().replayChosenTask) replay();
}

model::QueryRecord CDlgVehicleTask::GetSelectedTask() const {
    for (const model::QueryRecord& task : m_tasks)
        if (static_cast<int32_t>(U32At(task, kTaskId)) == m_nChosenTask && m_nChosenTask != -1) return task;
    return {};
}

void CDlgVehicleTask::StopLoader() {
    // The loader's destructor stops and closes its query: no step arrives for it afterwards.
    m_pLoader.reset();
}
