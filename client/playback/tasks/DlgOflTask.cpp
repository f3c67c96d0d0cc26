/*
 * Shows one vehicle's device task and changes it through asynchronous library calls. Opening the
 * dialog looks up the device IDNO and runs Query, whose reply fills m_task and m_file. Choosing a
 * file changes only these local records, and Set, Copy and Delete then send commands. Library
 * callbacks touch no dialog member: they post a ticket word to the window, and the message
 * handlers drop words that no longer match. Each request or command turns the buttons off and its
 * end message turns them on again, so m_hRequest and m_hCommand each hold one handle at a time.
 */
#include "playback/tasks/DlgOflTask.h"

#include <QLineEdit>

#include <cstring>
#include <memory>

#include "common/ShellHelpers.h"
#include "controls/CxLongTextButton.h"
#include "controls/CxTextButton.h"
#include "controls/Drawing.h"
#include "devtree/pickers/DlgDevList.h"
#include "linkara/linkara.h"
#include "model/GpsText.h"
#include "model/ModelText.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "playback/tasks/DlgOflFile.h"
#include "playback/tasks/TaskMessages.h"
#include "playback/tasks/TaskWidgets.h"

using namespace rectasks;

namespace {

constexpr int kTextOflTaskCaption = 40100;
constexpr int kTextReading = 40110;
constexpr int kTextReadFailed = 40111;
constexpr int kTextHasTask = 40112;
constexpr int kTextNoTask = 40123;
constexpr int kTextNoFile = 40125;
constexpr int kTextNothingToDelete = 40126;
constexpr int kKindRecord = 1;

std::optional<OflFileRecord> RunFileChooser(const std::string& devIdno) {
    CDlgOflFile chooser(nullptr);
    chooser.SetDeviceId(devIdno);
    if (chooser.DoModal() != IDOK) return std::nullopt;
    return chooser.ChosenRecord();
}

// A cancelled picker and one closed with nothing checked both give an empty vector, so OnCopy
// needs a single test for the two.
std::vector<int> RunVehiclePicker() {
    CDlgDevList picker(nullptr);
    picker.m_nCheckMode = 1;
    picker.m_nShowChannels = 0;
    if (picker.DoModal() != IDOK) return {};
    return picker.m_checkedVehicles;
}

SYSTEMTIME ToSystemTime(const QDateTime& t) {
    return model::DateTimeToSystemTime(t.date(), t.time());
}

}  // namespace

// Builds the controls and message handlers only; texts, vehicle lookup and the first query wait
// for OnInitDialog, because SetDeviceId is called after construction. The two std::function
// defaults can be replaced through the setters before the dialog runs.
CDlgOflTask::CDlgOflTask(QWidget* parent)
    : CDlgPopupBase(kTemplateId, parent),
      m_fileChooser(&RunFileChooser),
      m_picker(&RunVehiclePicker),
      m_clock([] { return QDateTime::currentDateTime(); }) {
    setObjectName(QStringLiteral("IDD_DLG_OFL_TASK"));
    resize(520, 250);
    const struct {
        int label, text, id;
        QLineEdit** edit;
    } rows[] = {{1548, 39772, kIdFileName, &m_pFileName},
                {1549, 40107, kIdVersionName, &m_pVersionName},
                {1550, 40108, kIdVersionNumber, &m_pVersionNumber},
                {1551, 40113, kIdTime, &m_pTime}};
    // Rows are 32 pixels apart, so the four edits sit at y 44, 76, 108 and 140. Each is stored
    // through the member pointer in its table row and is read-only, since the values come from the
    // reply or the file chooser.
    int y = 44;
    for (const auto& row : rows) {
        MakeLabel(this, row.label, row.text, QRect(20, y, 120, 24));
        *row.edit = Place(new QLineEdit(this), row.id, QRect(145, y, 355, 24));
        (*row.edit)->setReadOnly(true);
        y += 32;
    }
    // The buttons get only their size here; their place in the row is set by CenterButtonRow in
    // OnInitDialog. Cancel is hidden and left out of that row.
    m_pCopy = Place(new CCxLongTextButton(this), kIdCopy, QRect(0, 0, 110, 26));
    const auto button = [this](int id) { return Place(new CCxTextButton(this), id, QRect(0, 0, 80, 26)); };
    m_pSet = button(kIdSet);
    m_pDelete = button(kIdDelete);
    m_pGetFile = button(kIdGetFile);
    m_pUpdate = button(kIdUpdate);
    m_pCancel = button(kIdCancel);
    m_pCancel->hide();
    connect(m_pCopy, &QAbstractButton::clicked, this, [this] { OnCopy(); });
    connect(m_pSet, &QAbstractButton::clicked, this, [this] { OnSet(); });
    connect(m_pDelete, &QAbstractButton::clicked, this, [this] { OnDelete(); });
    connect(m_pGetFile, &QAbstractButton::clicked, this, [this] { OnGetFile(); });
    connect(m_pUpdate, &QAbstractButton::clicked, this, [this] { Query(); });
    connect(m_pCancel, &QAbstractButton::clicked, this, [this] { OnCancel(); });

    const HWND hwnd = platform::ui::HwndOf(this);
    m_requestTickets.SetWindow(hwnd);
    m_commandTickets.SetWindow(hwnd);
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_OFLTASK_RECORD, [this](WPARAM w, LPARAM l) -> LRESULT {
        OnTaskMessage(w, reinterpret_cast<OflTaskReply*>(l));
        return 0;
    });
    // The posted LPARAM owns a heap copy of the reply. The handler frees it through OnTaskMessage,
    // and this function frees it for a message that is discarded instead. Command messages carry
    // no pointer and need no such function.
    target->SetDiscard(WM_OFLTASK_RECORD, [](WPARAM, LPARAM l) { delete reinterpret_cast<OflTaskReply*>(l); });
    target->SetHandler(WM_OFLTASK_COMMAND, [this](WPARAM w, LPARAM) -> LRESULT {
        OnCommandMessage(w);
        return 0;
    });
}

// Both handles must go before the members do, because their callbacks hold tickets that belong to
// this dialog's ticket books.
CDlgOflTask::~CDlgOflTask() {
    CloseRequest();
    ReleaseCommand();
}

bool CDlgOflTask::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    const struct {
        CCxTextButton* button;
        int text;
    } buttons[] = {{m_pCopy, 40114},    {m_pSet, 37023},    {m_pDelete, 40122},
                   {m_pGetFile, 40115}, {m_pUpdate, 40116}, {m_pCancel, 10003}};
    for (const auto& b : buttons) {
        b.button->SetImages();
        b.button->SetButtonText(Text(b.text));
    }
    CenterButtonRow(this, {m_pCopy, m_pSet, m_pDelete, m_pGetFile, m_pUpdate});
    // When the vehicle is not in the registry, devIdno stays empty. Query then returns at once,
    // and Set and Copy end in the vehicle-gone tip.
    if (const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(m_vehicleIdno)) {
        m_vehicleName = vehicle->GetDisplayName();
        m_task.devIdno = vehicle->GetMainDevIdno().substr(0, 39);
    }
    SetState(0);
    Query();
    return true;
}

QLineEdit* CDlgOflTask::Edit(int id) const {
    for (QLineEdit* e : {m_pFileName, m_pVersionName, m_pVersionNumber, m_pTime})
        if (platform::ui::GetDlgCtrlID(e) == id) return e;
    return nullptr;
}

CCxTextButton* CDlgOflTask::Button(int id) const {
    // The list type is spelled out because m_pCopy is a CCxLongTextButton pointer, and a braced
    // list of mixed pointer types has no deducible element type.
    for (CCxTextButton* b :
         std::initializer_list<CCxTextButton*>{m_pCopy, m_pSet, m_pDelete, m_pGetFile, m_pUpdate, m_pCancel})
        if (platform::ui::GetDlgCtrlID(b) == id) return b;
    return nullptr;
}

// Text id 0 clears the state. The caption is then "name - caption", otherwise "name - caption -
// state".
void CDlgOflTask::SetState(int textId) {
    m_stateText = textId != 0 ? Text(textId) : QString();
    QString caption = m_vehicleName + QStringLiteral(" - ") + Text(kTextOflTaskCaption);
    if (!m_stateText.isEmpty()) caption += QStringLiteral(" - ") + m_stateText;
    setWindowTitle(caption);
}

// With on set, Copy, Set and Delete still depend on the current records, so call this again after
// changing them. Before a task is read or a file chosen, taskId and fileId are 0 and only Get
// file, Update and the hidden Cancel come on.
void CDlgOflTask::EnableButtons(bool on) {
    m_pGetFile->setEnabled(on);
    m_pCancel->setEnabled(on);
    m_pUpdate->setEnabled(on);
    m_pCopy->setEnabled(on && m_bTaskLoaded);
    m_pSet->setEnabled(on && m_file.fileId != 0);
    m_pDelete->setEnabled(on && (m_task.taskId != 0 || m_bTaskLoaded));
}

// Refreshes the four edits from m_task and m_file. The single version string is split into the
// name and number shown, so both edits change together.
void CDlgOflTask::ShowTask() {
    const auto [name, number] = SplitVersionText(model::AnsiText(m_file.info.version));
    m_pTime->setText(TimeText(m_task.time));
    m_pFileName->setText(model::AnsiText(m_file.info.name));
    m_pVersionName->setText(name);
    m_pVersionNumber->setText(number);
}

// ---- the task request

void CDlgOflTask::CloseRequest() {
    // Does nothing without an open request, so it can be called before every new one and again
    // from the destructor. Stop comes before close, and clearing the handle makes OnTaskMessage
    // ignore messages still in the queue.
    if (!m_hRequest) return;
    LINKARA_OFLStopGetDevTask(m_hRequest);
    LINKARA_OFLCloseGetDevTask(m_hRequest);
    m_hRequest = nullptr;
}

// Reads the task again; without a device IDNO it leaves buttons and caption as they are. The old
// request is closed first because the open call overwrites m_hRequest. The callback is set before
// the start, so a reply cannot arrive with nobody to take it.
void CDlgOflTask::Query() {
    if (m_task.devIdno.empty()) return;
    CloseRequest();
    EnableButtons(false);
    SetState(kTextReading);
    LINKARA_OFLOpenGetDevOflTask(&m_hRequest);
    LINKARA_OFLSetGetDevTaskInfo(m_hRequest, m_task.devIdno.c_str(), 2);
    LINKARA_OFLSetGetDevTaskCB(m_hRequest, m_requestTickets.Next(), &OnTaskRecord);
    // A nonzero result means no end message can be counted on, so the failure is shown and the
    // buttons are restored right here.
    if (LINKARA_OFLStartGetDevTask(m_hRequest) != 0) {
        CloseRequest();
        SetState(kTextReadFailed);
        EnableButtons(true);
    }
}

// Runs on a library thread, so it works only with its arguments and the ticket. A record is parsed
// and copied to the heap to outlast the callback; other kinds are posted with no payload.
void CDlgOflTask::OnTaskRecord(int nKind, const void* pRecord, void* pUser) {
    if (nKind == kKindRecord) {
        if (pRecord == nullptr) return;
        // The whole reply is delivered: one that is too short for a task and its file is not a task.
        const auto parsed =
            OflTaskReply::Parse(std::span<const uint8_t>(static_cast<const uint8_t*>(pRecord), OflTaskReply::kSize));
        if (!parsed) return;
        auto* copy = new OflTaskReply(*parsed);
        // A successful post hands the copy to the message; after a failed one it is still owned
        // here and must be deleted.
        if (!PostTicket(pUser, WM_OFLTASK_RECORD, kKindRecord, reinterpret_cast<LPARAM>(copy))) delete copy;
        return;
    }
    PostTicket(pUser, WM_OFLTASK_RECORD, nKind, 0);
}

void CDlgOflTask::OnTaskMessage(WPARAM word, OflTaskReply* reply) {
    // Ownership is taken before the ticket test, so a late reply from an earlier request is freed
    // as well when the method returns early.
    std::unique_ptr<OflTaskReply> owned(reply);
    if (!m_requestTickets.Matches(word) || !m_hRequest) return;
    switch (TicketKind(word)) {
        // A record only fills the dialog. The request stays open and the buttons stay off until
        // the done or failed message follows.
        case kKindRecord:
            if (!owned) return;
            m_task = owned->task;
            m_file = owned->file;
            ShowTask();
            m_bTaskLoaded = true;
            return;
        case kTaskKindDone:
            // The end message says only that reading finished; whether the device has a task is
            // told by the taskId of the record that came before it.
            if (m_task.taskId != 0) {
                SetState(kTextHasTask);
                m_bTaskExists = true;
            } else {
                SetState(kTextNoTask);
            }
            break;
        case kTaskKindFailed:
            SetState(kTextReadFailed);
            break;
        default:
            return;
    }
    LINKARA_CMDReleaseHandle(m_hRequest);
    m_hRequest = nullptr;
    EnableButtons(true);
}

// ---- commands

void CDlgOflTask::ReleaseCommand() {
    if (!m_hCommand) return;
    LINKARA_CMDReleaseHandle(m_hCommand);
    m_hCommand = nullptr;
}

void CDlgOflTask::OnCommandState(int nKind, const void*, void* pUser) {
    // Only the two end kinds are posted; other states are dropped on the library's thread.
    if (nKind == kTaskKindFailed || nKind == kTaskKindDone) PostTicket(pUser, WM_OFLTASK_COMMAND, nKind, 0);
}

// Takes the chosen file into m_file and copies its class and id into m_task, the record OnSet
// sends. Nothing reaches the device yet. EnableButtons must run afterwards because Set depends on
// the new fileId.
void CDlgOflTask::OnGetFile() {
    const std::optional<OflFileRecord> chosen = m_fileChooser ? m_fileChooser(m_task.devIdno) : std::nullopt;
    if (!chosen) return;
    m_file = *chosen;
    m_task.fileClass = m_file.info.fileClass;
    m_task.fileId = m_file.fileId;
    ShowTask();
    EnableButtons(true);
}

bool CDlgOflTask::HasFileAndDevice() const {
    if (m_task.fileId == 0) {
        ShowMsgTipById(kTextNoFile, MsgTipOk);
        return false;
    }
    if (m_task.devIdno.empty()) {
        TellVehicleGone();
        return false;
    }
    return true;
}

void CDlgOflTask::OnSet() {
    if (!HasFileAndDevice()) return;
    SetState(0);
    EnableButtons(false);
    m_lastCommand = Command::kSet;
    // The time is taken when the command is sent but kept apart from m_task, so the dialog shows
    // it only once the command has succeeded.
    m_setTime = ToSystemTime(m_clock());
    // The previous command's handle is released first, since the call below writes a new one into
    // m_hCommand.
    ReleaseCommand();
    const auto bytes = m_task.Write();
    LINKARA_MCSetDevOflTask(bytes.data(), m_commandTickets.Next(), &OnCommandState, &m_hCommand);
}

void CDlgOflTask::OnCopy() {
    if (!HasFileAndDevice()) return;
    const std::vector<int> vehicles = m_picker ? m_picker() : std::vector<int>();
    if (vehicles.empty()) return;
    // Vehicles that left the registry while the picker was open are skipped, not sent as empty targets.
    m_targets.clear();
    for (int id : vehicles) {
        const auto vehicle = g_VehicleBaseMgr.FindVehicleById(id);
        if (!vehicle) continue;
        // The zeroed array and the limit of 31 characters keep each target terminated: an IDNO of
        // 40 characters is cut to 31 plus the final zero.
        std::array<char, 32> item{};
        std::strncpy(item.data(), vehicle->GetMainDevIdno().c_str(), item.size() - 1);
        m_targets.push_back(item);
    }
    if (m_targets.empty()) {
        TellVehicleGone();
        return;
    }
    // A copy changes other vehicles' devices, so kNone makes OnCommandMessage leave the task shown
    // here untouched.
    m_lastCommand = Command::kNone;
    SetState(0);
    EnableButtons(false);
    ReleaseCommand();
    // The vector holds its 32-byte arrays one after another, which is what lets it be passed as
    // rows of char[32]. The source is named by its device IDNO; the file fields of m_task are not
    // passed.
    LINKARA_MCCopyDevOflTask(reinterpret_cast<const char(*)[32]>(m_targets.data()), 2,
                             static_cast<int>(m_targets.size()), m_task.devIdno.c_str(), m_commandTickets.Next(),
                             &OnCommandState, &m_hCommand);
}

void CDlgOflTask::OnDelete() {
    // A file that was merely chosen does not count as a task: m_bTaskExists is set by a reply with
    // a nonzero taskId or by a finished Set.
    if (!m_bTaskExists || m_task.fileId == 0) {
        ShowMsgTipById(kTextNothingToDelete, MsgTipOk);
        return;
    }
    m_targets.assign(1, std::array<char, 32>{});
    std::strncpy(m_targets[0].data(), m_task.devIdno.c_str(), 31);
    m_lastCommand = Command::kDelete;
    SetState(0);
    EnableButtons(false);
    ReleaseCommand();
    LINKARA_MCDelDevOflTask(reinterpret_cast<const char(*)[32]>(m_targets.data()), 1, m_commandTickets.Next(),
                            &OnCommandState, &m_hCommand);
}

void CDlgOflTask::OnCommandMessage(WPARAM word) {
    // Without a handle the command has already ended or been released, and a word with another
    // ticket belongs to an earlier command.
    if (!m_hCommand || !m_commandTickets.Matches(word)) return;
    const int kind = TicketKind(word);
    if (kind != kTaskKindFailed && kind != kTaskKindDone) return;
    ReleaseCommand();
    // On failure the local records stay as they were, so the same command can be tried again.
    if (kind == kTaskKindFailed) {
        ShowMsgTipById(kTextTaskFailed, MsgTipOk);
        EnableButtons(true);
        return;
    }
    ShowMsgTipById(kTextTaskDone, MsgTipOk);
    m_bTaskLoaded = true;
    EnableButtons(true);
    // The end message carries no task data, so the result is applied here from m_lastCommand:
    // Delete empties the task and file fields but keeps devIdno for later queries, and Set takes
    // over the time noted when it was sent.
    if (m_lastCommand == Command::kDelete) {
        m_task.taskId = 0;
        m_task.fileClass = 0;
        m_task.fileId = 0;
        m_task.time = SYSTEMTIME{};
        m_file = OflFileRecord{};
        ShowTask();
        m_bTaskExists = false;
    } else if (m_lastCommand == Command::kSet) {
        m_task.time = m_setTime;
        ShowTask();
        m_bTaskExists = true;
    }
}
