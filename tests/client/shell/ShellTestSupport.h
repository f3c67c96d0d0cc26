#pragma once

// What the shell's GUI tests share: the English language file, the painted default skin, every module and
// privilege granted, the client's folders in a throwaway place, and doubles of the main window's services
// that count what reaches them.

#include <QString>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "devtree/DevTreeServices.h"
#include "devtree/LocalRecord.h"
#include "frame/KestovaHost.h"
#include "frame/KestovaServices.h"
#include "TempDir.h"

namespace shelltest {

// Made once per test program (idempotent): language, skin, colours, layout gates.
void PrepareEnvironment();

// A text of the English language file.
QString English(int id);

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

class RecordingHost : public IKestovaHost {
public:
    void SetMainWndReady() override { calls.push_back("ready"); }
    void QuitLoginThread() override { calls.push_back("quit"); }
    int ShowTip(int nMode, int nParam, int, const QString&, const QString&) override {
        calls.push_back("tip" + std::to_string(nMode) + ":" + std::to_string(nParam));
        return tip ? tip(nMode, nParam) : 1;
    }
    void TouchInputTime() override { calls.push_back("touch"); }
    std::vector<std::string> calls;
    std::function<int(int nMode, int nParam)> tip;  // the tip's run; none: OK at once
};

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

}  // namespace shelltest
