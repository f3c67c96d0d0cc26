// The screenshot tour's entries for the download-task list and its add form, the offline files and their
// upload form, and the offline task, for Bus 101 against the demo platform.

#include "automation/Tour.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>

#include "controls/MyEditBrowseCtrl.h"
#include "frame/KestovaDlg.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "playback/tasks/DlgAddTask.h"
#include "playback/tasks/DlgOflFile.h"
#include "playback/tasks/DlgOflFileAdd.h"
#include "playback/tasks/DlgOflTask.h"
#include "playback/tasks/DlgTaskQuery.h"

namespace shell {

namespace {

// Builds five tour entries, each a captureless lambda that makes one window as a child of the main
// dialog, gives it the vehicle or device, creates and shows it, and returns it for the picture.
// The list windows then wait until they are no longer busy, while the two forms are filled with
// sample values and returned without such a wait. CTour::CloseAndDelete is the closing step of
// every entry, so no window is kept from one entry to the next. The vehicle is looked up by IDNO
// each time an entry opens.
const char* const kVehicle = "Bus 101";

// Gives -1 when the store holds no such vehicle; the callers pass that on to the window unchecked.
int TaskVehicleId() {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(kVehicle);
    return vehicle ? vehicle->GetId() : -1;
}

// Gives an empty string when the vehicle is not found, which the windows then receive as their
// device id.
std::string MainDevice() {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(kVehicle);
    return vehicle ? vehicle->GetMainDevIdno() : std::string();
}

}  // namespace

std::vector<CTour::Entry> RecTasksTourEntries(CTarnvikApp*) {
    std::vector<CTour::Entry> entries;
    entries.push_back({QStringLiteral("download_tasks"),
                       []() -> QWidget* {
                           auto* window = new CDlgTaskQuery(TaskVehicleId(), CKestovaDlg::GetMainDlg());
                           window->Create();
                           window->show();
                           // The query is started explicitly here, after Create and show; the wait
                           // below watches this run.
                           window->OnQuery();
                           // The wait's outcome is not looked at: after at most 8000 ms the window
                           // is returned, even if it is still busy.
                           CTour::Wait(8000, [window] { return !window->IsBusy(); });
                           return window;
                       },
                       200, &CTour::CloseAndDelete});
    entries.push_back({QStringLiteral("download_task_add"),
                       []() -> QWidget* {
                           auto* window = new CDlgAddTask(CKestovaDlg::GetMainDlg());
                           window->SetVehicleId(TaskVehicleId());
                           window->Create();
                           window->RecordTypeCombo()->setCurrentIndex(3);
                           // Ticks the first, second and fifth rows. QListWidget::item returns
                           // null past the end, so the list must have at least five rows once
                           // Create has run.
                           for (int i : {0, 1, 4}) window->AlarmTypeList()->item(i)->setCheckState(Qt::Checked);
                           window->LabelEdit()->setText(QStringLiteral("Route 12"));
                           window->RemarkEdit()->setText(QStringLiteral("Depot download"));
                           window->show();
                           return window;
                       },
                       150, &CTour::CloseAndDelete});
    entries.push_back({QStringLiteral("offline_files"),
                       []() -> QWidget* {
                           auto* window = new CDlgOflFile(CKestovaDlg::GetMainDlg());
                           window->SetDeviceId(MainDevice());
                           window->Create();
                           window->show();
                           // No query call comes first, unlike the download tasks: the wait
                           // follows show directly.
                           CTour::Wait(8000, [window] { return !window->IsBusy(); });
                           return window;
                       },
                       200, &CTour::CloseAndDelete});
    entries.push_back({QStringLiteral("offline_file_upload"),
                       []() -> QWidget* {
                           auto* window = new CDlgOflFileAdd(CKestovaDlg::GetMainDlg());
                           window->SetDeviceId(MainDevice());
                           window->Create();
                           // Only the path's text is entered; this entry neither writes such a
                           // file nor starts an upload.
                           window->PathEdit()->setText(QDir::tempPath() + QStringLiteral("/firmware_v3.3.bin"));
                           window->VersionNameEdit()->setText(QStringLiteral("Main firmware"));
                           window->VersionNumberEdit()->setText(QStringLiteral("3.3.0"));
                           window->show();
                           return window;
                       },
                       150, &CTour::CloseAndDelete});
    entries.push_back({QStringLiteral("offline_task"),
                       []() -> QWidget* {
                           auto* window = new CDlgOflTask(CKestovaDlg::GetMainDlg());
                           window->SetDeviceId(kVehicle);
                           window->Create();
                           window->show();
                           CTour::Wait(8000, [window] { return !window->IsBusy(); });
                           return window;
                       },
                       200, &CTour::CloseAndDelete});
    return entries;
}

namespace {
// Constructed during static initialisation, so it hands over just the function's address; the
// lookups stay inside the lambdas.
const CTour::Registration kRecTasksTourEntries(2600, &RecTasksTourEntries);
}  // namespace

}  // namespace shell
