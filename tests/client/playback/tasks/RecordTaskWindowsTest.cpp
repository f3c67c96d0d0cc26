// The download-task, offline-file and offline-task windows against platsim's stores: paging by 20 and row
// numbering, adding and deleting tasks, the add form's alarm mask, listing and choosing offline files,
// uploading one with its description and MD5, reading, setting, copying and deleting an offline task; and
// windows closed while their requests run.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QComboBox>
#include <QTimeEdit>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "FleetTestSupport.h"
#include "ShellTestSupport.h"
#include "SimSession.h"
#include "TempDir.h"
#include "controls/CommCtrl.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/MyEditBrowseCtrl.h"
#include "controls/XListCtrl.h"
#include "foundation/Language.h"
#include "model/SvrVersion.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "netcommon/Wire.h"
#include "playback/tasks/DlgAddTask.h"
#include "playback/tasks/DlgOflFile.h"
#include "playback/tasks/DlgOflFileAdd.h"
#include "playback/tasks/DlgOflTask.h"
#include "playback/tasks/DlgTaskQuery.h"

namespace {

using testsupport::SimSession;

QString Text(int id) {
    return CLanguage::Text(static_cast<uint32_t>(id));
}

class RecordTaskWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::PrepareEnvironment();
        controls::SetMsgTipHook([this](int, const QString& text) {
            tips.push_back(text);
            return 1;
        });
        ASSERT_TRUE(m_session.Start());
        m_savedVersion = g_SvrVersion.Get();
        fleettest::LoadFleet(m_session.Sim().Fleet());
    }
    void TearDown() override {
        controls::SetMsgTipHook(nullptr);
        fleettest::ClearModel();
        g_SvrVersion.Set(m_savedVersion);  // the other panes' tests name vehicles as before
    }
    static int VehicleId(const char* idno) {
        const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(idno);
        return vehicle ? vehicle->GetId() : -1;
    }
    static std::vector<QString> Column(const CXListCtrl* list, int column) {
        std::vector<QString> out;
        for (int row = 0; row < list->GetItemCount(); ++row) out.push_back(list->GetItemText(row, column));
        return out;
    }
    static std::vector<QString> Numbers(std::initializer_list<int> numbers) {
        std::vector<QString> out;
        for (int n : numbers) out.push_back(QString::number(n));
        return out;
    }
    QString LastTip() const { return tips.empty() ? QString() : tips.back(); }

    SimSession m_session;
    int32_t m_savedVersion = 0;
    std::vector<QString> tips;
};

TEST_F(RecordTaskWindowsTest, TaskQueryPagesByTwentyAddsAndDeletes) {
    auto& store = m_session.Sim().RecordTasks();
    auto& server = m_session.Sim().UserData();
    CDlgTaskQuery dialog(VehicleId("TRUCK-01"));
    dialog.Create();
    EXPECT_EQ(dialog.List()->GetItemCount(), 0);  // nothing until the user queries
    EXPECT_FALSE(dialog.Button(CDlgTaskQuery::kIdPrevious)->isEnabled());
    EXPECT_FALSE(dialog.Button(CDlgTaskQuery::kIdNext)->isEnabled());

    // 23 tasks of the last days: a page of 20 numbered 1-20, then 21-23.
    dialog.OnQuery();
    ASSERT_TRUE(SimSession::WaitFor([&] { return !dialog.IsBusy(); }));
    ASSERT_EQ(dialog.List()->GetItemCount(), 20);
    EXPECT_EQ(dialog.List()->GetItemText(0, 0), QStringLiteral("1"));
    EXPECT_EQ(dialog.List()->GetItemText(19, 0), QStringLiteral("20"));
    EXPECT_EQ(dialog.List()->GetItemText(0, 1), QStringLiteral("TRUCK-01"));
    EXPECT_FALSE(dialog.Button(CDlgTaskQuery::kIdPrevious)->isEnabled());
    EXPECT_TRUE(dialog.Button(CDlgTaskQuery::kIdNext)->isEnabled());
    // The page's start index and size went with the query, and the period ends with the end date's last second.
    const std::vector<uint8_t> body = server.LastBody(4, 26);
    ASSERT_GE(body.size(), 304u);
    EXPECT_EQ(netcommon::ReadU32(&body[296]), 0u);
    EXPECT_EQ(netcommon::ReadU32(&body[300]), 20u);
    EXPECT_EQ(static_cast<int32_t>(netcommon::ReadU32(&body[4])), -1);
    EXPECT_EQ(netcommon::ReadU16(&body[280 + 8]), 23);

    dialog.OnNext();
    ASSERT_TRUE(SimSession::WaitFor([&] { return !dialog.IsBusy(); }));
    EXPECT_EQ(Column(dialog.List(), 0), Numbers({21, 22, 23}));
    EXPECT_EQ(netcommon::ReadU32(&server.LastBody(4, 26)[296]), 20u);
    EXPECT_TRUE(dialog.Button(CDlgTaskQuery::kIdPrevious)->isEnabled());
    EXPECT_FALSE(dialog.Button(CDlgTaskQuery::kIdNext)->isEnabled());

    // An added task is the next row at the end; a deleted row leaves a gap in the numbers.
    DloadTaskRecord added;
    added.vehicleIdno = "TRUCK-01";
    added.recordType = 2;
    added.label = "Added";
    dialog.SetAddForm([&](int) { return std::optional<DloadTaskRecord>(added); });
    dialog.OnAdd();
    ASSERT_TRUE(SimSession::WaitFor([&] { return !dialog.IsBusy(); }));
    EXPECT_EQ(LastTip(), Text(69514));
    EXPECT_EQ(Column(dialog.List(), 0), Numbers({21, 22, 23, 4}));
    EXPECT_EQ(dialog.List()->GetItemText(3, 2), QStringLiteral("Added"));
    ASSERT_EQ(store.Tasks().size(), 24u);
    EXPECT_EQ(DloadTaskRecord::Parse(store.Tasks().back())->label, "Added");

    const int32_t deletedId = dialog.RowTask(1)->taskId;
    dialog.List()->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    dialog.OnDelete();
    ASSERT_TRUE(SimSession::WaitFor([&] { return !dialog.IsBusy(); }));
    EXPECT_EQ(LastTip(), Text(69514));
    EXPECT_EQ(Column(dialog.List(), 0), Numbers({21, 23, 4}));
    for (const auto& task : store.Tasks()) EXPECT_NE(DloadTaskRecord::Parse(task)->taskId, deletedId);

    // A refused add changes nothing; delete without a selection asks for one.
    server.ForceResult(6, 82, 1, 2);  // the library asks twice
    dialog.OnAdd();
    ASSERT_TRUE(SimSession::WaitFor([&] { return !dialog.IsBusy(); }));
    EXPECT_EQ(LastTip(), Text(69515));
    EXPECT_EQ(dialog.List()->GetItemCount(), 3);
    dialog.List()->SetItemState(-1, 0, LVIS_SELECTED);
    dialog.OnDelete();
    EXPECT_EQ(LastTip(), Text(82516));

    // No match: an empty list with both page buttons off.
    dialog.LabelEdit()->setText(QStringLiteral("no such label"));
    dialog.OnQuery();
    ASSERT_TRUE(SimSession::WaitFor([&] { return !dialog.IsBusy(); }));
    EXPECT_EQ(dialog.List()->GetItemCount(), 0);
    EXPECT_FALSE(dialog.Button(CDlgTaskQuery::kIdPrevious)->isEnabled());
    EXPECT_FALSE(dialog.Button(CDlgTaskQuery::kIdNext)->isEnabled());
}

TEST_F(RecordTaskWindowsTest, AddFormBuildsTheTaskAndItsAlarmMask) {
    const struct {
        int typeIndex;
        int32_t mask;
    } cases[] = {{0, 0}, {2, 0}, {3, 0x7F}, {4, 0x7F}};
    for (const auto& c : cases) {
        CDlgAddTask form;
        form.SetVehicleId(VehicleId("TRUCK-01"));
        form.Create();
        EXPECT_TRUE(form.windowTitle().contains(QStringLiteral("TRUCK-01")));
        ASSERT_EQ(form.ChannelCombo()->count(), 5);
        EXPECT_EQ(form.ChannelCombo()->itemData(0).toInt(), 99);
        EXPECT_EQ(form.ChannelCombo()->itemData(4).toInt(), 3);
        // Items ticked while the list was on stay ticked, but only types 4 and 5 carry them.
        form.RecordTypeCombo()->setCurrentIndex(3);
        for (int i = 0; i < form.AlarmTypeList()->count(); ++i)
            form.AlarmTypeList()->item(i)->setCheckState(Qt::Checked);
        form.RecordTypeCombo()->setCurrentIndex(c.typeIndex);
        EXPECT_EQ(form.AlarmTypeList()->isEnabled(), c.typeIndex >= 3);
        form.DateEdit()->setDate(QDate(2026, 5, 7));
        form.BeginEdit()->setTime(QTime(8, 30, 0));
        form.EndEdit()->setTime(QTime(9, 15, 30));
        form.LabelEdit()->setText(QStringLiteral("Depot"));
        form.OnOK();
        EXPECT_EQ(form.result(), IDOK);
        const DloadTaskRecord& task = form.Task();
        EXPECT_EQ(task.alarmTypes, c.mask) << c.typeIndex;
        EXPECT_EQ(task.recordType, c.typeIndex + 1);
        EXPECT_EQ(task.vehicleIdno, "TRUCK-01");
        EXPECT_EQ(task.channel, 99);
        EXPECT_EQ(task.label, "Depot");
        EXPECT_EQ(task.begin.wYear, 2026);
        EXPECT_EQ(task.begin.wDay, 7);
        EXPECT_EQ(task.begin.wHour, 8);
        EXPECT_EQ(task.end.wMinute, 15);
        EXPECT_EQ(task.end.wSecond, 30);
    }

    // Begin not before end: 27029 and the form stays open with nothing built.
    CDlgAddTask form;
    form.SetVehicleId(VehicleId("TRUCK-01"));
    form.Create();
    form.BeginEdit()->setTime(QTime(10, 0, 0));
    form.EndEdit()->setTime(QTime(10, 0, 0));
    form.OnOK();
    EXPECT_EQ(LastTip(), Text(27029));
    EXPECT_TRUE(form.Task().vehicleIdno.empty());

    // A vehicle that left the registry: nothing is built, the form says so and closes.
    CDlgAddTask gone;
    gone.SetVehicleId(987654);
    gone.Create();
    gone.OnOK();
    EXPECT_EQ(LastTip(), Text(92300));
    EXPECT_EQ(gone.result(), IDCANCEL);
}

TEST_F(RecordTaskWindowsTest, OfflineFilesListChooseAndUpload) {
    // Opened at 10:00 on 20 May: 13 May 00:00:00 to 20 May 23:59:59 (a device it does not know asks nothing).
    {
        CDlgOflFile dated(nullptr, QDateTime(QDate(2026, 5, 20), QTime(10, 0, 0)));
        EXPECT_EQ(dated.BeginTime(), QDateTime(QDate(2026, 5, 13), QTime(0, 0, 0)));
        EXPECT_EQ(dated.EndTime(), QDateTime(QDate(2026, 5, 20), QTime(23, 59, 59)));
        dated.SetDeviceId("NO-SUCH-DEVICE");
        dated.Create();
        EXPECT_FALSE(dated.IsBusy());
    }
    auto& server = m_session.Sim().UserData();
    CDlgOflFile files;
    files.SetDeviceId("D10001");
    files.Create();  // the first query runs at once
    ASSERT_TRUE(SimSession::WaitFor([&] { return !files.IsBusy(); }));
    EXPECT_EQ(server.LastBody(6, 72).size(), 132u);
    EXPECT_EQ(files.windowTitle(), Text(39910) + QStringLiteral(" - ") + Text(40104));
    ASSERT_EQ(files.List()->GetItemCount(), 2);
    EXPECT_EQ(files.List()->GetItemText(0, 1), QStringLiteral("firmware_v3.1.bin"));
    EXPECT_EQ(files.List()->GetItemText(0, 2), QStringLiteral("Main firmware"));
    EXPECT_EQ(files.List()->GetItemText(0, 3), QStringLiteral("3.1.0"));

    files.LabelEdit()->setText(QStringLiteral("3.2"));
    files.Query();
    ASSERT_TRUE(SimSession::WaitFor([&] { return !files.IsBusy(); }));
    ASSERT_EQ(files.List()->GetItemCount(), 1);
    EXPECT_EQ(files.List()->GetItemText(0, 1), QStringLiteral("firmware_v3.2.bin"));

    // Upload: the description names the file after its last separator, carries class 2, the device's bytes and
    // "number,name"; the server keeps size and MD5; the list then shows the new file.
    testsupport::TempDir dir;
    const QString path = QString::fromStdString((dir.Path() / "app_2.0.bin").string());
    QByteArray content(200000, '\0');
    for (int i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    CDlgOflFileAdd upload;
    upload.SetDeviceId("D10001");
    upload.Create();
    upload.PathEdit()->setText(path);
    upload.OnOK();
    EXPECT_EQ(LastTip(), Text(40124));  // no version texts: nothing goes up
    upload.VersionNameEdit()->setText(QStringLiteral("App"));
    upload.VersionNumberEdit()->setText(QStringLiteral("2.0.1"));
    upload.OnOK();
    ASSERT_TRUE(SimSession::WaitFor([&] { return upload.result() == IDOK; }));
    const auto stored = OflFileRecord::Parse(m_session.Sim().RecordTasks().Files().back());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->info.name, "app_2.0.bin");
    EXPECT_EQ(stored->info.version, "2.0.1,App");
    EXPECT_EQ(stored->info.fileClass, 2);
    EXPECT_EQ(stored->info.devType, 16);  // the device's type, low byte
    EXPECT_EQ(stored->info.sizeBytes, content.size());
    EXPECT_EQ(QByteArray::fromStdString(stored->info.md5),
              QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex());

    // A device that left the registry: the form says so and nothing goes up.
    const size_t filesBefore = m_session.Sim().RecordTasks().Files().size();
    CDlgOflFileAdd gone;
    gone.SetDeviceId("NO-SUCH-DEVICE");
    gone.Create();
    gone.PathEdit()->setText(path);
    gone.VersionNameEdit()->setText(QStringLiteral("App"));
    gone.VersionNumberEdit()->setText(QStringLiteral("2.0.2"));
    gone.OnOK();
    EXPECT_EQ(LastTip(), Text(92300));
    EXPECT_FALSE(gone.IsUploading());
    EXPECT_EQ(m_session.Sim().RecordTasks().Files().size(), filesBefore);

    files.LabelEdit()->clear();
    files.Query();
    ASSERT_TRUE(SimSession::WaitFor([&] { return !files.IsBusy(); }));
    ASSERT_EQ(files.List()->GetItemCount(), 3);
    EXPECT_EQ(files.List()->GetItemText(2, 3), QStringLiteral("2.0.1"));

    // The empty area chooses nothing; a row ends the dialog with its record.
    files.OnRowDoubleClicked(-1);
    EXPECT_EQ(files.ChosenRecord().fileId, 0);
    files.OnRowDoubleClicked(2);
    EXPECT_EQ(files.result(), IDOK);
    EXPECT_EQ(files.ChosenRecord().fileId, stored->fileId);
}

TEST_F(RecordTaskWindowsTest, UploadProgressIsShownAtMostEvery1500Ms) {
    platsim::CDataServer::Script script;
    script.holdResult = true;  // the upload never ends
    m_session.Sim().Data().SetScript(script);
    testsupport::TempDir dir;
    const QString path = QString::fromStdString((dir.Path() / "held.bin").string());
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1000, 'x'));
    }
    DWORD now = 1000;
    CDlgOflFileAdd upload(nullptr, [&] { return now; });
    upload.SetDeviceId("D10001");
    upload.Create();
    upload.PathEdit()->setText(path);
    upload.VersionNameEdit()->setText(QStringLiteral("A"));
    upload.VersionNumberEdit()->setText(QStringLiteral("1"));
    upload.OnOK();
    const QString started = Text(40109) + QStringLiteral(" - ...");
    EXPECT_EQ(upload.windowTitle(), started);
    now = 2499;
    upload.OnUploadState(CDlgOflFileAdd::kMsgProgress, 40);
    EXPECT_EQ(upload.windowTitle(), started);
    now = 2500;
    upload.OnUploadState(CDlgOflFileAdd::kMsgProgress, 40);
    EXPECT_EQ(upload.windowTitle(), Text(40109) + QStringLiteral(" - 40%"));
    upload.OnUploadState(CDlgOflFileAdd::kMsgFailed, 110);
    EXPECT_EQ(upload.windowTitle(), Text(40109) + QStringLiteral(" - ") + Text(40103));
    EXPECT_TRUE(upload.VersionNameEdit()->isEnabled());
}

TEST_F(RecordTaskWindowsTest, OfflineTaskReadDeleteSetAndCopy) {
    auto& store = m_session.Sim().RecordTasks();
    auto& server = m_session.Sim().UserData();
    {
        // Truck 01's device has a task: shown, then deleted (the four edits empty, a second delete refused).
        CDlgOflTask dialog;
        dialog.SetDeviceId("TRUCK-01");
        dialog.Create();
        ASSERT_TRUE(SimSession::WaitFor([&] { return !dialog.IsBusy(); }));
        EXPECT_EQ(dialog.StateText(), Text(40112));
        EXPECT_TRUE(dialog.TaskExists());
        EXPECT_EQ(dialog.Edit(CDlgOflTask::kIdFileName)->text(), QStringLiteral("firmware_v3.2.bin"));
        EXPECT_EQ(dialog.Edit(CDlgOflTask::kIdVersionName)->text(), QStringLiteral("Main firmware"));
        EXPECT_EQ(dialog.Edit(CDlgOflTask::kIdVersionNumber)->text(), QStringLiteral("3.2.0"));
        EXPECT_FALSE(dialog.Edit(CDlgOflTask::kIdTime)->text().isEmpty());
        const std::vector<uint8_t> request = server.LastBody(6, 74);
        ASSERT_EQ(request.size(), 60u);
        EXPECT_EQ(netcommon::ReadText(request.data(), 40), "D10001");
        EXPECT_EQ(request[39], 0);
        EXPECT_EQ(netcommon::ReadU32(&request[40]), 2u);

        dialog.OnDelete();
        ASSERT_TRUE(SimSession::WaitFor([&] { return !dialog.IsBusy(); }));
        EXPECT_EQ(LastTip(), Text(69514));
        for (int id : {CDlgOflTask::kIdFileName, CDlgOflTask::kIdVersionName, CDlgOflTask::kIdVersionNumber,
                       CDlgOflTask::kIdTime})
            EXPECT_TRUE(dialog.Edit(id)->text().isEmpty()) << id;
        EXPECT_FALSE(store.OflTask("D10001"));
        dialog.OnDelete();
        EXPECT_EQ(LastTip(), Text(40126));
    }

    // Truck 02's device has none: 40123; a chosen file is set at the moment of Set; copies go to main devices.
    CDlgOflTask dialog;
    dialog.SetDeviceId("TRUCK-02");
    const QDateTime setAt(QDate(2026, 5, 20), QTime(10, 0, 0));
    dialog.SetClock([&] { return setAt; });
    dialog.Create();
    ASSERT_TRUE(SimSession::WaitFor([&] { return !dialog.IsBusy(); }));
    EXPECT_EQ(dialog.StateText(), Text(40123));
    dialog.OnDelete();
    EXPECT_EQ(LastTip(), Text(40126));
    dialog.OnSet();
    EXPECT_EQ(LastTip(), Text(40125));

    const auto file = OflFileRecord::Parse(store.Files().front());
    ASSERT_TRUE(file);
    dialog.SetFileChooser([&](const std::string& devIdno) {
        EXPECT_EQ(devIdno, "D10002");
        return std::optional<OflFileRecord>(*file);
    });
    dialog.OnGetFile();
    EXPECT_EQ(dialog.Edit(CDlgOflTask::kIdFileName)->text(), QStringLiteral("firmware_v3.1.bin"));
    EXPECT_TRUE(dialog.Button(CDlgOflTask::kIdSet)->isEnabled());

    server.ForceResult(6, 76, 1, 2);  // the library asks twice
    dialog.OnSet();
    ASSERT_TRUE(SimSession::WaitFor([&] { return !dialog.IsBusy(); }));
    EXPECT_EQ(LastTip(), Text(69515));
    EXPECT_FALSE(dialog.TaskExists());
    dialog.OnSet();
    ASSERT_TRUE(SimSession::WaitFor([&] { return !dialog.IsBusy(); }));
    EXPECT_EQ(LastTip(), Text(69514));
    EXPECT_EQ(dialog.Edit(CDlgOflTask::kIdTime)->text(), QStringLiteral("2026-05-20 10:00:00"));
    EXPECT_TRUE(dialog.TaskExists());
    EXPECT_TRUE(dialog.Button(CDlgOflTask::kIdDelete)->isEnabled());
    const auto set = store.OflTask("D10002");
    ASSERT_TRUE(set);
    EXPECT_EQ(OflTaskRecord::Parse(*set)->fileId, file->fileId);

    // Copy: the picker's order, a vehicle that left the registry skipped.
    dialog.SetVehiclePicker([&] {
        return std::vector<int>{VehicleId("TRUCK-01"), VehicleId("BUS-101"), 987654, VehicleId("TRUCK-02")};
    });
    dialog.OnCopy();
    ASSERT_TRUE(SimSession::WaitFor([&] { return !dialog.IsBusy(); }));
    EXPECT_EQ(LastTip(), Text(69514));
    const std::vector<uint8_t> copy = server.LastBody(6, 78);
    ASSERT_EQ(copy.size(), 80u + 3 * 32);
    EXPECT_EQ(netcommon::ReadText(copy.data(), 40), "D10002");
    EXPECT_EQ(netcommon::ReadU32(&copy[40]), 2u);
    EXPECT_EQ(netcommon::ReadU32(&copy[44]), 3u);
    EXPECT_EQ(netcommon::ReadText(&copy[80], 32), "D10001");
    EXPECT_EQ(netcommon::ReadText(&copy[112], 32), "D20001");
    EXPECT_EQ(netcommon::ReadText(&copy[144], 32), "D10002");
    EXPECT_TRUE(store.OflTask("D20001"));
}

// A task reply shorter than a task and its file is not taken for a task (nothing is read past its end).
TEST_F(RecordTaskWindowsTest, AShortTaskReplyIsNoTask) {
    std::vector<uint8_t> reply(100, 0);
    netcommon::WriteU32(reply.data(), 7);
    netcommon::WriteText(&reply[4], 40, "D10002", 39);
    netcommon::WriteU32(&reply[48], 3);
    m_session.Sim().UserData().SetReplyBody(6, 74, reply);
    CDlgOflTask dialog;
    dialog.SetDeviceId("TRUCK-02");
    dialog.Create();
    ASSERT_TRUE(SimSession::WaitFor([&] { return !dialog.IsBusy(); }));
    EXPECT_EQ(dialog.StateText(), Text(40123));
    EXPECT_EQ(dialog.Task().fileId, 0);
    EXPECT_FALSE(dialog.TaskExists());
}

// Windows closed while their requests and commands are still open stop them first: nothing reaches a closed
// window (AddressSanitizer watches), and the posted copies are freed.
TEST_F(RecordTaskWindowsTest, WindowsClosedMidRequestStayQuiet) {
    auto& server = m_session.Sim().UserData();
    server.HoldQuery(26, true);
    server.SetSilent(6, 72, true);
    server.SetSilent(6, 74, true);
    server.SetSilent(6, 82, true);
    {
        auto query = std::make_unique<CDlgTaskQuery>(VehicleId("TRUCK-01"));
        query->Create();
        query->OnQuery();
        DloadTaskRecord task;
        task.vehicleIdno = "TRUCK-01";
        query->SetAddForm([&](int) { return std::optional<DloadTaskRecord>(task); });
        query->OnAdd();
        ASSERT_TRUE(server.WaitRequestCount(4, 26, 1, 5000));
        ASSERT_TRUE(server.WaitRequestCount(6, 82, 1, 5000));
    }
    {
        CDlgOflFile files;
        files.SetDeviceId("D10001");
        files.Create();
        ASSERT_TRUE(server.WaitRequestCount(6, 72, 1, 5000));
    }
    {
        CDlgOflTask task;
        task.SetDeviceId("TRUCK-01");
        task.Create();
        ASSERT_TRUE(server.WaitRequestCount(6, 74, 1, 5000));
    }
    // Let anything late arrive.
    for (int i = 0; i < 60; ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace
