#pragma once

// What the shell's GUI tests share: the English language file, the painted default skin, every module and
// privilege granted, the client's folders in a throwaway place, and doubles of the main window's services
// that count what reaches them.

#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "TempDir.h"
#include "devtree/DevTreeServices.h"
#include "model/DevBase.h"
#include "model/VehicleBase.h"
#include "services/KestovaServices.h"
#include "services/LocalRecord.h"

class QMenu;
class QTableView;
class QWidget;

class CTreeCtrl;

namespace shelltest {

// Made once per test program (idempotent): language, skin, colours, layout gates.
void PrepareEnvironment();
// The wiring of the subsystems that PrepareEnvironment applies: the program's own (ProgramWiring.cpp, for tests
// that link the shell) or none (NoWiring.cpp, for a subsystem's tests, which fill the host members they use).
void WireForTests();

// A text of the English language file.
QString English(int id);

// The Chinese language file for the scope (the program's "--lang zh"), the one before it afterwards.
class ScopedChinese {
public:
    ScopedChinese();
    ~ScopedChinese();
    ScopedChinese(const ScopedChinese&) = delete;
    ScopedChinese& operator=(const ScopedChinese&) = delete;

private:
    QString m_previous;
};

// The main window's services, recorded.
struct ServiceLog {
    int nLogouts = 0;
    std::vector<std::pair<void*, bool>> loginRegistrations;  // (user, callback set)
    std::vector<std::pair<void*, bool>> resultRegistrations;
    std::vector<CmdResultMsg*> released;
    std::vector<std::tuple<int, int, int>> started;
    std::vector<std::tuple<int, int, int>> stopped;
    std::vector<QString> played;
    int nSoundCloses = 0;
    int nRecordings = 0;  // what the recorder answers for the running count
    std::vector<std::pair<void*, bool>> deviceChangeRegistrations;
    int nDeviceDownloads = 0;
    std::vector<int> statusDeviceCounts;
    std::vector<int> runningAdds;
};
ServiceLog& Log();
// Installs the recording services (and resets the log); the destructor restores the defaults.
class ScopedServices {
public:
    ScopedServices();
    ~ScopedServices();
    KestovaServices& Services() { return m_services; }
    LocalRecordServices& Recorder() { return m_recorder; }
    DevTreeServices& Tree() { return m_tree; }
    // Applies changes made to Services(), Recorder() and Tree().
    void Apply();

private:
    KestovaServices m_services;
    LocalRecordServices m_recorder;
    DevTreeServices m_tree;
};

// The device tree's library calls replaced by ones that record into Log() and deliver nothing.
DevTreeServices QuietDevTreeServices();

// The client's data root and program folder in a temporary folder while the object lives.
class ScopedFolders {
public:
    ScopedFolders();
    ~ScopedFolders();

private:
    testsupport::TempDir m_dir;
    QString m_appDir;
    QString m_rootDir;
};

// The program folder is this folder while the object lives. The log writer, which may have been made over it
// meanwhile, goes with it: the next use makes one over the program folder again.
class ScopedAppDir {
public:
    explicit ScopedAppDir(const std::string& folder);
    ~ScopedAppDir();

private:
    QString m_saved;
};

// The client settings in a folder of their own while the object lives ("config.ini" and the program folder's
// files such as "plugin.ini" both there).
class ScopedConfig {
public:
    ScopedConfig();
    ~ScopedConfig();
    QString Folder() const { return QString::fromStdString(m_dir.Folder()); }
    void WriteInt(const char* section, const char* key, int value);

private:
    testsupport::TempDir m_dir;
    QString m_savedData;
    QString m_savedApp;
};

// A menu as one line: entries by command id, "*" after a marked one, "|" for a separator, a sub-menu as
// "<caption>(entries)". Example: "32821 32880 | 32894 32895 Channel(32972* 32973)".
std::string MenuText(QMenu* menu);
// The command ids of a menu and its sub-menus, in order.
std::vector<int> MenuIds(QMenu* menu);
// Clicks the dialog's button of the id; a missing button fails the test.
void ClickDlgButton(QWidget* dialog, int id);
// A left click on the heading of the list's column, as the operator sorts by it.
void ClickHeading(QTableView* list, int column);
// Waits until the tree's fill is whole: on a loaded machine even a few vehicles' fill may end after the call that
// started it. False when it is not within 10 s.
bool WaitTreeWhole(const CTreeCtrl* tree);

// The user holds exactly these privileges while the object lives (then every privilege again).
class ScopedPrivileges {
public:
    explicit ScopedPrivileges(const std::vector<int>& ids);
    ~ScopedPrivileges();
};
// Every privilege (the state the shell tests start from).
void GrantAllPrivileges();

// Devices and vehicles of the model, made directly.
struct DeviceSpec {
    int32_t id = 7;
    std::string idno = "D7";
    std::string vehicleIdno = {};  // version-2 servers name the device's vehicle
    int32_t devType = 1;
    std::string channels = "1,2";
    bool online = true;
    uint32_t features = 0;
    uint8_t kind = 0;
    uint8_t subType = 0;
    bool state256 = false;
    bool main = true;
};
DevicePtr MakeDevice(const DeviceSpec& spec);
VehiclePtr MakeVehicle(int32_t id, const std::string& idno, int channels, const DeviceList& devices,
                       const std::string& name = {});

// Runs the event loop until a modal window of the class opens (or the time runs out), closes it and returns its
// title; a null string when none came.
QString CloseQueuedModal(const char* className, int timeoutMs = 5000);

// Changes members of a subsystem's host table (as the shell wired it) while it lives; the table as it was comes
// back after. ScopedHost<DevTreeHost, &GetDevTreeHost, &SetDevTreeHost> swap([&](DevTreeHost& host) {...});
template <class Host, const Host& (*Get)(), void (*Set)(Host)>
class ScopedHost {
public:
    explicit ScopedHost(const std::function<void(Host&)>& change) : m_saved(Get()) {
        Host changed = m_saved;
        change(changed);
        Set(std::move(changed));
    }
    ~ScopedHost() { Set(std::move(m_saved)); }
    ScopedHost(const ScopedHost&) = delete;
    ScopedHost& operator=(const ScopedHost&) = delete;

private:
    Host m_saved;
};

// Closes each modal window that opens while it lives (a dialog's reject, else close), after recording its object
// name; onOpen sees the window first.
class ModalCloser {
public:
    explicit ModalCloser(std::function<void(QWidget* modal)> onOpen = {});
    // Waits (at most 10 s) until that many modal windows were closed.
    bool WaitFor(int count) const;

    QStringList opened;

private:
    QTimer m_poll;
};

}  // namespace shelltest
